// When a recorded run is kept as it goes, so that a run killed outright at any moment (kill -9,
// an out-of-memory kill, a power cut) leaves its replay up to then.
#pragma once
#include <cstdint>

// Whether the run so far is due to be kept at this moment of it: a second of the run since it
// last was, or an entry made since. Once it says so, the run counts as kept then.
bool RunKeepingDue(std::uint64_t momentMs);
