// The speaker as a stream of samples: a square wave that follows time-stamped tone changes.
#include "platform/backend/sdl/private/sdl_tone_wave.h"
#include <algorithm>

namespace {

constexpr std::int64_t NsPerSecond = 1'000'000'000;
// A device that stalled this long, or a clock that jumped, is followed afresh.
constexpr std::int64_t ResyncNs = 100'000'000;

} // namespace

ToneWave::ToneWave(int rate_, std::int64_t latencyNs_) : rate(rate_), latencyNs(latencyNs_) {
    pending.reserve(1024);
}

void ToneWave::Change(std::int64_t atNs, unsigned hz_) {
    pending.push_back({atNs, hz_});
}

void ToneWave::SetAmplitude(std::int16_t amplitude_) {
    amplitude = amplitude_;
}

// On from the last frames while a tone sounds, a latency back in silence (docs/backends.md).
std::int64_t ToneWave::StartOfNextFrames(std::int64_t nowNs) const {
    const std::int64_t due = nowNs - latencyNs;
    if (hz != 0 && nextNs != 0 && nextNs > due - ResyncNs && nextNs < due + ResyncNs) {
        return nextNs;
    }
    if (hz == 0 && !pending.empty() && pending.front().atNs < due) {
        return std::max(pending.front().atNs, due - ResyncNs);
    }
    return due;
}

// The frames run from one tone change to the next, each run silent or a square wave: a round's
// long silences cost no more than clearing memory, and no sample needs a division.
void ToneWave::Render(std::int16_t* out, int frames, std::int64_t nowNs) {
    const std::int64_t start = StartOfNextFrames(nowNs);
    std::size_t next = 0;
    int frame = 0;
    while (frame < frames) {
        const std::int64_t at = start + std::int64_t{frame} * NsPerSecond / rate;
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
    nextNs = start + std::int64_t{frames} * NsPerSecond / rate;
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

void ToneWave::FillRun(std::int16_t* out, int frames) {
    if (hz == 0) {
        std::fill(out, out + frames, std::int16_t{0});
        return;
    }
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
