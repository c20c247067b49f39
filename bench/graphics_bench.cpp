// Timing of the flood fill over the whole screen, the way the panel background is filled.
#include "platform/graphics.h"

#include <benchmark/benchmark.h>

namespace {

void FloodFillWholeScreen(benchmark::State& state) {
    int driver, mode;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    SetFillStyle(SolidFill, 15);
    for (auto _ : state) {
        ClearDevice();
        FloodFill(320, 240, 15);
    }
}
BENCHMARK(FloodFillWholeScreen)->Unit(benchmark::kMicrosecond);

} // namespace
