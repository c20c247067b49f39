// The speaker as a stream of samples: a square wave that follows time-stamped tone changes.
#pragma once
#include <cstdint>
#include <vector>

// Changed by the game thread, rendered by the sound device's: each change sounds a fixed latency
// after its moment on the steady clock (docs/backends.md).
class ToneWave {
  public:
    static constexpr std::int16_t Loudness = 8000;

    // For a device of `rate` frames a second that asks for `bufferFrames` at a time.
    ToneWave(int rate, int bufferFrames, std::int64_t latencyNs);
    // A square wave of hz, or silence for 0, from the moment atNs on.
    void Change(std::int64_t atNs, unsigned hz);
    // How high the wave swings from now on, Loudness at full volume, 0 muted.
    void SetAmplitude(std::int16_t amplitude);
    // The next frames of the stream, asked for at nowNs: the first of them belongs to the moment
    // nowNs - latency, or on from the last frames while a tone sounds.
    void Render(std::int16_t* out, int frames, std::int64_t nowNs);
    // The same for a device's buffer of `bytes` bytes of 16-bit mono, every byte written and
    // none past it, whatever size the device asks for.
    void RenderBytes(std::uint8_t* stream, int bytes, std::int64_t nowNs);
    // Silent with nothing to come and a buffer of silence after the last tone already given: the
    // device may be left without frames until the next change.
    bool Resting() const;
    // The moment before which the next frames should not be rendered: a device that asks faster
    // than it plays is held to the clock, and a tone that ends a rest waits out its latency.
    std::int64_t EarliestRenderNs() const;

  private:
    struct ToneChange {
        std::int64_t atNs;
        unsigned hz;
    };
    std::int64_t StartOfNextFrames(std::int64_t nowNs) const;
    std::int64_t FramesNs(std::int64_t frames) const;
    // Frames in the tone now sounding, the wave going on from its phase.
    void FillRun(std::int16_t* out, int frames);

    int rate;
    int bufferFrames;
    std::int64_t latencyNs;
    std::vector<ToneChange> pending;
    unsigned hz = 0;
    // In 1/rate of a cycle, so that the wave is exact and stays continuous when the pitch changes.
    std::uint32_t phase = 0;
    std::int16_t amplitude = Loudness;
    // The moment the frames after those last rendered belong to; 0 before the first.
    std::int64_t nextNs = 0;
    // When the device will have played every frame given to it, if it plays at the clock's pace.
    std::int64_t playedOutNs = 0;
    // Frames of silence given since the last sound; counted up to a buffer.
    int silentFrames = 0;
};
