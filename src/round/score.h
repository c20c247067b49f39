// The score of the current mode and the piece statistics bars.
#pragma once
#include <cstdint>

struct StatBar {
    std::int16_t X, Y;
    std::uint16_t Count;
};

extern std::uint16_t Score; // additions wrap at 65536
extern StatBar StatBars[8]; // [1..7], one per piece type
