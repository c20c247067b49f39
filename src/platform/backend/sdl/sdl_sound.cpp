// The PC speaker on the real machine: the game's thread queues stamped tone changes, SDL's device
// thread renders them, and a thread of the sound's own opens and closes the device.
#include "platform/backend/sdl/private/sdl_sound.h"
#include "platform/backend/backend.h"
#include "platform/backend/sdl/private/sdl_tone_wave.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/speaker.h"
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <future>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int WantedRate = 48000;
// 10 ms (docs/backends.md): whole milliseconds, which SDL's disk driver (the tests') needs.
constexpr int WantedFrames = 480;
// A sound server's device is asked for 20 ms a buffer. SDL lets a PulseAudio stream run low to
// half a buffer before it gives the next, and on a busy machine 5 ms in hand ran dry in the middle
// of tones; 20 ms keeps 10 ms in hand. PipeWire runs its graph at the buffer asked for, in powers
// of two: 10 ms made cycles of 5.3 ms, which SDL's thread, that calls back at each, now and then
// missed on a busy machine, where 20 ms makes cycles of 10.7 ms.
constexpr int ServerFrames = 960;
// The latency is at least one buffer, and the game's waits run 20 ms ahead of the clock while a
// tone sounds, so a game thread that wakes late still brings each change before its frames are
// rendered (docs/backends.md). A sound server's device holds a buffer of its own and plays 20 ms
// behind; SDL's disk driver writes each buffer as soon as it is rendered, and plays its buffer
// and 20 ms behind.
constexpr std::chrono::milliseconds ServerLatency{20};
constexpr std::chrono::milliseconds LatencyMargin{20};
// Longer than the pause between the ticks of a falling piece, so a round keeps its device.
constexpr std::chrono::seconds IdleTime{5};
// How often an open device is asked whether SDL stopped it, as its sound server went away.
constexpr std::chrono::milliseconds StatusCheck{500};
// How often a missing or lost device is tried again when a tone is asked for.
constexpr std::chrono::seconds RetryTime{3};
// The longest the sound's thread lets a game that ends while silent wait for its last tone to
// reach the device, which was stamped a latency ahead; many times what a working device needs.
constexpr std::chrono::milliseconds PlayOutTime{250};
constexpr std::chrono::milliseconds PlayOutCheck{5};
// The longest a game that ends waits for the sound's thread to close the device: a sound server
// that stopped answering holds that thread in SDL, and the game then ends without it.
constexpr std::chrono::milliseconds EndWait{PlayOutTime + 500ms};

constexpr std::int64_t StillSounding = -1;

// Where the system grants it, the sound's thread, and the device threads that opening a device
// starts from it, which inherit it, take a larger share of a busy processor, as a desktop gives a
// sound server's clients; never a real-time priority (docs/backends.md).
constexpr int SoundNiceLevel = -11;

// Shared by the game's thread and the sound's: what the game asks for, in atomics and an
// eventfd, so the game's thread never waits for the sound's (docs/backends.md). The sound's
// thread alone calls SDL's sound functions and owns the device and its wave.
struct SoundThread {
    ToneQueue queue;
    std::atomic<bool> toneWanted{false};
    // The moment the last tone ended, StillSounding while one sounds.
    std::atomic<std::int64_t> silentSinceNs{0};
    std::atomic<bool> ending{false};
    std::atomic<bool> endsMidTone{false};
    int wakeFd = -1;
    std::promise<void> finished;
    // SDL's own, so that SDL frees what it keeps for the thread (its last error) when it ends.
    SDL_Thread* thread = nullptr;

    bool audioStarted = false;
    SDL_AudioDeviceID device = 0;
    // Made before the device is unpaused and dropped after it is closed, so SDL's lock orders
    // it with every callback.
    std::optional<ToneWave> wave;
    // No tone opens a device before this moment, after one could not be opened or was lost.
    WindowClock::time_point nextOpenTry;
    // The player has been told the game plays silent; said again only after a device worked.
    bool toldSilent = false;
};

// Made at the first tone. One that the end could not wait for is left as it is, as its thread
// may still come back to it.
SoundThread* sound = nullptr;
bool soundHeld = false;
bool noSoundThread = false;

unsigned soundingHz = 0;
int volumePercent = LargestVolume;
bool muted = false;

std::int64_t NsOf(WindowClock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

WindowClock::time_point MomentOf(std::int64_t ns) {
    return WindowClock::time_point(std::chrono::nanoseconds(ns));
}

// An eventfd's counter takes every write at once; a wake that is not yet taken keeps the next.
void Wake(int fd) {
    eventfd_write(fd, 1);
}

// Renders and returns: a device thread that waits here would hold SDL's lock of the device, and
// a close on the other side would wait for it.
void RenderSpeaker(void* data, Uint8* stream, int bytes) {
    auto& thread = *static_cast<SoundThread*>(data);
    const bool keptTime = !thread.wave->KeepsNoTime();
    thread.wave->RenderBytes(stream, bytes, NsOf(WindowClock::now()));
    if (keptTime && thread.wave->KeepsNoTime()) {
        Wake(thread.wakeFd);
    }
}

std::int16_t Amplitude() {
    return muted ? std::int16_t{0}
                 : static_cast<std::int16_t>(SpeakerLoudness * volumePercent / LargestVolume);
}

// ALSA tells standard error about every card it did not find; the player gets one line from us
// instead. Its handler is process-wide, set before SDL loads the library, which it then shares.
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaMessages() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto* setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) {
        setHandler(IgnoreAlsaMessage);
    }
}

// A later open starts the sound system afresh, so it finds a sound server that came back.
void StopAudio(SoundThread& thread) {
    if (thread.audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        thread.audioStarted = false;
    }
}

void PlaySilent(SoundThread& thread, const char* why) {
    if (!thread.toldSilent) {
        const char* reason = SDL_GetError();
        if (*reason != '\0') {
            std::fprintf(stderr, "quarri: %s, playing silent (%s)\n", why, reason);
        } else {
            std::fprintf(stderr, "quarri: %s, playing silent\n", why);
        }
        thread.toldSilent = true;
    }
    StopAudio(thread);
    thread.nextOpenTry = WindowClock::now() + RetryTime;
}

bool DriverIs(const char* name) {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && std::strcmp(driver, name) == 0;
}

bool PlaysThroughASoundServer() {
    return DriverIs("pulseaudio") || DriverIs("pipewire");
}

SDL_AudioDeviceID OpenAudio(SoundThread& thread, SDL_AudioSpec& wanted, SDL_AudioSpec& got) {
    if (!thread.audioStarted) {
        SDL_ClearError();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return 0;
        }
        thread.audioStarted = true;
    }
    if (PlaysThroughASoundServer()) {
        wanted.samples = ServerFrames;
    }
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

void OpenDevice(SoundThread& thread) {
    SDL_AudioSpec wanted{};
    wanted.freq = WantedRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = WantedFrames;
    wanted.callback = RenderSpeaker;
    wanted.userdata = &thread;
    SDL_AudioSpec got{};
    thread.device = OpenAudio(thread, wanted, got);
    if (thread.device == 0) {
        PlaySilent(thread, "no sound device could be opened");
        return;
    }
    thread.toldSilent = false;
    const auto buffer =
        std::chrono::nanoseconds(std::int64_t{got.samples} * 1'000'000'000 / got.freq);
    const auto latency = PlaysThroughASoundServer()
                             ? std::max<std::chrono::nanoseconds>(buffer, ServerLatency)
                             : buffer + LatencyMargin;
    thread.wave.emplace(thread.queue, got.freq, got.samples, latency.count());
    SDL_PauseAudioDevice(thread.device, 0);
}

// Paused first: SDL 2.26 frees a PipeWire device's lock before it stops the device's stream, so
// a callback of ours that PipeWire's thread was in as the close began would unlock freed memory;
// a paused device's callbacks never reach ours (docs/backends.md).
void CloseDevice(SoundThread& thread) {
    SDL_PauseAudioDevice(thread.device, 1);
    SDL_CloseAudioDevice(thread.device);
    thread.device = 0;
    thread.wave.reset();
}

// The last tone was stamped a latency ahead of the device, so a game that ends right after it
// would otherwise lose its end.
void PlayOut(SoundThread& thread) {
    const auto until = WindowClock::now() + PlayOutTime;
    while (!thread.wave->PlayedOut() && WindowClock::now() < until) {
        std::this_thread::sleep_for(PlayOutCheck);
    }
}

bool IdleSince(const SoundThread& thread, WindowClock::time_point now) {
    const std::int64_t silentSince = thread.silentSinceNs.load(std::memory_order_acquire);
    return silentSince != StillSounding && now >= MomentOf(silentSince) + IdleTime;
}

// A device whose server went away is stopped by SDL, and one that takes frames faster than it
// plays them would keep its thread busy: the game plays on silent and a later tone tries again.
// A device silent for a while is closed, so an idle game keeps no sound thread.
void ServiceDevice(SoundThread& thread) {
    const auto now = WindowClock::now();
    if (thread.device != 0) {
        if (SDL_GetAudioDeviceStatus(thread.device) == SDL_AUDIO_STOPPED) {
            CloseDevice(thread);
            PlaySilent(thread, "the sound device was lost");
        } else if (thread.wave->KeepsNoTime()) {
            CloseDevice(thread);
            SDL_ClearError();
            PlaySilent(thread, "the sound device does not play at the clock's pace");
        } else if (IdleSince(thread, now)) {
            CloseDevice(thread);
        }
    }
    // Taken whether or not a device is open, so a tone that an open device played asks for no
    // other once that one is closed.
    const bool wanted = thread.toneWanted.exchange(false);
    if (thread.device == 0 && wanted && now >= thread.nextOpenTry) {
        OpenDevice(thread);
    }
}

WindowClock::time_point NextDue(const SoundThread& thread) {
    if (thread.device == 0) {
        return WindowClock::time_point::max();
    }
    auto due = WindowClock::now() + StatusCheck;
    const std::int64_t silentSince = thread.silentSinceNs.load(std::memory_order_acquire);
    if (silentSince != StillSounding) {
        due = std::min(due, MomentOf(silentSince) + IdleTime);
    }
    return due;
}

void SleepUntil(const SoundThread& thread, WindowClock::time_point due) {
    int timeoutMs = -1;
    if (due != WindowClock::time_point::max()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - WindowClock::now());
        timeoutMs = static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
    }
    pollfd wake{thread.wakeFd, POLLIN, 0};
    if (poll(&wake, 1, timeoutMs) > 0) {
        eventfd_t count = 0;
        eventfd_read(thread.wakeFd, &count);
    }
}

int RunSoundThread(void* data) {
    auto& thread = *static_cast<SoundThread*>(data);
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), SoundNiceLevel);
    SilenceAlsaMessages();
    while (!thread.ending.load(std::memory_order_acquire)) {
        ServiceDevice(thread);
        SleepUntil(thread, NextDue(thread));
    }
    if (thread.device != 0) {
        if (!thread.endsMidTone.load(std::memory_order_acquire)) {
            PlayOut(thread);
        }
        CloseDevice(thread);
    }
    StopAudio(thread);
    thread.finished.set_value();
    return 0;
}

// SDL's sound drivers tell standard error of themselves (the disk driver that it writes a file);
// the player hears of the sound only from us. SDL's other messages go on as they were.
SDL_LogOutputFunction sdlLog = nullptr;
void* sdlLogData = nullptr;

void LogAllButSound(void* data, int category, SDL_LogPriority priority, const char* message) {
    if (category != SDL_LOG_CATEGORY_AUDIO) {
        sdlLog(data, category, priority, message);
    }
}

// Started with the first tone, so a game without sound has no sound thread.
SoundThread* StartedSound() {
    if (sound != nullptr || noSoundThread) {
        return sound;
    }
    SDL_LogGetOutputFunction(&sdlLog, &sdlLogData);
    SDL_LogSetOutputFunction(LogAllButSound, sdlLogData);
    auto* started = new SoundThread;
    started->queue.SetAmplitude(Amplitude());
    started->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (started->wakeFd >= 0) {
        started->thread = SDL_CreateThread(RunSoundThread, "quarri-sound", started);
    }
    if (started->thread == nullptr) {
        std::fprintf(stderr, "quarri: no sound thread could be started, playing silent (%s)\n",
                     started->wakeFd < 0 ? std::strerror(errno) : SDL_GetError());
        if (started->wakeFd >= 0) {
            close(started->wakeFd);
        }
        delete started;
        noSoundThread = true;
        return nullptr;
    }
    sound = started;
    return sound;
}

void ChangeWave(WindowClock::time_point at, unsigned hz) {
    if (sound != nullptr) {
        sound->queue.Push(NsOf(at), hz);
    }
}

} // namespace

// A sweep's changes are stamped on the game's own timeline: its first moment and the waits asked
// for since, however late the thread woke (docs/backends.md). The first tone asks for a device and
// goes on at once: its changes wait in the queue while the device opens.
void PlayTone(unsigned hz) {
    if (hz == soundingHz) {
        return;
    }
    const bool starts = soundingHz == 0;
    const WindowClock::time_point at = starts ? StartTimeline() : WaitDeadline();
    soundingHz = hz;
    HoldWaitsToTimeline(hz != 0);
    SoundThread* thread = hz != 0 ? StartedSound() : sound;
    if (thread == nullptr) {
        return;
    }
    thread->queue.Push(NsOf(at), hz);
    thread->silentSinceNs.store(hz == 0 ? NsOf(at) : StillSounding, std::memory_order_release);
    if (starts) {
        thread->toneWanted.store(true, std::memory_order_release);
        Wake(thread->wakeFd);
    }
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

void SetSoundVolume(int percent) {
    volumePercent = std::clamp(percent, 0, LargestVolume);
    if (sound != nullptr) {
        sound->queue.SetAmplitude(Amplitude());
    }
}

void ToggleMute() {
    muted = !muted;
    if (sound != nullptr) {
        sound->queue.SetAmplitude(Amplitude());
    }
}

// One that ends mid-tone cuts it; one that ends silent lets the last tone reach the device.
void CloseSound() {
    if (sound != nullptr && !soundHeld) {
        sound->endsMidTone.store(soundingHz != 0, std::memory_order_release);
        sound->ending.store(true, std::memory_order_release);
        Wake(sound->wakeFd);
        if (sound->finished.get_future().wait_for(EndWait) == std::future_status::ready) {
            SDL_WaitThread(sound->thread, nullptr);
            close(sound->wakeFd);
            delete sound;
            sound = nullptr;
        } else {
            SDL_DetachThread(sound->thread);
            soundHeld = true;
        }
    }
    soundingHz = 0;
    HoldWaitsToTimeline(false);
}

bool SoundHeldUp() {
    return soundHeld;
}
