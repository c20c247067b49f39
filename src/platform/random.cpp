// The game's pseudo-random numbers: a 32-bit linear congruential generator.
#include "platform/random.h"
#include "platform/clock.h"
#include "platform/replay.h"

static std::uint32_t RandSeed = 0;

void SetRandomSeed(std::uint32_t seed) {
    RandSeed = seed;
}

void Randomize() {
    TimeOfDay now = GetTimeOfDay();
    SetRandomSeed(((now.hour * 60 + now.minute) * 60 + now.second) * 100 + now.hundredth);
    CheckReplay(ReplayCheck::Seed, RandSeed);
}

unsigned Random(unsigned n) {
    RandSeed = RandSeed * 134775813u + 1u;
    // The high bits of the state are the well-mixed ones; scale them into 0..n-1.
    return static_cast<unsigned>((static_cast<std::uint64_t>(RandSeed) * n) >> 32);
}
