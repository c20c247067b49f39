// The speaker as a stream of samples: a square wave that follows time-stamped tone changes.
#pragma once
#include <cstdint>
#include <vector>

// Changed by the game thread, rendered by the sound device's: each change sounds a fixed latency
// after its moment on the steady clock (docs/backends.md).
class ToneWave {
  public:
    static constexpr std::int16_t Loudness = 8000;

    ToneWave(int rate, std::int64_t latencyNs);
    // A square wave of hz, or silence for 0, from the moment atNs on.
    void Change(std::int64_t atNs, unsigned hz);
    // How high the wave swings from now on, Loudness at full volume, 0 muted.
    void SetAmplitude(std::int16_t amplitude);
    // The next frames of the stream, asked for at nowNs: the first of them belongs to the moment
    // nowNs - latency.
    void Render(std::int16_t* out, int frames, std::int64_t nowNs);
    // The same for a device's buffer of `bytes` bytes of 16-bit mono, every byte written and
    // none past it, whatever size the device asks for.
    void RenderBytes(std::uint8_t* stream, int bytes, std::int64_t nowNs);

  private:
    struct ToneChange {
        std::int64_t atNs;
        unsigned hz;
    };
    std::int64_t StartOfNextFrames(std::int64_t nowNs) const;
    // Frames in the tone now sounding, the wave going on from its phase.
    void FillRun(std::int16_t* out, int frames);

    int rate;
    std::int64_t latencyNs;
    std::vector<ToneChange> pending;
    unsigned hz = 0;
    // In 1/rate of a cycle, so that the wave is exact and stays continuous when the pitch changes.
    std::uint32_t phase = 0;
    std::int16_t amplitude = Loudness;
    // The moment the frames after those last rendered belong to; 0 before the first.
    std::int64_t nextNs = 0;
};
