/*
 * Paces the saves of a recording by the last kept moment and entry count: kept at 5000, 5999
 * waits, 6000 is due.
 */
#include "app/run_keeping.h"
#include "topten/topten.h"
#include <cstddef>

constexpr std::uint64_t KeepEveryMs = 1000;
static std::uint64_t keptAtMs = 0;
static std::size_t entriesKept = 0;

bool RunKeepingDue(std::uint64_t momentMs) {
    if (momentMs < keptAtMs + KeepEveryMs && topTen.entriesMade.size() == entriesKept) {
        return false;
    }
    keptAtMs = momentMs;
    entriesKept = topTen.entriesMade.size();
    return true;
}
