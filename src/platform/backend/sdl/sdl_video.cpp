// The window that shows the screen: its size, presenting the picture, full screen, screenshots.
#include "platform/backend/sdl/private/sdl_video.h"
#include "platform/backend/backend.h"
#include "platform/backend/sdl/private/sdl_display.h"
#include "platform/backend/sdl/private/sdl_icon.h"
#include "platform/backend/sdl/private/sdl_layout.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/key_buffer.h"
#include "platform/pace.h"
#include "platform/screenshot.h"
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

WindowStart start;
std::optional<Scaling> chosenScaling;
// F12's pictures go here, the current directory unless quarri says otherwise.
std::filesystem::path screenshotFolder;
std::string title = "Quarrifex";
SDL_Window* window = nullptr;
// The usual way: the screen is scaled by our own code into the window's pixels, and only what
// changed is converted, scaled and handed to the display. Where the window is measured in points
// rather than pixels (a high-DPI display), a renderer draws at the display's own resolution.
SDL_Renderer* renderer = nullptr;
// The screen enlarged textureStep times: 1, or for sharp the whole step that the renderer then
// smooths to the picture's size.
SDL_Texture* texture = nullptr;
int textureStep = 0;
Scaling textureScaling = Scaling::Integer;
std::vector<std::uint32_t> rendererPixels;
// The window's pixels when they are not 32-bit: painted here, then copied across converted.
SDL_Surface* shadow = nullptr;

// The window's size before it went full screen, which it gets back after.
int windowedWidth = 0;
int windowedHeight = 0;
std::optional<WindowLeft> lastWindow;

PresentPace presentPace;
// The codes the game had taken when the pace last looked.
std::uint64_t codesTakenSeen = 0;
// Borders included: after the window opened, changed size or was switched to full screen.
bool wholeWindowDue = true;
bool firstFrameReported = false;

// Integer and fit: screen column x covers the window's columns picture.x + columnStart[x] up to
// picture.x + columnStart[x + 1], and rows alike. Sharp: the taps say what each of the picture's
// columns and rows is mixed of.
struct Layout {
    int width = 0, height = 0;
    Scaling scaling = Scaling::Integer;
    SDL_Rect picture{};
    int columnStart[ScreenWidth + 1] = {};
    int rowStart[ScreenHeight + 1] = {};
    std::vector<Tap> columnTaps;
    std::vector<Tap> rowTaps;
};
Layout layout;

// A window in full screen is remembered at the size it had before; one that opened in full
// screen and never left it, at the scale it opened at.
void RememberHowItWasLeft() {
    WindowStart& left = lastWindow->left;
    left.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    int width = windowedWidth;
    int height = windowedHeight;
    if (!left.fullscreen) {
        SDL_GetWindowSize(window, &width, &height);
    }
    left.scale = width > 0 ? FittingScale(width, height) : lastWindow->opened.scale;
}

} // namespace

void DestroyWindow() {
    if (shadow != nullptr) {
        SDL_FreeSurface(shadow);
        shadow = nullptr;
    }
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
        textureStep = 0;
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window != nullptr) {
        RememberHowItWasLeft();
        ForgetDisplay();
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    // Quitting the video system closes the display connection, and with it waits until the
    // display has taken the window away.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

namespace {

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

// The scale asked for, unless the desktop's usable area is too small for it: then the largest
// that fits, said in one line. A desktop that cannot tell its size takes what is asked.
int ScaleToOpenAt() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return std::max(start.scale, 1);
    }
    const int fitting = FittingScale(usable.w, usable.h);
    if (start.scale == 0) {
        return fitting;
    }
    if (start.scale > fitting) {
        std::fprintf(stderr,
                     "quarri: a scale of %d does not fit the desktop (%d x %d usable); opening "
                     "at scale %d\n",
                     start.scale, usable.w, usable.h, fitting);
        return fitting;
    }
    return start.scale;
}

Scaling ScalingNow() {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    return chosenScaling.value_or(full ? Scaling::Sharp : Scaling::Integer);
}

bool LaidOutFor(int width, int height) {
    return width == layout.width && height == layout.height && layout.scaling == ScalingNow();
}

void LayOut(int width, int height) {
    layout.width = width;
    layout.height = height;
    layout.scaling = ScalingNow();
    const PictureRect picture = PictureIn(width, height, layout.scaling);
    layout.picture = {picture.x, picture.y, picture.w, picture.h};
    for (int x = 0; x <= ScreenWidth; ++x) {
        layout.columnStart[x] = x * picture.w / ScreenWidth;
    }
    for (int y = 0; y <= ScreenHeight; ++y) {
        layout.rowStart[y] = y * picture.h / ScreenHeight;
    }
    if (layout.scaling == Scaling::Sharp) {
        const int step = SharpStep(picture.w);
        layout.columnTaps = SharpTaps(ScreenWidth, picture.w, step);
        layout.rowTaps = SharpTaps(ScreenHeight, picture.h, step);
    }
}

SDL_Rect WindowRectOf(const ScreenRect& area) {
    const PictureRect in = AreaInPicture(area, layout.picture.w, layout.picture.h, layout.scaling);
    return {layout.picture.x + in.x, layout.picture.y + in.y, in.w, in.h};
}

void MapPalette(const SDL_PixelFormat* format, std::uint32_t colours[16]) {
    for (int i = 0; i < 16; ++i) {
        colours[i] = SDL_MapRGB(format, WidenSixBits(Palette[i].r), WidenSixBits(Palette[i].g),
                                WidenSixBits(Palette[i].b));
    }
}

// Each screen row is scaled once into the window and then copied down for the rows it covers.
void PaintArea(SDL_Surface* surface, const ScreenRect& area, const std::uint32_t colours[16]) {
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const SDL_Rect target = WindowRectOf(area);
    const auto rowBytes = static_cast<std::size_t>(target.w) * 4;
    for (int y = area.top; y < area.bottom; ++y) {
        const int first = layout.picture.y + layout.rowStart[y];
        const int last = layout.picture.y + layout.rowStart[y + 1];
        if (first == last) {
            continue;
        }
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + first * surface->pitch);
        int column = target.x;
        for (int x = area.left; x < area.right; ++x) {
            const std::uint32_t colour = colours[Screen[y][x] & 15];
            const int end = layout.picture.x + layout.columnStart[x + 1];
            for (; column < end; ++column) {
                row[column] = colour;
            }
        }
        const std::uint8_t* scaled = pixels + first * surface->pitch + target.x * 4;
        for (int copy = first + 1; copy < last; ++copy) {
            std::memcpy(pixels + copy * surface->pitch + target.x * 4, scaled, rowBytes);
        }
    }
}

// Two colours of a 32-bit format whose channels are whole bytes, mixed by `next` 256ths of the
// second: two channels at a time, each with room for its product.
std::uint32_t Mixed(std::uint32_t first, std::uint32_t second, int next) {
    constexpr std::uint32_t Alternate = 0x00FF00FFu;
    const auto own = static_cast<std::uint32_t>(256 - next);
    const auto other = static_cast<std::uint32_t>(next);
    const std::uint32_t low =
        (((first & Alternate) * own + (second & Alternate) * other) >> 8) & Alternate;
    const std::uint32_t high =
        (((first >> 8) & Alternate) * own + ((second >> 8) & Alternate) * other) & ~Alternate;
    return low | high;
}

// Screen row y mixed across the picture's columns from..to-1.
void MixRow(int y, int from, int to, const std::uint32_t colours[16], std::uint32_t* mixed) {
    const std::uint8_t* row = Screen[y];
    for (int x = from; x < to; ++x) {
        const Tap& tap = layout.columnTaps[static_cast<std::size_t>(x)];
        const std::uint32_t colour = colours[row[tap.first] & 15];
        *mixed++ =
            tap.next == 0 ? colour : Mixed(colour, colours[row[tap.first + 1] & 15], tap.next);
    }
}

// Each screen row is mixed across once, and the rows between two are mixed of those.
void PaintSharpArea(SDL_Surface* surface, const ScreenRect& area, const std::uint32_t colours[16]) {
    const PictureRect in = AreaInPicture(area, layout.picture.w, layout.picture.h, Scaling::Sharp);
    static std::vector<std::uint32_t> upper, lower;
    upper.resize(static_cast<std::size_t>(in.w));
    lower.resize(static_cast<std::size_t>(in.w));
    int upperRow = -1;
    int lowerRow = -1;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = in.y; y < in.y + in.h; ++y) {
        const Tap& tap = layout.rowTaps[static_cast<std::size_t>(y)];
        if (upperRow != tap.first && lowerRow == tap.first) {
            std::swap(upper, lower);
            std::swap(upperRow, lowerRow);
        } else if (upperRow != tap.first) {
            MixRow(tap.first, in.x, in.x + in.w, colours, upper.data());
            upperRow = tap.first;
        }
        auto* row =
            reinterpret_cast<std::uint32_t*>(pixels + (layout.picture.y + y) * surface->pitch) +
            layout.picture.x + in.x;
        if (tap.next == 0) {
            std::memcpy(row, upper.data(), upper.size() * 4);
            continue;
        }
        if (lowerRow != tap.first + 1) {
            MixRow(tap.first + 1, in.x, in.x + in.w, colours, lower.data());
            lowerRow = tap.first + 1;
        }
        for (std::size_t x = 0; x < upper.size(); ++x) {
            row[x] = Mixed(upper[x], lower[x], tap.next);
        }
    }
}

SDL_Surface* PaintingSurface(SDL_Surface* windowSurface) {
    if (windowSurface->format->BytesPerPixel == 4) {
        return windowSurface;
    }
    if (shadow == nullptr || shadow->w != windowSurface->w || shadow->h != windowSurface->h) {
        SDL_FreeSurface(shadow);
        shadow = SDL_CreateRGBSurfaceWithFormat(0, windowSurface->w, windowSurface->h, 32,
                                                SDL_PIXELFORMAT_XRGB8888);
        if (shadow == nullptr) {
            Fail("present the screen");
        }
    }
    return shadow;
}

// Only the black around the picture: painting the window black first would write every pixel
// of a large window twice when it opens.
void FillBorders(SDL_Surface* surface) {
    const SDL_Rect& p = layout.picture;
    const SDL_Rect borders[] = {{0, 0, surface->w, p.y},
                                {0, p.y + p.h, surface->w, surface->h - p.y - p.h},
                                {0, p.y, p.x, p.h},
                                {p.x + p.w, p.y, surface->w - p.x - p.w, p.h}};
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    for (const SDL_Rect& border : borders) {
        if (border.w > 0 && border.h > 0) {
            SDL_FillRect(surface, &border, black);
        }
    }
}

void PresentOnSurface(const ChangedRects& changes) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        Fail("present the screen");
    }
    if (!LaidOutFor(surface->w, surface->h)) {
        LayOut(surface->w, surface->h);
        wholeWindowDue = true;
    }
    SDL_Surface* painted = PaintingSurface(surface);
    std::uint32_t colours[16];
    MapPalette(painted->format, colours);
    ChangedRects areas = changes;
    if (wholeWindowDue) {
        FillBorders(painted);
        areas.count = 1;
        areas.rects[0] = {0, 0, ScreenWidth, ScreenHeight};
    }
    SDL_Rect targets[MaxChangedRects];
    if (SDL_MUSTLOCK(painted) && SDL_LockSurface(painted) != 0) {
        Fail("present the screen");
    }
    for (int i = 0; i < areas.count; ++i) {
        if (layout.scaling == Scaling::Sharp) {
            PaintSharpArea(painted, areas.rects[i], colours);
        } else {
            PaintArea(painted, areas.rects[i], colours);
        }
        targets[i] = WindowRectOf(areas.rects[i]);
    }
    if (SDL_MUSTLOCK(painted)) {
        SDL_UnlockSurface(painted);
    }
    if (painted != surface) {
        for (int i = 0; i < areas.count; ++i) {
            SDL_Rect to = targets[i];
            SDL_BlitSurface(painted, &targets[i], surface, &to);
        }
    }
    int shown = 0;
    if (wholeWindowDue) {
        shown = SDL_UpdateWindowSurface(window);
    } else if (areas.count > 0) {
        shown = SDL_UpdateWindowSurfaceRects(window, targets, areas.count);
    }
    if (shown != 0) {
        Fail("present the screen");
    }
    wholeWindowDue = false;
}

void ShowThroughRenderer() {
    if (SDL_RenderClear(renderer) != 0 ||
        SDL_RenderCopy(renderer, texture, nullptr, &layout.picture) != 0) {
        Fail("present the screen");
    }
    SDL_RenderPresent(renderer);
}

// Past this step a texture would outgrow what many GPUs take; a sharp picture larger than that
// is smoothed up from it instead, a little softer.
constexpr int LargestTextureStep = 6;

void MakeTexture(int step, Scaling scaling) {
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                ScreenWidth * step, ScreenHeight * step);
    const SDL_ScaleMode mode =
        scaling == Scaling::Sharp ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    if (texture == nullptr || SDL_SetTextureScaleMode(texture, mode) != 0) {
        Fail("present the screen");
    }
    textureStep = step;
    textureScaling = scaling;
    rendererPixels.assign(static_cast<std::size_t>(ScreenWidth) * ScreenHeight * step * step, 0);
}

// The area enlarged textureStep times into the texture: each row once, then copied down.
void UpdateTexture(const ScreenRect& area, const std::uint32_t colours[16]) {
    const int step = textureStep;
    const int pitch = ScreenWidth * step;
    const int width = (area.right - area.left) * step;
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = &rendererPixels[static_cast<std::size_t>(y * step * pitch)];
        for (int x = area.left; x < area.right; ++x) {
            std::fill_n(row + x * step, step, colours[Screen[y][x] & 15]);
        }
        for (int copy = 1; copy < step; ++copy) {
            std::memcpy(row + copy * pitch + area.left * step, row + area.left * step,
                        static_cast<std::size_t>(width) * 4);
        }
    }
    const SDL_Rect rect = {area.left * step, area.top * step, width,
                           (area.bottom - area.top) * step};
    if (SDL_UpdateTexture(texture, &rect,
                          &rendererPixels[static_cast<std::size_t>(rect.y * pitch + rect.x)],
                          pitch * 4) != 0) {
        Fail("present the screen");
    }
}

void PresentThroughRenderer(const ChangedRects& changes) {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
        Fail("present the screen");
    }
    if (!LaidOutFor(width, height)) {
        LayOut(width, height);
    }
    const int step = layout.scaling == Scaling::Sharp
                         ? std::min(SharpStep(layout.picture.w), LargestTextureStep)
                         : 1;
    if (step != textureStep || layout.scaling != textureScaling) {
        MakeTexture(step, layout.scaling);
        wholeWindowDue = true;
    }
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i] = 0xFF000000u | std::uint32_t{WidenSixBits(Palette[i].r)} << 16 |
                     std::uint32_t{WidenSixBits(Palette[i].g)} << 8 | WidenSixBits(Palette[i].b);
    }
    ChangedRects areas = changes;
    if (wholeWindowDue) {
        areas.count = 1;
        areas.rects[0] = {0, 0, ScreenWidth, ScreenHeight};
    }
    for (int i = 0; i < areas.count; ++i) {
        UpdateTexture(areas.rects[i], colours);
    }
    ShowThroughRenderer();
    wholeWindowDue = false;
}

// For measuring how soon the game is on the screen: one line with the moment of the first picture.
void ReportFirstFrame() {
    if (firstFrameReported) {
        return;
    }
    firstFrameReported = true;
    const char* report = std::getenv("QUARRI_REPORT_FIRST_FRAME");
    if (report != nullptr && std::string_view(report) == "1") {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "quarri: first frame at %lld.%09ld\n",
                     static_cast<long long>(now.tv_sec), now.tv_nsec);
    }
}

// The window's size in points, and in pixels, which differ on a high-DPI display.
struct WindowSizes {
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
};
WindowSizes SizesOfWindow() {
    WindowSizes sizes;
    SDL_GetWindowSize(window, &sizes.width, &sizes.height);
    SDL_GetWindowSizeInPixels(window, &sizes.pixelWidth, &sizes.pixelHeight);
    return sizes;
}

// The picture is never drawn larger than the largest whole scale: a window made far larger (by
// hand, or by a window manager) would want a pixel buffer of gigabytes. It is made smaller
// instead, and drawn whole once it is.
bool ShrinkWindowPastLargestScale() {
    const auto [width, height, pixelWidth, pixelHeight] = SizesOfWindow();
    const int largestWidth = ScreenWidth * LargestScale,
              largestHeight = ScreenHeight * LargestScale;
    if (pixelWidth <= largestWidth && pixelHeight <= largestHeight) {
        return false;
    }
    const auto shrunk = [](int points, int pixels, int largest) {
        return pixels <= largest
                   ? points
                   : static_cast<int>(static_cast<long long>(points) * largest / pixels);
    };
    SDL_SetWindowSize(window, shrunk(width, pixelWidth, largestWidth),
                      shrunk(height, pixelHeight, largestHeight));
    wholeWindowDue = true;
    EventsMayHaveArrived();
    return true;
}

// A renderer takes its pixels for the new size as soon as SDL hands the size on, so a size past
// the largest scale is stopped before it gets there.
int SDLCALL DropSizePastLargestScale(void*, SDL_Event* event) {
    const bool resized =
        event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                           event->window.event == SDL_WINDOWEVENT_RESIZED);
    return resized && window != nullptr && ShrinkWindowPastLargestScale() ? 0 : 1;
}

void Present() {
    presentPace.Presented(WindowClock::now().time_since_epoch());
    if (ShrinkWindowPastLargestScale()) {
        return;
    }
    const ChangedRects changes = TakeChangedRects();
    ScreenChanged = false;
    if (renderer != nullptr) {
        PresentThroughRenderer(changes);
    } else {
        PresentOnSurface(changes);
    }
    EventsMayHaveArrived();
    ReportFirstFrame();
}

// What the game drew since it took a key is its answer to it; a change is dated by the first
// call that finds it.
std::chrono::nanoseconds LookAtTheGame() {
    const auto now = WindowClock::now().time_since_epoch();
    if (CodesTaken() != codesTakenSeen) {
        codesTakenSeen = CodesTaken();
        presentPace.Restart(now);
    }
    if (ScreenChanged) {
        presentPace.SeenChanged(now);
    }
    return now;
}

// QUARRI_RENDERER names an SDL render driver to draw through even where the window's own pixels
// could be had, which shows the high-DPI way on any display.
void ChoosePresenter() {
    const char* driver = std::getenv("QUARRI_RENDERER");
    const auto [width, height, pixelWidth, pixelHeight] = SizesOfWindow();
    if (driver == nullptr && pixelWidth == width && pixelHeight == height) {
        return;
    }
    if (driver != nullptr) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    }
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        Fail("open the window");
    }
    if (SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255) != 0) {
        Fail("open the window");
    }
    MakeTexture(1, Scaling::Integer);
}

// The block four times enlarged: the size desktops show beside a window's title and in their
// task switchers.
void SetBlockIcon() {
    constexpr int Scale = 4;
    constexpr int Side = IconSide * Scale;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 24, SDL_PIXELFORMAT_RGB24);
    if (icon == nullptr) {
        return;
    }
    auto* pixels = static_cast<std::uint8_t*>(icon->pixels);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            std::memcpy(pixels + y * icon->pitch + x * 3,
                        &IconRgb[((y / Scale) * IconSide + x / Scale) * 3], 3);
        }
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void OpenWindow() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail("open the window");
    }
    if (!ShowsOnADisplay()) {
        SDL_SetError("No display found");
        Fail("open the window");
    }
    // Without this SDL backs the window's pixels with an OpenGL texture, which on a machine without
    // a GPU means a software OpenGL at many times the cost of a plain copy.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int scale = ScaleToOpenAt();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (start.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              ScreenWidth * scale, ScreenHeight * scale, flags);
    if (window == nullptr) {
        Fail("open the window");
    }
    SetBlockIcon();
    lastWindow = WindowLeft{{scale, start.fullscreen}, {scale, start.fullscreen}};
    SDL_SetWindowMinimumSize(window, ScreenWidth, ScreenHeight);
    SDL_SetWindowMaximumSize(window, ScreenWidth * LargestScale, ScreenHeight * LargestScale);
    SDL_SetEventFilter(DropSizePastLargestScale, nullptr);
    ChoosePresenter();
    SDL_StartTextInput();
    WatchDisplay(window);
}

} // namespace

void SetWindowStart(const WindowStart& start_) {
    start = start_;
}

void SetScreenshotFolder(const std::filesystem::path& folder) {
    screenshotFolder = folder;
}

void SetScaling(std::optional<Scaling> scaling) {
    chosenScaling = scaling;
}

std::optional<WindowLeft> LastWindow() {
    return lastWindow;
}

int FittingScale(int width, int height) {
    return std::max(1, std::min(width / ScreenWidth, height / ScreenHeight));
}

bool OpenScreen() {
    const bool opens = window == nullptr;
    if (opens) {
        OpenWindow();
    }
    wholeWindowDue = true;
    ScreenChanged = true;
    presentPace.Restart(WindowClock::now().time_since_epoch());
    return opens;
}

bool WindowIsOpen() {
    return window != nullptr;
}

void PresentIfOverdue() {
    if (WindowIsOpen() && presentPace.Overdue(LookAtTheGame())) {
        Present();
    }
}

void PresentBeforeSleep() {
    if (!WindowIsOpen()) {
        return;
    }
    const auto now = LookAtTheGame();
    if (ScreenChanged && presentPace.Due(now)) {
        Present();
    }
}

WindowClock::time_point NextPresentDue() {
    if (!WindowIsOpen() || !ScreenChanged) {
        return WindowClock::time_point::max();
    }
    return WindowClock::time_point(presentPace.NextDue());
}

void RepaintWindow() {
    EventsMayHaveArrived();
    if (ShrinkWindowPastLargestScale()) {
        return;
    }
    if (renderer != nullptr) {
        ShowThroughRenderer();
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || !LaidOutFor(surface->w, surface->h)) {
        WindowResized();
    } else if (SDL_UpdateWindowSurface(window) != 0) {
        Fail("present the screen");
    }
}

void WindowResized() {
    wholeWindowDue = true;
    Present();
}

// Back from full screen, the window gets its old size again by our own request too: SDL counts
// on a window manager to give it back, and without one it would go on drawing for the screen's
// size.
void ToggleFullscreen() {
    EventsMayHaveArrived();
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full) {
        SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    }
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        std::fprintf(stderr, "quarri: cannot switch full screen: %s\n", SDL_GetError());
    } else if (full && windowedWidth > 0) {
        SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    }
    // Full screen may scale otherwise, even where the window keeps its size.
    wholeWindowDue = true;
    ScreenChanged = true;
}

void SetWindowTitle(const std::string& title_) {
    title = title_;
    if (window != nullptr) {
        SDL_SetWindowTitle(window, title.c_str());
    }
}

// A screenshot is a convenience: when it cannot be written the game goes on.
void WriteScreenshot() {
    for (int number = 1; number <= 9999; ++number) {
        char base[32];
        std::snprintf(base, sizeof base, "quarri-%04d.png", number);
        const std::string name = (screenshotFolder / base).string();
        std::error_code error;
        const auto status = std::filesystem::symlink_status(name, error);
        if (status.type() != std::filesystem::file_type::not_found) {
            continue;
        }
        try {
            WriteScreenPng(name);
        } catch (const RunTimeError&) {
            std::fprintf(stderr, "quarri: cannot write the screenshot %s\n", name.c_str());
        }
        return;
    }
    std::fprintf(stderr,
                 "quarri: no screenshot written: quarri-0001.png to quarri-9999.png exist\n");
}
