// The PC speaker on the real machine: an SDL sound device opened when the first tone sounds.
#include "platform/backend/sdl/private/sdl_sound.h"
#include "platform/backend/backend.h"
#include "platform/backend/sdl/private/sdl_clock.h"
#include "platform/backend/sdl/private/sdl_signals.h"
#include "platform/backend/sdl/private/sdl_tone_wave.h"
#include "platform/backend/sdl/sdl_window.h"
#include <SDL.h>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sched.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int WantedRate = 48000;
// 10 ms (docs/backends.md): whole milliseconds, which SDL's disk driver (the tests') needs.
constexpr int WantedFrames = 480;
// SDL lets a PulseAudio stream run low to half a buffer before it gives the next, and on a busy
// machine 5 ms in hand ran dry in the middle of tones; 20 ms keeps 10 ms in hand.
constexpr int PulseAudioFrames = 960;
// The latency is at least one buffer, and the game's waits run 20 ms ahead of the clock while a
// tone sounds, so a game thread that wakes late still brings each change before its frames are
// rendered (docs/backends.md). A sound server's device holds a buffer of its own and plays 20 ms
// behind; a device that takes frames as soon as they come (ALSA's file and null devices, SDL's
// disk driver) is written up to a buffer ahead, and plays its buffer and 20 ms behind.
constexpr std::chrono::milliseconds ServerLatency{20};
constexpr std::chrono::milliseconds LatencyMargin{20};
// Longer than the pause between the ticks of a falling piece, so a round keeps its device.
constexpr std::chrono::seconds IdleTime{5};
// A resting device still hands SDL a buffer this often, so it notices a server that went away.
constexpr std::chrono::seconds RestingCheck{1};
// Low ones, which already come before all other work of a busy machine: a sound server's own
// threads (PulseAudio's at 5, PipeWire's at 88) come first, then the device's, which must answer
// the server at once, then the game's thread while it places a tone's changes.
constexpr int DevicePriority = 2;
constexpr int GamePriority = 1;
// Long enough for a PipeWire stream's thread to come back from every callback it was behind
// with, once they no longer wait (CloseDevice).
constexpr std::chrono::milliseconds PipeWireSettleTime{30};
// How often a missing or lost device is tried again when a tone is asked for.
constexpr std::chrono::seconds RetryTime{3};
// The longest a game that ends waits for its last tone to reach the device; many times what a
// working device needs.
constexpr std::chrono::milliseconds PlayOutTime{250};

bool audioStarted = false;
SDL_AudioDeviceID device = 0;
// No tone opens a device before this moment, after one could not be opened or was lost.
WindowClock::time_point nextOpenTry;
// The player has been told the game plays silent; said again only after a device worked.
bool toldSilent = false;
unsigned soundingHz = 0;
int volumePercent = LargestVolume;
bool muted = false;
WindowClock::time_point silentSince;

// The wave is shared with the sound device's thread under this lock, not SDL's: that thread
// sleeps while it holds SDL's, and the game thread must never wait for it (docs/backends.md).
std::mutex waveLock;
std::condition_variable waveChanged;
std::condition_variable waveRendered;
std::optional<ToneWave> wave;
bool closing = false;

std::int16_t Amplitude() {
    return muted ? std::int16_t{0}
                 : static_cast<std::int16_t>(ToneWave::Loudness * volumePercent / LargestVolume);
}

// The sound thread reads the amplitude as it renders, so it changes under the lock.
void ApplyVolume() {
    const std::lock_guard lock(waveLock);
    if (wave) {
        wave->SetAmplitude(Amplitude());
    }
}

std::int64_t NsOf(WindowClock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

WindowClock::time_point MomentOf(std::int64_t ns) {
    return WindowClock::time_point(std::chrono::nanoseconds(ns));
}

// Between tones the device is left waiting, so its thread sleeps through the silence instead of
// waking for every buffer of it (docs/backends.md).
void RenderSpeaker(void*, Uint8* stream, int bytes) {
    std::unique_lock lock(waveLock);
    waveChanged.wait_for(lock, RestingCheck, [] { return closing || !wave->Resting(); });
    waveChanged.wait_until(lock, MomentOf(wave->EarliestRenderNs()), [] { return closing; });
    wave->RenderBytes(stream, bytes, NsOf(WindowClock::now()));
    if (wave->Resting()) {
        waveRendered.notify_all();
    }
}

// The sound libraries tell standard error about every card they did not find; the player gets
// one line from us instead.
class StandardErrorSilenced {
  public:
    StandardErrorSilenced() : saved(dup(STDERR_FILENO)) {
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && sink >= 0) {
            std::fflush(stderr);
            dup2(sink, STDERR_FILENO);
        }
        if (sink >= 0) {
            close(sink);
        }
    }
    ~StandardErrorSilenced() {
        if (saved >= 0) {
            std::fflush(stderr);
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

  private:
    int saved;
};

// A later open starts the sound system afresh, so it finds a sound server that came back.
void StopAudio() {
    if (audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted = false;
    }
}

void PlaySilent(const char* why) {
    if (!toldSilent) {
        const char* reason = SDL_GetError();
        if (*reason != '\0') {
            std::fprintf(stderr, "quarri: %s, playing silent (%s)\n", why, reason);
        } else {
            std::fprintf(stderr, "quarri: %s, playing silent\n", why);
        }
        toldSilent = true;
    }
    StopAudio();
    nextOpenTry = WindowClock::now() + RetryTime;
}

bool DriverIs(const char* name) {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && std::strcmp(driver, name) == 0;
}

SDL_AudioDeviceID OpenAudio(SDL_AudioSpec& wanted, SDL_AudioSpec& got) {
    if (!audioStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return 0;
        }
        audioStarted = true;
    }
    if (DriverIs("pulseaudio")) {
        wanted.samples = PulseAudioFrames;
    }
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

bool PlaysThroughASoundServer() {
    return DriverIs("pulseaudio") || DriverIs("pipewire");
}

std::set<pid_t> ThreadsOfProcess() {
    std::set<pid_t> threads;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        threads.insert(static_cast<pid_t>(std::atoi(entry.path().filename().c_str())));
    }
    return threads;
}

// A sound server takes each buffer in a cycle of a few milliseconds, and on a machine busy with
// other work the device's threads at normal priority miss some, each a gap in the tone. Where the
// system grants it (as it does a sound server's clients), the threads that opening the device
// started run at real-time priority (those that have one already keep theirs), the threads they
// start at none. A device that takes frames as fast as they come (ALSA's null and file devices)
// keeps normal priority: it has no cycle to keep, and its threads at that priority starved the
// game.
void RaiseThreadsSince(const std::set<pid_t>& before) {
    sched_param param{};
    param.sched_priority = DevicePriority;
    for (const pid_t thread : ThreadsOfProcess()) {
        if (before.count(thread) == 0 && sched_getscheduler(thread) == SCHED_OTHER) {
            sched_setscheduler(thread, SCHED_FIFO | SCHED_RESET_ON_FORK, &param);
        }
    }
}

// The game's thread places a tone's changes on its timeline, and on a machine busy with other
// work that thread at normal priority woke up to a hundred milliseconds late, each time a step of
// the tone stretched. Where the system grants it, it runs at real-time priority while a tone
// sounds; it sleeps for nearly all of that time.
void KeepGameThreadOnTime(bool sounding) {
    sched_param param{};
    param.sched_priority = sounding ? GamePriority : 0;
    sched_setscheduler(0, sounding ? SCHED_FIFO | SCHED_RESET_ON_FORK : SCHED_OTHER, &param);
}

// SDL and the sound server start threads of their own here (docs/backends.md).
SDL_AudioDeviceID OpenDeviceQuietly(SDL_AudioSpec& wanted, SDL_AudioSpec& got) {
    const StandardErrorSilenced silenced;
    const std::set<pid_t> before = ThreadsOfProcess();
    const SDL_AudioDeviceID opened = OpenAudio(wanted, got);
    if (opened != 0 && PlaysThroughASoundServer()) {
        RaiseThreadsSince(before);
    }
    return opened;
}

bool OpenDevice() {
    if (WindowClock::now() < nextOpenTry) {
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = WantedRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = WantedFrames;
    wanted.callback = RenderSpeaker;
    SDL_AudioSpec got{};
    device = OpenDeviceQuietly(wanted, got);
    if (device == 0) {
        PlaySilent("no sound device could be opened");
        return false;
    }
    toldSilent = false;
    const auto buffer =
        std::chrono::nanoseconds(std::int64_t{got.samples} * 1'000'000'000 / got.freq);
    const auto latency = PlaysThroughASoundServer()
                             ? std::max<std::chrono::nanoseconds>(buffer, ServerLatency)
                             : buffer + LatencyMargin;
    wave.emplace(got.freq, got.samples, latency.count());
    wave->SetAmplitude(Amplitude());
    SDL_PauseAudioDevice(device, 0);
    return true;
}

// The device's thread is woken from its rest to end, and the wave goes with the device. SDL 2.26
// frees a PipeWire device's mixer lock before it stops the stream, and a callback that PipeWire's
// thread began as the close took that lock then unlocks freed memory, which corrupted the heap.
// Its callbacks no longer wait once closing, so after a short settle that thread is idle but for
// a few microseconds every cycle, and the close, at real-time priority, is over in as few.
void CloseDevice() {
    {
        const std::lock_guard lock(waveLock);
        closing = true;
    }
    waveChanged.notify_all();
    const bool settle = DriverIs("pipewire");
    if (settle) {
        std::this_thread::sleep_for(PipeWireSettleTime);
        KeepGameThreadOnTime(true);
    }
    SDL_CloseAudioDevice(device);
    if (settle && soundingHz == 0) {
        KeepGameThreadOnTime(false);
    }
    device = 0;
    const std::lock_guard lock(waveLock);
    closing = false;
    wave.reset();
}

void ChangeWave(WindowClock::time_point at, unsigned hz) {
    if (device != 0) {
        {
            const std::lock_guard lock(waveLock);
            wave->Change(NsOf(at), hz);
        }
        waveChanged.notify_one();
    }
}

} // namespace

// Only a tone opens the device. A sweep's changes are stamped on the game's own timeline: its
// first moment and the waits asked for since, however late the thread woke (docs/backends.md).
void BackendTone(unsigned hz) {
    EndIfSignalled();
    if (hz == soundingHz) {
        return;
    }
    // The device is opened before a sweep's timeline starts, so the time the opening takes makes
    // the first tone later but never leaves the game behind its steps.
    if (hz != 0 && device == 0) {
        OpenDevice();
    }
    const WindowClock::time_point at = soundingHz != 0 ? WaitDeadline() : StartTimeline();
    if ((soundingHz == 0) != (hz == 0)) {
        KeepGameThreadOnTime(hz != 0);
    }
    soundingHz = hz;
    HoldWaitsToTimeline(hz != 0);
    if (hz == 0) {
        silentSince = at;
    }
    ChangeWave(at, hz);
}

void HushSpeaker(WindowClock::time_point at) {
    if (soundingHz != 0) {
        ChangeWave(at, 0);
    }
}

void ResumeSpeaker(WindowClock::time_point at) {
    if (soundingHz != 0) {
        ChangeWave(at, soundingHz);
    }
}

WindowClock::time_point IdleSoundCloseDue() {
    if (device == 0 || soundingHz != 0) {
        return WindowClock::time_point::max();
    }
    return silentSince + IdleTime;
}

// A device whose server went away is stopped by SDL; the game plays on silent and a later tone
// tries again.
void ServiceSound() {
    if (device == 0) {
        return;
    }
    if (SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED) {
        CloseDevice();
        PlaySilent("the sound device was lost");
    } else if (soundingHz == 0 && WindowClock::now() >= IdleSoundCloseDue()) {
        CloseDevice();
    }
}

void SetSoundVolume(int percent) {
    volumePercent = std::clamp(percent, 0, LargestVolume);
    ApplyVolume();
}

void ToggleMute() {
    muted = !muted;
    ApplyVolume();
}

// The last tone was stamped a latency ahead of the device, so a game that ends right after it
// would otherwise lose its end; one cut short by the end of the game stops at once.
void PlayOut() {
    std::unique_lock lock(waveLock);
    waveRendered.wait_for(lock, PlayOutTime, [] { return wave->Resting(); });
}

void CloseSound() {
    if (device != 0) {
        if (soundingHz == 0) {
            PlayOut();
        }
        CloseDevice();
    }
    StopAudio();
    if (soundingHz != 0) {
        KeepGameThreadOnTime(false);
    }
    soundingHz = 0;
    HoldWaitsToTimeline(false);
}
