// The web page's machine: the canvas, the keyboard's events, Web Audio's speaker and the
// browser's clocks. The game's waits are carried by Asyncify, so the page sleeps in each of them
// and hands the browser its turn: keys, timers and drawing all happen only while it sleeps.
#include "platform/backend/backend.h"
#include "platform/backend/web/web_controls_page.h"
#include "platform/backend/web/web_keymap.h"
#include "platform/backend/web/web_page.h"
#include "platform/backend/web/web_replay.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pace.h"
#include <chrono>
#include <cmath>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <optional>
#include <vector>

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
// A replay's moment as far ahead as the pace's nanoseconds hold (some 35 years): a damaged file's
// moment further off would not fit them.
constexpr std::uint64_t FurthestMomentMs = std::uint64_t{1} << 40;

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
// The time of day is the game's steady clock plus this, so that the two never disagree.
const double dayOffsetMs = LocalMsOfDay() - startMs;
double lastYieldMs = startMs;
// The hundredths of the game's reads of its time of day.
HundredthSteps timeReads;
double waitDeadlineMs = startMs;
// Where the waits owed until waitDeadlineMs began: the span they asked for is the difference.
double waitsFromMs = startMs;
bool toneSounding = false;
unsigned toneHz = 0;
void (*keyWaitHook)() = nullptr;
// While a replay shown is paused, or the page's controls panel is open, the game's clocks stand
// still: the time stood still so far, where the stand-still under way began, and the moment the
// game had reached then.
double stoodStillMs = 0;
std::optional<double> stoppedAtMs;
double momentAtStopMs = 0;
// The panel holds the game from the moment it opens, whatever the game was waiting for.
bool panelOpen = false;

// Keys come only while the game sleeps, or while it waits for the browser otherwise (as it packs
// a replay between two calls); those are held for its next call that takes keys, so that the game
// never finds a key between two calls that a replay would give it in another place.
bool asleep = false;
std::vector<std::uint8_t> heldCodes;
// The page or the viewer ends the run at the game's next wake, as a closed window does.
bool endAsked = false;

void EndIfAsked() {
    if (endAsked) {
        endAsked = false;
        ViewerEndsReplay();
        throw ProgramEnd{0};
    }
    JumpBackIfAsked();
}

// The panel opened during the sleep holds it until it closes, with no timer; what was left of
// the sleep is then slept out, as much later as the game stood still.
void Sleep(double sinceMs, double untilMs, bool wakeOnKey) {
    EndIfAsked();
    asleep = true;
    double stoodAtSleepMs = stoodStillMs;
    SleepUntil(sinceMs, untilMs, wakeOnKey ? 1 : 0);
    while (!endAsked && (panelOpen || stoodStillMs > stoodAtSleepMs)) {
        if (panelOpen) {
            SleepUntil(Now(), INFINITY, 1);
            continue;
        }
        const double laterMs = stoodStillMs - stoodAtSleepMs;
        stoodAtSleepMs = stoodStillMs;
        sinceMs += laterMs;
        untilMs += laterMs;
        SleepUntil(sinceMs, untilMs, wakeOnKey ? 1 : 0);
    }
    asleep = false;
    lastYieldMs = Now();
    EndIfAsked();
}

void TakeHeldCodes() {
    for (std::uint8_t code : heldCodes) {
        PushKeyCode(code);
    }
    heldCodes.clear();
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

// performance.now()'s clock less the time the game stood still.
double GameNow() {
    const double now = Now();
    return now - stoodStillMs - (stoppedAtMs ? now - *stoppedAtMs : 0);
}

// The time of day in ms, not yet wrapped at midnight.
double DayMs() {
    return GameNow() + dayOffsetMs;
}

long long HundredthOf(double dayMs) {
    return static_cast<long long>(dayMs / 10);
}

double StartOfHundredth(long long hundredth) {
    return static_cast<double>(hundredth) * 10 - dayOffsetMs + stoodStillMs;
}

double GameMoment() {
    return std::max(Now(), waitDeadlineMs);
}

// The game's clock from the start of the program, less the time it stood still.
std::chrono::nanoseconds GameElapsed() {
    return PaceTime(std::max(GameNow(), waitDeadlineMs - stoodStillMs) - startMs);
}

// The game stands still from the moment it had reached: its clocks stop and the speaker falls
// silent.
void StopClocks() {
    stoppedAtMs = Now();
    momentAtStopMs = GameMoment();
    if (toneSounding) {
        ScheduleTone(0, momentAtStopMs);
    }
}

// The waits owed and a tone that was sounding go on from where they stood, later by the time
// stood still.
void RunClocks() {
    const double stoodMs = Now() - *stoppedAtMs;
    stoppedAtMs.reset();
    stoodStillMs += stoodMs;
    waitDeadlineMs += stoodMs;
    waitsFromMs += stoodMs;
    if (toneSounding) {
        ScheduleTone(toneHz, momentAtStopMs + stoodMs);
    }
}

// A paused replay stands still, and the page sleeps until a key goes on (or ends it).
void PauseIfAsked() {
    if (!PauseBegins(GameElapsed())) {
        return;
    }
    StopClocks();
    PresentChanges();
    while (ReplayPaused()) {
        Sleep(Now(), INFINITY, true);
    }
    RunClocks();
}

// The game asleep as the panel opens has presented all it drew, so the picture it stands still
// on is the one shown. A replay shown has no panel.
void HoldForPanel(bool open) {
    if (ShowingReplay() || open == panelOpen) {
        return;
    }
    panelOpen = open;
    if (open) {
        StopClocks();
    } else {
        RunClocks();
        WakeSleeper();
    }
}

// A jump forward made during a pause owes no wait.
void SleepOutOwedWaits() {
    PauseIfAsked();
    if (waitDeadlineMs > Now() && !SkippingReplay()) {
        PresentChanges();
        Sleep(waitsFromMs, waitDeadlineMs, false);
    }
    waitsFromMs = waitDeadlineMs;
}

// A tone after silence starts a timeline at the game's moment (BackendTone).
void SoundTone(unsigned hz) {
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

// A jump forward plays the run on unheard: the speaker falls silent, and the tone the game asks
// for meanwhile is only kept, for where the jump lands.
void Silence() {
    if (toneSounding) {
        ScheduleTone(0, GameMoment());
        toneSounding = false;
    }
}

// The unseen play of a long replay may keep the page from the browser longer than it may wait.
void YieldIfDue() {
    const double now = Now();
    if (now - lastYieldMs > LongestWithoutYieldMs) {
        Sleep(now, now, true);
    }
}

// Where a jump lands, the pause it carried begins before the moment's inputs; the tone last
// asked for sounds from that moment on (BackendReachMoment).
bool SkippedPast(std::chrono::nanoseconds moment) {
    if (!SkippingReplay()) {
        return false;
    }
    if (SkipsPast(moment, GameElapsed())) {
        YieldIfDue();
        return true;
    }
    PauseIfAsked();
    return false;
}

std::chrono::nanoseconds TimeLeft(std::chrono::nanoseconds moment) {
    if (SkippedPast(moment)) {
        return std::chrono::nanoseconds::zero();
    }
    return ReplayTimeLeft(moment, GameElapsed());
}

// A replay's keys are the recorded ones only: the player's steer the replay.
EM_BOOL OnReplayKey(const EmscriptenKeyboardEvent* event, bool gameKey) {
    switch (HandleReplayKey(event->key, event->repeat != 0, GameElapsed())) {
    case ReplayKey::Ends:
        endAsked = true;
        break;
    case ReplayKey::Skips:
        Silence();
        break;
    case ReplayKey::Steered:
        break;
    case ReplayKey::Unused:
        return gameKey ? EM_TRUE : EM_FALSE;
    }
    WakeSleeper();
    return EM_TRUE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const std::vector<std::uint8_t> codes =
        PageKeyCodes({event->key, event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0,
                      event->metaKey != 0});
    if (ShowingReplay()) {
        return OnReplayKey(event, !codes.empty());
    }
    if (codes.empty()) {
        return EM_FALSE;
    }
    // Under the panel the game gets no key, neither now nor later.
    if (panelOpen) {
        return EM_TRUE;
    }
    if (!asleep) {
        heldCodes.insert(heldCodes.end(), codes.begin(), codes.end());
        return EM_TRUE;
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

// The page leaves the game (to show a replay): it ends as a closed window ends it, at its next
// wake, keeping its table and its replay.
extern "C" EMSCRIPTEN_KEEPALIVE void QuarriEndRun() {
    HoldForPanel(false);
    endAsked = true;
    WakeSleeper();
}

// The page's controls panel opened (1) or closed (0): the game stands still while it is open, as
// the window's does under its controls screen, and its replay holds nothing of that time.
extern "C" EMSCRIPTEN_KEEPALIVE void QuarriControlsShown(int shown) {
    HoldForPanel(shown != 0);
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
    if (SkippingReplay()) {
        YieldIfDue();
        return;
    }
    TakeHeldCodes();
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
    TakeHeldCodes();
    PresentChanges();
    while (!CodeBuffered()) {
        Sleep(Now(), INFINITY, true);
    }
}

// A read in the same hundredth as the one before sleeps until the next begins, so that a
// polling loop runs a hundred times a second instead of keeping a core busy; a key ends it.
std::uint32_t BackendTimeOfDayMs() {
    TakeHeldCodes();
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
// changes keep their places on the tone's timeline. A replay shown waits at its speed, and not at
// all while a jump plays it on.
void BackendWait(unsigned ms) {
    if (SkippingReplay()) {
        return;
    }
    const double now = Now();
    if (!toneSounding && waitDeadlineMs < now - 5) {
        waitDeadlineMs = now;
        waitsFromMs = now;
    }
    waitDeadlineMs += PacedWaitMs(ms);
    if (waitDeadlineMs - now >= 10) {
        SleepOutOwedWaits();
    }
}

void BackendIdle(unsigned hundredths) {
    TakeHeldCodes();
    const auto span = timeReads.Idle(hundredths);
    if (!span) {
        return;
    }
    PresentChanges();
    Sleep(StartOfHundredth(span->from), StartOfHundredth(span->until), true);
}

// On the game's own clock, so that the run's replay holds nothing of the time it stood still.
std::uint64_t BackendElapsedMs() {
    return static_cast<std::uint64_t>(std::max(GameNow() - startMs, 0.0));
}

// A replay's inputs come no sooner than their moment on its own clock, which runs at its speed
// (ReplayPace); the viewer's keys wake the sleep, so that a pause, a new speed or a jump takes
// effect at once. A pause begins only between two moments. A jump forward comes at once to every
// moment up to its target.
void BackendReachMoment(std::uint64_t elapsedMs) {
    const std::chrono::nanoseconds moment =
        std::chrono::milliseconds(std::min(elapsedMs, FurthestMomentMs));
    if (LaterThanLastMoment(moment)) {
        PauseIfAsked();
    }
    if (SkippedPast(moment)) {
        MomentReached(moment);
        return;
    }
    PresentIfDue();
    for (auto left = TimeLeft(moment); left > std::chrono::nanoseconds::zero();
         left = TimeLeft(moment)) {
        PresentChanges();
        const double now = Now();
        Sleep(now, now + std::chrono::duration<double, std::milli>(left).count(), true);
        PauseIfAsked();
    }
    if (MomentReached(moment) && toneHz != 0) {
        SoundTone(toneHz);
    }
}

// A tone after silence is stamped with the game's moment, and its timeline starts there: each
// later change is stamped with the deadline of the waits asked for since, even where the page
// woke late, so a sweep keeps its steps' lengths. The page plays each a fixed latency later.
void BackendTone(unsigned hz) {
    toneHz = hz;
    if (!SkippingReplay()) {
        SoundTone(hz);
    }
}

void BackendShowFailure(const std::string& lines) {
    ShowFailureLines(lines.c_str());
}
