// The SDL window: opening and closing it, and presenting the screen through the palette.
#include "platform/backend/sdl/sdl_video.h"
#include "platform/backend/backend.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include <SDL.h>
#include <cstdint>
#include <string_view>

namespace {

constexpr int StartScale = 2;
// Presenting more often than the display refreshes would only cost processor time.
constexpr std::chrono::nanoseconds FrameInterval{1'000'000'000 / 60};

bool videoStarted = false;
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
WindowClock::time_point lastPresent;

void DestroyWindow() {
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

[[noreturn]] void Fail(const char* operation) {
    RunTimeError error(GraphicsError, operation, SDL_GetError());
    DestroyWindow();
    throw error;
}

// With no display SDL falls back to a window nobody can see or type into, and the game would wait
// for a key forever; those drivers count only when asked for by name.
bool ShowsOnADisplay() {
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr ||
           (driver != "offscreen" && driver != "dummy");
}

// The palette holds 6-bit DAC values; the top two bits are ignored as on VGA.
std::uint32_t Widen(std::uint8_t value) {
    return (value & 63u) * 255u / 63u;
}

void CopyScreenToTexture() {
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i] = 0xFF000000u | Widen(Palette[i].r) << 16 | Widen(Palette[i].g) << 8 |
                     Widen(Palette[i].b);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        Fail("present the screen");
    }
    for (int y = 0; y < ScreenHeight; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < ScreenWidth; ++x) {
            row[x] = colours[Screen[y][x] & 15];
        }
    }
    SDL_UnlockTexture(texture);
}

void Present() {
    CopyScreenToTexture();
    RepaintWindow();
    ScreenChanged = false;
    lastPresent = WindowClock::now();
}

} // namespace

void BackendOpenScreen() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail("open the window");
    }
    videoStarted = true;
    if (!ShowsOnADisplay()) {
        SDL_SetError("No display found");
        Fail("open the window");
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // Without this SDL backs the software renderer's window with an OpenGL texture, which on a
    // machine without a GPU means a software OpenGL at many times the cost of a plain copy.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window =
        SDL_CreateWindow("Quarrifex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         ScreenWidth * StartScale, ScreenHeight * StartScale, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) {
        Fail("open the window");
    }
    // One small picture scaled by whole steps is cheap to draw without a GPU, and the software
    // renderer works on every display with little memory.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr || SDL_RenderSetLogicalSize(renderer, ScreenWidth, ScreenHeight) != 0 ||
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE) != 0) {
        Fail("open the window");
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                ScreenWidth, ScreenHeight);
    if (texture == nullptr) {
        Fail("open the window");
    }
    SDL_SetWindowMinimumSize(window, ScreenWidth, ScreenHeight);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_StartTextInput();
    Present();
}

void BackendCloseScreen() {
    DestroyWindow();
}

bool WindowIsOpen() {
    return window != nullptr;
}

void PresentIfDue() {
    if (WindowClock::now() >= NextPresentDue()) {
        Present();
    }
}

WindowClock::time_point NextPresentDue() {
    if (!WindowIsOpen() || !ScreenChanged) {
        return WindowClock::time_point::max();
    }
    return lastPresent + FrameInterval;
}

void RepaintWindow() {
    if (SDL_RenderClear(renderer) != 0 ||
        SDL_RenderCopy(renderer, texture, nullptr, nullptr) != 0) {
        Fail("present the screen");
    }
    SDL_RenderPresent(renderer);
}
