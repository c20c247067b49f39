// The speaker as a stream of samples: a square wave that follows time-stamped tone changes.
#include "platform/backend/sdl/private/sdl_tone_wave.h"
#include <algorithm>

namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;
// A change older than this when its frames are due is not played from its moment: the clock
// jumped or the machine slept, and the stream takes up the present.
constexpr std::int64_t FollowAfreshNs = NsPerSecond;
// A silence that is further than this from its latency takes it up afresh: the device thread woke
// late or early, or the game was far behind.
constexpr std::int64_t DriftNs = 10'000'000;
// Of silence at a new device's start: more than a busy machine's sound server was seen to drop.
constexpr std::int64_t LeadInNs = 50'000'000;
// More than any device that plays at the clock's pace holds, however it catches up after a stall.
constexpr std::int64_t FurthestAheadNs = NsPerSecond;

} // namespace

// One side writes each index and the other reads it, so a change is whole before the device's
// side can see it, and a slot is free before the game's side writes it again.
void ToneQueue::Push(std::int64_t atNs, unsigned hz) {
    if (overflowed.load(std::memory_order_acquire)) {
        return;
    }
    const std::size_t end = tail.load(std::memory_order_relaxed);
    if (end - head.load(std::memory_order_acquire) == Capacity) {
        overflowed.store(true, std::memory_order_release);
        return;
    }
    changes[end % Capacity] = {atNs, hz};
    tail.store(end + 1, std::memory_order_release);
}

void ToneQueue::SetAmplitude(std::int16_t amplitude_) {
    amplitude.store(amplitude_, std::memory_order_relaxed);
}

const ToneQueue::Change* ToneQueue::Front() const {
    const std::size_t first = head.load(std::memory_order_relaxed);
    if (first == tail.load(std::memory_order_acquire)) {
        return nullptr;
    }
    return &changes[first % Capacity];
}

void ToneQueue::Pop() {
    head.store(head.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

// The game's side stopped writing when it set the flag, so the tail read here is its last.
bool ToneQueue::TakeOverflow() {
    if (!overflowed.load(std::memory_order_acquire)) {
        return false;
    }
    head.store(tail.load(std::memory_order_acquire), std::memory_order_release);
    overflowed.store(false, std::memory_order_release);
    return true;
}

std::int16_t ToneQueue::Amplitude() const {
    return amplitude.load(std::memory_order_relaxed);
}

ToneWave::ToneWave(ToneQueue& queue_, int rate_, int bufferFrames_, std::int64_t latencyNs_)
    : queue(queue_), rate(rate_), bufferFrames(bufferFrames_), latencyNs(latencyNs_),
      silentFrames(bufferFrames_), leadInFrames(static_cast<int>(LeadInNs * rate_ / NsPerSecond)) {}

std::int64_t ToneWave::FramesNs(std::int64_t frames) const {
    return frames * NsPerSecond / rate;
}

// A sounding tone runs on from the last frames without a seam, and so does silence unless the
// stream has drifted from its latency, which it then takes up afresh; a change whose moment was
// already passed over is played from that moment, late, so the steps after it keep their lengths
// (docs/backends.md).
std::int64_t ToneWave::StartOfNextFrames(std::int64_t nowNs) const {
    const std::int64_t due = nowNs - latencyNs;
    const bool runsOn =
        nextNs != 0 && (hz != 0 || (nextNs > due - DriftNs && nextNs < due + DriftNs));
    const std::int64_t from = runsOn ? nextNs : due;
    const ToneQueue::Change* next = queue.Front();
    if (next != nullptr && next->atNs < from && next->atNs > due - FollowAfreshNs) {
        return next->atNs;
    }
    return from;
}

// The frames run from one tone change to the next, each run silent or a square wave: a round's
// long silences cost no more than clearing memory, and no sample needs a division.
// A new device's first buffers are silence, belonging to no moment: a sound server starting a
// stream may drop the first frames it gets (ALSA's PulseAudio plugin did on a busy machine), and
// the tone waiting in the queue then plays whole after them, late.
void ToneWave::Render(std::int16_t* out, int frames, std::int64_t nowNs) {
    if (leadInFrames > 0) {
        std::fill(out, out + frames, std::int16_t{0});
        leadInFrames -= frames;
        playedOutNs = std::max(playedOutNs, nowNs) + FramesNs(frames);
        return;
    }
    if (queue.TakeOverflow()) {
        hz = 0;
        phase = 0;
    }
    const std::int16_t swing = queue.Amplitude();
    const std::int64_t start = StartOfNextFrames(nowNs);
    int frame = 0;
    while (frame < frames) {
        const std::int64_t at = start + FramesNs(frame);
        const ToneQueue::Change* next = queue.Front();
        for (; next != nullptr && next->atNs <= at; next = queue.Front()) {
            hz = next->hz;
            if (hz == 0) {
                phase = 0;
            }
            queue.Pop();
        }
        int runEnd = frames;
        if (next != nullptr) {
            // The first frame whose moment is at or after the change.
            const std::int64_t after = next->atNs - start;
            runEnd = static_cast<int>(
                std::min<std::int64_t>(frames, (after * rate + NsPerSecond - 1) / NsPerSecond));
        }
        FillRun(out + frame, runEnd - frame, swing);
        frame = runEnd;
    }
    nextNs = start + FramesNs(frames);
    playedOutNs = std::max(playedOutNs, nowNs) + FramesNs(frames);
    playedOut.store(hz == 0 && queue.Front() == nullptr && silentFrames >= bufferFrames,
                    std::memory_order_release);
    if (playedOutNs - nowNs > FurthestAheadNs) {
        keepsNoTime.store(true, std::memory_order_release);
    }
}

void ToneWave::RenderBytes(std::uint8_t* stream, int bytes, std::int64_t nowNs) {
    if (bytes <= 0) {
        return;
    }
    Render(reinterpret_cast<std::int16_t*>(stream), bytes / 2, nowNs);
    if (bytes % 2 != 0) {
        stream[bytes - 1] = 0;
    }
}

bool ToneWave::PlayedOut() const {
    return playedOut.load(std::memory_order_acquire);
}

bool ToneWave::KeepsNoTime() const {
    return keepsNoTime.load(std::memory_order_acquire);
}

void ToneWave::FillRun(std::int16_t* out, int frames, std::int16_t swing) {
    if (hz == 0) {
        std::fill(out, out + frames, std::int16_t{0});
        silentFrames = std::min(bufferFrames, silentFrames + frames);
        return;
    }
    silentFrames = 0;
    const auto cycle = static_cast<std::uint32_t>(rate);
    const std::uint32_t step = hz % cycle;
    for (int i = 0; i < frames; ++i) {
        out[i] = phase < cycle / 2 ? swing : static_cast<std::int16_t>(-swing);
        phase += step;
        if (phase >= cycle) {
            phase -= cycle;
        }
    }
}
