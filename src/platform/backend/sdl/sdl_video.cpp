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
#include <string>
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

// The window's size out of full screen: the one it had before, or would have had, which it gets
// back after. And its place, where the game gave it the screen itself.
WindowSize windowed;
SDL_Point windowedPlace{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
std::optional<WindowLeft> lastWindow;
// Until the window is first on the screen out of full screen, where its frame shows.
bool frameToFit = false;

PresentPace presentPace;
// The codes the game had taken when the pace last looked.
std::uint64_t codesTakenSeen = 0;
// Borders included: after the window opened, changed size or was switched to full screen.
bool wholeWindowDue = true;
bool firstFrameReported = false;

// Drawn the integer or fit way (`scaling`, as it is drawn): screen column x covers the window's
// columns picture.x + columnStart[x] up to picture.x + columnStart[x + 1], and rows alike. Sharp:
// the taps say what each of the picture's columns and rows is mixed of.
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

bool InFullScreen() {
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// A window in full screen is remembered at the size it had before. Without a window manager
// nothing keeps a window to its least size, and one smaller is remembered at that size.
void RememberHowItWasLeft() {
    WindowShape& left = lastWindow->left;
    left.fullscreen = InFullScreen();
    if (!left.fullscreen) {
        SDL_GetWindowSize(window, &windowed.width, &windowed.height);
    }
    left.size = {std::clamp(windowed.width, ScreenWidth, ScreenWidth * LargestScale),
                 std::clamp(windowed.height, ScreenHeight, ScreenHeight * LargestScale)};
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

// SDL's word on what went wrong is no file: it follows the operation as its reason.
[[noreturn]] void Fail(const char* operation) {
    RunTimeError error(GraphicsError, std::string(operation) + ": " + SDL_GetError(), "");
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

Scaling ScalingNow() {
    return chosenScaling.value_or(Scaling::Sharp);
}

bool AsksLargestThatFits() {
    return start.scale == 0 && start.size.width == 0;
}

// The size asked for, unless the desktop's usable area is too small for it: then the largest that
// fits, said in one line. A desktop that cannot tell its size takes what is asked.
WindowSize SizeToOpenAt() {
    const WindowSize asked = start.scale != 0
                                 ? WindowSize{ScreenWidth * start.scale, ScreenHeight * start.scale}
                                 : start.size;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return AsksLargestThatFits() ? WindowSize{ScreenWidth, ScreenHeight} : asked;
    }
    const WindowSize fitting = LargestWindowIn(usable.w, usable.h, ScalingNow());
    if (AsksLargestThatFits()) {
        return fitting;
    }
    if (asked.width > usable.w || asked.height > usable.h) {
        const std::string what = start.scale != 0 ? "a scale of " + std::to_string(start.scale)
                                                  : "a window of " + std::to_string(asked.width) +
                                                        " x " + std::to_string(asked.height);
        std::fprintf(stderr,
                     "quarri: %s does not fit the desktop (%d x %d usable); opening at %d x %d\n",
                     what.c_str(), usable.w, usable.h, fitting.width, fitting.height);
        return fitting;
    }
    return asked;
}

// A window manager's frame is known only once the window is on the screen out of full screen: a
// window that was to be the largest that fits, and whose frame reaches past the desktop's usable
// area, is made smaller then to fit in it frame and all.
void FitFrameInDesktop() {
    if (!frameToFit || InFullScreen()) {
        return;
    }
    frameToFit = false;
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_Rect usable{};
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 ||
        SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0) {
        return;
    }
    const WindowSize inside =
        LargestWindowIn(usable.w - left - right, usable.h - top - bottom, ScalingNow());
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (inside.width < width) {
        SDL_SetWindowSize(window, inside.width, inside.height);
        // Centred frame and all, where SDL would centre the window alone.
        SDL_SetWindowPosition(window,
                              usable.x + left + (usable.w - left - right - inside.width) / 2,
                              usable.y + top + (usable.h - top - bottom - inside.height) / 2);
        windowed = inside;
        lastWindow->opened.size = inside;
    }
}

// Without a window manager nobody answers the window's wish for full screen: it would keep its
// size while SDL draws for the whole screen. It is given the screen here, and its place after.
void FillScreenWithoutWindowManager() {
    SDL_Rect screen{};
    if (!WindowManagerRuns(window) &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0) {
        PlaceWindowOnDisplay(window, screen);
    }
}

bool LaidOutFor(int width, int height) {
    return width == layout.width && height == layout.height;
}

void LayOut(int width, int height) {
    layout.width = width;
    layout.height = height;
    const PictureRect picture = PictureIn(width, height, ScalingNow());
    // At a whole scale each screen pixel shows alone whatever the scaling, as integer draws it at
    // the least cost.
    const bool whole = picture.w % ScreenWidth == 0 && picture.h % ScreenHeight == 0;
    layout.scaling = whole ? Scaling::Integer : ScalingNow();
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
    windowed = SizeToOpenAt();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (start.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              windowed.width, windowed.height, flags);
    if (window == nullptr) {
        Fail("open the window");
    }
    SetBlockIcon();
    if (start.fullscreen) {
        FillScreenWithoutWindowManager();
    }
    frameToFit = AsksLargestThatFits();
    lastWindow = WindowLeft{{windowed, start.fullscreen}, {windowed, start.fullscreen}};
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
    FitFrameInDesktop();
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
// size. Where the game gave it the screen, it gives it back its place too.
void ToggleFullscreen() {
    EventsMayHaveArrived();
    const bool full = InFullScreen();
    if (!full) {
        SDL_GetWindowSize(window, &windowed.width, &windowed.height);
        SDL_GetWindowPosition(window, &windowedPlace.x, &windowedPlace.y);
    }
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        std::fprintf(stderr, "quarri: cannot switch full screen: %s\n", SDL_GetError());
    } else if (!full) {
        FillScreenWithoutWindowManager();
    } else {
        SDL_SetWindowSize(window, windowed.width, windowed.height);
        if (!WindowManagerRuns(window)) {
            SDL_SetWindowPosition(window, windowedPlace.x, windowedPlace.y);
        }
    }
    // Drawn whole at the new size, which SDL takes at once whatever the display does.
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
