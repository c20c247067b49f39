// The web page's machine: the canvas, the keyboard's events, Web Audio's speaker and the
// browser's clocks. The game's waits are carried by Asyncify, so the page sleeps in each of them
// and hands the browser its turn: keys, timers and drawing all happen only while it sleeps.
#include "platform/backend/backend.h"
#include "platform/backend/web/web_keymap.h"
#include "platform/backend/web/web_page.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pace.h"
#include <chrono>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {

// Sleeps until the moment on performance.now()'s clock (never, for infinity) or, with
// wakeOnKey, until a key comes first (page.js: sleep and wake). sinceMs is where the span the
// game asked for began, which the page keeps for those who watch it.
EM_ASYNC_JS(void, SleepUntil, (double sinceMs, double untilMs, int wakeOnKey),
            { await Module.quarriPage.sleep(sinceMs, untilMs, wakeOnKey); });

EM_JS(void, WakeSleeper, (), { Module.quarriPage.wake(); });

EM_JS(double, LocalMsOfDay, (), {
    const d = new Date();
    return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 +
           d.getMilliseconds();
});

EM_JS(void, PutPixels, (const std::uint8_t* rgba, int left, int top, int width, int height), {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4);
    Module.quarriPage.putPixels(new ImageData(pixels, 640, 480), left, top, width, height);
});

EM_JS(void, ScheduleTone, (unsigned hz, double atMs), { Module.quarriPage.tone(hz, atMs); });

EM_JS(void, ShowFailureLines, (const char* lines),
      { Module.quarriPage.showFailure(UTF8ToString(lines)); });

// A page that keeps the browser from its turn this long is one the browser calls frozen.
constexpr double LongestWithoutYieldMs = 50;
constexpr double MsPerDay = 24.0 * 60 * 60 * 1000;

double Now() {
    return emscripten_get_now();
}

// performance.now()'s milliseconds as the pictures' pace counts them.
std::chrono::nanoseconds PaceTime(double ms) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double, std::milli>(ms));
}

std::uint8_t Rgba[ScreenHeight][ScreenWidth][4];
PresentPace presentPace;
// The clocks start with the program, so that every wait and tone is on one timeline from the
// first, whichever call comes first.
const double startMs = Now();
// The time of day is the steady clock plus this, so that the two never disagree.
const double dayOffsetMs = LocalMsOfDay() - startMs;
double lastYieldMs = startMs;
// The hundredths of the game's reads of its time of day.
HundredthSteps timeReads;
double waitDeadlineMs = startMs;
// Where the waits owed until waitDeadlineMs began: the span they asked for is the difference.
double waitsFromMs = startMs;
bool toneSounding = false;
void (*keyWaitHook)() = nullptr;

void Sleep(double sinceMs, double untilMs, bool wakeOnKey) {
    SleepUntil(sinceMs, untilMs, wakeOnKey ? 1 : 0);
    lastYieldMs = Now();
}

void Present() {
    const ChangedRects changes = TakeChangedRects();
    ScreenChanged = false;
    presentPace.Presented(PaceTime(Now()));
    for (int i = 0; i < changes.count; ++i) {
        const ScreenRect& rect = changes.rects[i];
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                const RGB6 colour = Palette[Screen[y][x] & 15];
                std::uint8_t* pixel = Rgba[y][x];
                pixel[0] = WidenSixBits(colour.r);
                pixel[1] = WidenSixBits(colour.g);
                pixel[2] = WidenSixBits(colour.b);
                pixel[3] = 255;
            }
        }
        PutPixels(&Rgba[0][0][0], rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top);
    }
}

// Before every sleep the picture is brought up to date, so a page at rest shows the last one.
void PresentChanges() {
    if (ScreenChanged) {
        Present();
    }
}

void PresentIfDue() {
    if (ScreenChanged && presentPace.Due(PaceTime(Now()))) {
        Present();
    }
}

// The time of day in ms, not yet wrapped at midnight.
double DayMs() {
    return Now() + dayOffsetMs;
}

long long HundredthOf(double dayMs) {
    return static_cast<long long>(dayMs / 10);
}

double StartOfHundredth(long long hundredth) {
    return static_cast<double>(hundredth) * 10 - dayOffsetMs;
}

double GameMoment() {
    return std::max(Now(), waitDeadlineMs);
}

void SleepOutOwedWaits() {
    if (waitDeadlineMs > Now()) {
        PresentChanges();
        Sleep(waitsFromMs, waitDeadlineMs, false);
    }
    waitsFromMs = waitDeadlineMs;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const std::vector<std::uint8_t> codes =
        WebKeyCodes({event->key, event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0,
                     event->metaKey != 0});
    if (codes.empty()) {
        return EM_FALSE;
    }
    for (std::uint8_t code : codes) {
        PushKeyCode(code);
    }
    WakeSleeper();
    // The browser's own use of the key (scrolling, going back, searching) is the game's key.
    return EM_TRUE;
}

} // namespace

void SetKeyWaitHook(void (*hook)()) {
    keyWaitHook = hook;
}

void BackendOpenScreen() {
    emscripten_set_keydown_callback("#canvas", nullptr, EM_FALSE, OnKeyDown);
    presentPace.Restart(PaceTime(Now()));
}

void BackendCloseScreen() {
    PresentChanges();
    emscripten_set_keydown_callback("#canvas", nullptr, EM_FALSE, nullptr);
}

void BackendPollKeys() {
    PresentIfDue();
    // Until the clock's next hundredth, as every sleep of the page lasts at least to there:
    // a sleep of no length would wake the game again within the same hundredth.
    if (Now() - lastYieldMs > LongestWithoutYieldMs) {
        PresentChanges();
        const long long hundredth = HundredthOf(DayMs());
        Sleep(StartOfHundredth(hundredth), StartOfHundredth(hundredth + 1), true);
    }
}

void BackendWaitForKey() {
    if (keyWaitHook != nullptr) {
        keyWaitHook();
    }
    PresentChanges();
    while (!CodeBuffered()) {
        Sleep(Now(), INFINITY, true);
    }
}

// A read in the same hundredth as the one before sleeps until the next begins, so that a
// polling loop runs a hundred times a second instead of keeping a core busy; a key ends it.
std::uint32_t BackendTimeOfDayMs() {
    SleepOutOwedWaits();
    if (const auto span = timeReads.BeforeRead(HundredthOf(DayMs()))) {
        PresentChanges();
        Sleep(StartOfHundredth(span->from), StartOfHundredth(span->until), true);
    }
    const double dayMs = DayMs();
    timeReads.Read(HundredthOf(dayMs));
    return static_cast<std::uint32_t>(std::fmod(dayMs, MsPerDay));
}

// Waits are added to a deadline, so that a run of 1 ms steps does not drift by the time the
// browser takes to wake the page (at least 4 ms for a timer set from a timer); only once 10 ms
// are owed does the page sleep. While a tone sounds the deadline never starts afresh, so its
// changes keep their places on the tone's timeline.
void BackendWait(unsigned ms) {
    const double now = Now();
    if (!toneSounding && waitDeadlineMs < now - 5) {
        waitDeadlineMs = now;
        waitsFromMs = now;
    }
    waitDeadlineMs += ms;
    if (waitDeadlineMs - now >= 10) {
        SleepOutOwedWaits();
    }
}

void BackendIdle(unsigned hundredths) {
    const auto span = timeReads.Idle(hundredths);
    if (!span) {
        return;
    }
    PresentChanges();
    Sleep(StartOfHundredth(span->from), StartOfHundredth(span->until), true);
}

std::uint64_t BackendElapsedMs() {
    return static_cast<std::uint64_t>(Now() - startMs);
}

void BackendReachMoment(std::uint64_t elapsedMs) {
    const double moment = startMs + static_cast<double>(elapsedMs);
    if (moment > Now()) {
        PresentChanges();
        Sleep(Now(), moment, false);
    }
}

// A tone after silence is stamped with the game's moment, and its timeline starts there: each
// later change is stamped with the deadline of the waits asked for since, even where the page
// woke late, so a sweep keeps its steps' lengths. The page plays each a fixed latency later.
void BackendTone(unsigned hz) {
    if (!toneSounding) {
        const double moment = GameMoment();
        // Waits still owed keep where they began; past them, the timeline begins afresh.
        if (moment > waitDeadlineMs) {
            waitsFromMs = moment;
        }
        waitDeadlineMs = moment;
    }
    toneSounding = hz != 0;
    ScheduleTone(hz, waitDeadlineMs);
}

void BackendShowFailure(const std::string& lines) {
    ShowFailureLines(lines.c_str());
}
