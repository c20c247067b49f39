// Where a replay shown to the player is and where the viewer's keys take it.
#include "platform/replay_seek.h"
#include <algorithm>
#include <cstdio>

namespace {

// Works out the position text and the target of a jump key from the values passed in, keeping
// nothing between calls.
constexpr std::uint64_t JumpMs = 10'000;

std::string WholeSeconds(std::uint64_t ms) {
    char text[32];
    // Minutes are not carried into hours: 3,600,000 ms gives 60:00.
    std::snprintf(text, sizeof text, "%llu:%02u", static_cast<unsigned long long>(ms / 60000),
                  static_cast<unsigned>(ms / 1000 % 60));
    return text;
}

} // namespace

std::string PositionText(std::uint64_t atMs, std::uint64_t lengthMs) {
    return WholeSeconds(std::min(atMs, lengthMs)) + " / " + WholeSeconds(lengthMs);
}

std::optional<std::uint64_t> JumpTarget(ReplayJump jump, std::uint64_t atMs,
                                        const ReplayTimes& times) {
    switch (jump) {
    case ReplayJump::Back:
        // Compared first because the unsigned difference would wrap: from 4000 ms the jump goes to
        // 0.
        return atMs > JumpMs ? atMs - JumpMs : 0;
    case ReplayJump::Forward:
        return std::min(atMs + JumpMs, times.lengthMs);
    case ReplayJump::Start:
        return 0;
    case ReplayJump::NextKey:
        break;
    }
    // keyMs must be in ascending order; a key exactly at atMs is passed over, so repeated presses
    // move on.
    const auto next = std::upper_bound(times.keyMs.begin(), times.keyMs.end(), atMs);
    if (next == times.keyMs.end()) {
        return std::nullopt;
    }
    return *next;
}
