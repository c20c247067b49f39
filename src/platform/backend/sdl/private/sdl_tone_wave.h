// The speaker as a stream of samples: a square wave that follows time-stamped tone changes.
#pragma once
#include "platform/speaker.h"
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// What the game's thread hands the sound device's: the tone changes in the order of their
// moments, and how high the wave swings. Neither side ever waits for the other (docs/backends.md).
class ToneQueue {
  public:
    struct Change {
        std::int64_t atNs;
        unsigned hz;
    };

    // The game's side. A change that finds the queue full (no device has taken any for seconds)
    // is dropped, and so are the ones after it until the device's side has started afresh.
    void Push(std::int64_t atNs, unsigned hz);
    // SpeakerLoudness at full volume, 0 muted.
    void SetAmplitude(std::int16_t amplitude);

    // The device's side: the earliest change not yet taken, or none.
    const Change* Front() const;
    void Pop();
    // True once after changes were dropped; everything queued is then dropped too, as it no
    // longer says what sounds now.
    bool TakeOverflow();
    std::int16_t Amplitude() const;

  private:
    // Four seconds of a sweep's 1 ms steps: a device that plays takes them within its latency,
    // and one that is still being opened keeps the first tones whole.
    static constexpr std::size_t Capacity = 4096;
    std::array<Change, Capacity> changes{};
    std::atomic<std::size_t> head{0};
    std::atomic<std::size_t> tail{0};
    std::atomic<bool> overflowed{false};
    std::atomic<std::int16_t> amplitude{SpeakerLoudness};
};

// Rendered by the sound device's thread from the queue: each change sounds a fixed latency
// after its moment on the steady clock (docs/backends.md).
class ToneWave {
  public:
    // For a device of `rate` frames a second that asks for `bufferFrames` at a time.
    ToneWave(ToneQueue& queue, int rate, int bufferFrames, std::int64_t latencyNs);
    // The next frames of the stream, asked for at nowNs: the first of them belongs to the moment
    // nowNs - latency, or on from the last frames while a tone sounds.
    void Render(std::int16_t* out, int frames, std::int64_t nowNs);
    // The same for a device's buffer of `bytes` bytes of 16-bit mono, every byte written and
    // none past it, whatever size the device asks for.
    void RenderBytes(std::uint8_t* stream, int bytes, std::int64_t nowNs);
    // Read from any thread. Silent with nothing queued and a buffer of silence after the last
    // tone given: the device has every frame of every tone.
    bool PlayedOut() const;
    // Read from any thread. The device has taken more than a second of frames beyond the clock:
    // it does not play at the clock's pace (ALSA's null and file devices), and would keep its
    // thread busy without end.
    bool KeepsNoTime() const;

  private:
    std::int64_t StartOfNextFrames(std::int64_t nowNs) const;
    std::int64_t FramesNs(std::int64_t frames) const;
    // Frames in the tone now sounding, the wave going on from its phase.
    void FillRun(std::int16_t* out, int frames, std::int16_t swing);

    ToneQueue& queue;
    int rate;
    int bufferFrames;
    std::int64_t latencyNs;
    unsigned hz = 0;
    // In 1/rate of a cycle, so that the wave is exact and stays continuous when the pitch changes.
    std::uint32_t phase = 0;
    // The moment the frames after those last rendered belong to; 0 before the first.
    std::int64_t nextNs = 0;
    // When the device will have played every frame given to it, if it plays at the clock's pace.
    std::int64_t playedOutNs = 0;
    // Frames of silence given since the last sound; counted up to a buffer.
    int silentFrames = 0;
    // Frames of silence still to give before the stream's first moment.
    int leadInFrames;
    std::atomic<bool> playedOut{true};
    std::atomic<bool> keepsNoTime{false};
};
