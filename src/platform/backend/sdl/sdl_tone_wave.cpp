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
constexpr std::int64_t ToneInWakingBufferNs = 5'000'000;

} // namespace

ToneWave::ToneWave(int rate_, int bufferFrames_, std::int64_t latencyNs_)
    : rate(rate_), bufferFrames(bufferFrames_), latencyNs(latencyNs_), silentFrames(bufferFrames_) {
    pending.reserve(1024);
}

void ToneWave::Change(std::int64_t atNs, unsigned hz_) {
    pending.push_back({atNs, hz_});
}

void ToneWave::SetAmplitude(std::int16_t amplitude_) {
    amplitude = amplitude_;
}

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
    if (!pending.empty() && pending.front().atNs < from &&
        pending.front().atNs > due - FollowAfreshNs) {
        return pending.front().atNs;
    }
    return from;
}

// The frames run from one tone change to the next, each run silent or a square wave: a round's
// long silences cost no more than clearing memory, and no sample needs a division.
void ToneWave::Render(std::int16_t* out, int frames, std::int64_t nowNs) {
    const std::int64_t start = StartOfNextFrames(nowNs);
    std::size_t next = 0;
    int frame = 0;
    while (frame < frames) {
        const std::int64_t at = start + FramesNs(frame);
        while (next < pending.size() && pending[next].atNs <= at) {
            hz = pending[next++].hz;
            if (hz == 0) {
                phase = 0;
            }
        }
        int runEnd = frames;
        if (next < pending.size()) {
            // The first frame whose moment is at or after the change.
            const std::int64_t after = pending[next].atNs - start;
            runEnd = static_cast<int>(
                std::min<std::int64_t>(frames, (after * rate + NsPerSecond - 1) / NsPerSecond));
        }
        FillRun(out + frame, runEnd - frame);
        frame = runEnd;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(next));
    nextNs = start + FramesNs(frames);
    playedOutNs = std::max(playedOutNs, nowNs) + FramesNs(frames);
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

bool ToneWave::Resting() const {
    return hz == 0 && pending.empty() && silentFrames >= bufferFrames;
}

// One buffer ahead of the clock is what a device holds while it plays; more is a device that
// swallows frames as fast as they come. A device that was left waiting gets all but the last
// 5 ms of a buffer as silence before the tone that wakes it: a sound server starting a stream
// again may drop the first frames it gets, and on a busy machine dropped more than 5 ms; a first
// buffer of silence alone would let the next take up the latency afresh.
std::int64_t ToneWave::EarliestRenderNs() const {
    std::int64_t earliest = playedOutNs - FramesNs(bufferFrames);
    if (hz == 0 && silentFrames >= bufferFrames && !pending.empty()) {
        earliest = std::max(earliest, pending.front().atNs + latencyNs - FramesNs(bufferFrames) +
                                          ToneInWakingBufferNs);
    }
    return earliest;
}

void ToneWave::FillRun(std::int16_t* out, int frames) {
    if (hz == 0) {
        std::fill(out, out + frames, std::int16_t{0});
        silentFrames = std::min(bufferFrames, silentFrames + frames);
        return;
    }
    silentFrames = 0;
    const auto cycle = static_cast<std::uint32_t>(rate);
    const std::uint32_t step = hz % cycle;
    for (int i = 0; i < frames; ++i) {
        out[i] = phase < cycle / 2 ? amplitude : static_cast<std::int16_t>(-amplitude);
        phase += step;
        if (phase >= cycle) {
            phase -= cycle;
        }
    }
}
