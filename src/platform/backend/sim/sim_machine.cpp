// The virtual machine behind quarri-sim: a clock that moves only when the program waits, keys
// from a script, and a log of the speaker.
#include "platform/backend/sim/sim_machine.h"
#include "platform/backend/backend.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screenshot.h"
#include <cstdio>
#include <cstring>

static std::uint32_t StartMs = 0;
static std::uint64_t ElapsedMs = 0;
static std::uint64_t MaxTimeMs = 0;
static std::vector<ScriptEvent> Script;
static std::size_t NextEvent = 0;
static std::uint64_t PollsWithoutTime = 0;
static std::vector<ToneEvent> Tones;
static void (*DumpWriter)(const std::string&) = nullptr;
static bool KeyArrived = false;
static unsigned IdleOffered = 0;
static std::string FramesFolder;
static unsigned FramesTaken = 0;
// The picture of the last frame: the screen's colour numbers, then the palette.
static std::vector<std::uint8_t> LastFrame;
static std::optional<RunTimeError> FramesFailure;
static std::function<void(std::uint64_t)> FrameWatcher;

void SimWriteFrames(const std::string& folder) {
    FramesFolder = folder;
    FramesTaken = 0;
    LastFrame.clear();
    FramesFailure.reset();
}

const std::optional<RunTimeError>& SimFramesFailure() {
    return FramesFailure;
}

void SimWatchFrames(std::function<void(std::uint64_t atMs)> watcher) {
    FrameWatcher = std::move(watcher);
}

// A flag set by a drawing that changed nothing is no new picture: the pixels decide.
void SimTakeFrame() {
    if ((FramesFolder.empty() && !FrameWatcher) || !ScreenChanged) {
        return;
    }
    ScreenChanged = false;
    std::vector<std::uint8_t> picture(sizeof Screen + sizeof Palette);
    std::memcpy(picture.data(), Screen, sizeof Screen);
    std::memcpy(picture.data() + sizeof Screen, Palette, sizeof Palette);
    if (picture == LastFrame) {
        return;
    }
    LastFrame = std::move(picture);
    if (FrameWatcher) {
        FrameWatcher(ElapsedMs);
    }
    if (FramesFolder.empty()) {
        return;
    }
    char name[40];
    std::snprintf(name, sizeof name, "/%06u-%07llu.png", ++FramesTaken,
                  static_cast<unsigned long long>(ElapsedMs));
    // The game goes on to its end, so that a run it has not finished is never taken for one
    // that went otherwise; the frames stop at the first that could not be written.
    try {
        WriteScreenPng(FramesFolder + name);
    } catch (const RunTimeError& error) {
        FramesFailure = error;
        FramesFolder.clear();
    }
}

void SetSimDumpWriter(void (*writer)(const std::string&)) {
    DumpWriter = writer;
}

static void Deliver(const ScriptEvent& event) {
    switch (event.action) {
    case ScriptAction::Key:
        for (std::uint8_t code : event.codes) {
            PushKeyCode(code);
        }
        KeyArrived = true;
        break;
    case ScriptAction::Shot:
        WriteScreenPng(event.path);
        break;
    case ScriptAction::Dump:
        if (DumpWriter != nullptr) {
            DumpWriter(event.path);
        }
        break;
    }
}

static void DeliverDueEvents() {
    while (NextEvent < Script.size() && Script[NextEvent].dueMs <= ElapsedMs) {
        Deliver(Script[NextEvent++]);
    }
}

void SimStart(std::uint32_t startMs, std::uint64_t maxTimeMs, std::vector<ScriptEvent> script) {
    StartMs = startMs % MsPerDay;
    ElapsedMs = 0;
    MaxTimeMs = maxTimeMs;
    Script = std::move(script);
    NextEvent = 0;
    PollsWithoutTime = 0;
    Tones.clear();
    IdleOffered = 0;
    ClearKeyBuffer();
    DeliverDueEvents();
}

std::uint64_t SimElapsedMs() {
    return ElapsedMs;
}

std::uint32_t SimTimeOfDayMs() {
    return static_cast<std::uint32_t>((StartMs + ElapsedMs) % MsPerDay);
}

std::size_t SimKeysLeft() {
    std::size_t keys = 0;
    for (std::size_t i = NextEvent; i < Script.size(); ++i) {
        keys += Script[i].action == ScriptAction::Key ? 1 : 0;
    }
    return keys;
}

const std::vector<ToneEvent>& SimToneLog() {
    return Tones;
}

void SimAdvance(std::uint64_t ms) {
    if (ms == 0) {
        return;
    }
    PollsWithoutTime = 0;
    SimTakeFrame();
    std::uint64_t target = ElapsedMs + ms;
    if (target > MaxTimeMs) {
        target = MaxTimeMs + 1;
    }
    // Events are delivered at their own moment, so a snapshot taken mid-wait shows that moment.
    while (NextEvent < Script.size() && Script[NextEvent].dueMs <= target) {
        ElapsedMs = std::max(ElapsedMs, Script[NextEvent].dueMs);
        Deliver(Script[NextEvent++]);
    }
    ElapsedMs = target;
    if (ElapsedMs > MaxTimeMs) {
        throw SimStop{"max-time", 124};
    }
}

void BackendOpenScreen() {}

void BackendCloseScreen() {}

void BackendPollKeys() {
    if (++PollsWithoutTime >= StuckPolls) {
        throw SimStop{"stuck", 125};
    }
}

// Snapshots due before the next key are taken on the way; with no key left, the run is idle.
void BackendWaitForKey() {
    KeyArrived = false;
    while (!KeyArrived && NextEvent < Script.size()) {
        SimAdvance(Script[NextEvent].dueMs - std::min(Script[NextEvent].dueMs, ElapsedMs));
        DeliverDueEvents();
    }
    if (!KeyArrived) {
        throw SimStop{"idle", 0};
    }
}

std::uint32_t BackendTimeOfDayMs() {
    std::uint32_t now = SimTimeOfDayMs();
    SimAdvance(1);
    return now;
}

void BackendWait(unsigned ms) {
    SimAdvance(ms);
}

// The virtual clock moves with the program's reads and waits; an idle moment moves nothing, so
// that a run goes exactly as if the program had polled all along.
void BackendIdle(unsigned hundredths) {
    IdleOffered = hundredths;
}

unsigned SimIdleOffered() {
    return IdleOffered;
}

std::uint64_t BackendElapsedMs() {
    return ElapsedMs;
}

void BackendReachMoment(std::uint64_t elapsedMs) {
    SimAdvance(elapsedMs - std::min(elapsedMs, ElapsedMs));
}

void BackendTone(unsigned hz) {
    unsigned current = Tones.empty() ? 0 : Tones.back().hz;
    if (hz != current) {
        Tones.push_back(ToneEvent{ElapsedMs, hz});
    }
}

// The simulator is run by scripts and tests, which read standard error.
void BackendShowFailure(const std::string&) {}
