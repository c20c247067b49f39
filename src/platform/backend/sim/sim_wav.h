// The simulated speaker as a sound: its square wave sample by sample, and written as a WAV file
// (mono, 16-bit, 44.1 kHz).
#pragma once
#include "platform/backend/sim/sim_machine.h"
#include <string>

constexpr unsigned WavRate = 44100;

// The speaker's square wave from the start of the run, `rate` samples a second. The phase counts
// in 1/rate of a cycle, so the wave is exact integer arithmetic and stays continuous where the
// pitch changes; each tone starts at the first sample at or after its moment.
class SpeakerWave {
  public:
    explicit SpeakerWave(unsigned rate) : rate_(rate) {}
    // The next sample, of the tones of the log that have come by its moment.
    std::int16_t Next(const std::vector<ToneEvent>& tones);
    // How many samples of the wave lie before the moment ms.
    std::uint64_t SamplesBefore(std::uint64_t ms) const { return ms * rate_ / 1000; }

  private:
    unsigned rate_;
    std::uint64_t sample_ = 0;
    std::uint64_t phase_ = 0;
    unsigned hz_ = 0;
    std::size_t nextTone_ = 0;
};

// Renders the tones from the start of the run to endMs; throws RunTimeError on a write failure.
void WriteSpeakerWav(const std::string& path, const std::vector<ToneEvent>& tones,
                     std::uint64_t endMs);
