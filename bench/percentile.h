// The latency measures report a median and a 99th percentile of the times they took.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

// The value at `fraction` of the way through the sorted values, the nearest one taken.
inline double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto at =
        static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}
