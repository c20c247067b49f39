// One game from the first piece to its end.
#pragma once
#include <cstdint>

extern std::uint16_t LinesDone;
extern std::uint8_t RoundFailed;
