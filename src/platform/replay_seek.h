// Where a replay shown to the player is and where the viewer's keys take it, in the window and
// the page alike: plain arithmetic on the replay's own moments.
#pragma once
#include "platform/replay.h"
#include <cstdint>
#include <optional>
#include <string>

enum class ReplayJump { Back, Forward, Start, NextKey };

// "0:42 / 3:10": the moment reached and the replay's length, in whole seconds.
std::string PositionText(std::uint64_t atMs, std::uint64_t lengthMs);
// The moment a jump from `atMs` lands on: 10 s back (never before the start) or forward (never
// past the end), the start, or the next key after `atMs`; none when no key comes after it.
std::optional<std::uint64_t> JumpTarget(ReplayJump jump, std::uint64_t atMs,
                                        const ReplayTimes& times);
