// The PC speaker on the real machine: an SDL sound device opened when the first tone sounds.
#include "platform/backend/sdl/private/sdl_sound.h"
#include "platform/backend/backend.h"
#include "platform/backend/sdl/private/sdl_clock.h"
#include "platform/backend/sdl/private/sdl_signals.h"
#include "platform/backend/sdl/private/sdl_tone_wave.h"
#include "platform/backend/sdl/sdl_window.h"
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

constexpr int WantedRate = 48000;
// 20 ms (docs/backends.md): whole milliseconds, which SDL's disk driver (the tests') needs.
constexpr int WantedFrames = 960;
// The latency is one buffer and this margin (docs/backends.md).
constexpr std::chrono::milliseconds LatencyMargin{5};
// Longer than the pause between the ticks of a falling piece, so a round keeps its device.
constexpr std::chrono::seconds IdleTime{5};

bool audioStarted = false;
bool soundUnavailable = false;
SDL_AudioDeviceID device = 0;
std::optional<ToneWave> wave;
unsigned soundingHz = 0;
int volumePercent = LargestVolume;
bool muted = false;

std::int16_t Amplitude() {
    return muted ? std::int16_t{0}
                 : static_cast<std::int16_t>(ToneWave::Loudness * volumePercent / LargestVolume);
}

// The sound thread reads the amplitude as it renders, so it changes under the device's lock.
void ApplyVolume() {
    if (device != 0) {
        SDL_LockAudioDevice(device);
        wave->SetAmplitude(Amplitude());
        SDL_UnlockAudioDevice(device);
    }
}
WindowClock::time_point silentSince;

std::int64_t NsOf(WindowClock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

void RenderSpeaker(void*, Uint8* stream, int bytes) {
    wave->RenderBytes(stream, bytes, NsOf(WindowClock::now()));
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

void GiveUpSound() {
    std::fprintf(stderr, "quarri: no sound device could be opened, playing silent (%s)\n",
                 SDL_GetError());
    soundUnavailable = true;
}

// SDL and the sound server start threads of their own here (docs/backends.md).
SDL_AudioDeviceID OpenDeviceQuietly(SDL_AudioSpec& wanted, SDL_AudioSpec& got) {
    const StandardErrorSilenced silenced;
    if (!audioStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return 0;
        }
        audioStarted = true;
    }
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

bool OpenDevice() {
    const EndSignalsHeld held;
    SDL_AudioSpec wanted{};
    wanted.freq = WantedRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = WantedFrames;
    wanted.callback = RenderSpeaker;
    SDL_AudioSpec got{};
    device = OpenDeviceQuietly(wanted, got);
    if (device == 0) {
        GiveUpSound();
        return false;
    }
    const auto buffer =
        std::chrono::nanoseconds(std::int64_t{got.samples} * 1'000'000'000 / got.freq);
    wave.emplace(got.freq, (buffer + LatencyMargin).count());
    wave->SetAmplitude(Amplitude());
    SDL_PauseAudioDevice(device, 0);
    return true;
}

} // namespace

// Only a tone opens the device; stamped after it, the steps keep their spacing (docs/backends.md).
void BackendTone(unsigned hz) {
    EndIfSignalled();
    if (hz == soundingHz) {
        return;
    }
    soundingHz = hz;
    if (hz != 0 && device == 0 && (soundUnavailable || !OpenDevice())) {
        return;
    }
    const WindowClock::time_point now = GameMoment();
    if (hz == 0) {
        silentSince = now;
    }
    if (device != 0) {
        SDL_LockAudioDevice(device);
        wave->Change(NsOf(now), hz);
        SDL_UnlockAudioDevice(device);
    }
}

WindowClock::time_point IdleSoundCloseDue() {
    if (device == 0 || soundingHz != 0) {
        return WindowClock::time_point::max();
    }
    return silentSince + IdleTime;
}

void CloseIdleSound() {
    if (device != 0 && soundingHz == 0 && WindowClock::now() >= IdleSoundCloseDue()) {
        SDL_CloseAudioDevice(device);
        device = 0;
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

void CloseSound() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted = false;
    }
    soundingHz = 0;
}
