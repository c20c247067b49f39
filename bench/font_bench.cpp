// Benchmark of drawing a line of Triplex text at the size of the game's captions.
#include "platform/font.h"
#include "platform/graphics.h"
#include <benchmark/benchmark.h>

static void BM_OutTextXYTriplexSize4(benchmark::State& state) {
    int d, m;
    DetectGraph(d, m);
    InitGraph(d, m, "");
    SetTextStyle(TriplexFont, HorizDir, 4);
    const std::string text = "Quarrifex Top Ten 20"; // 20 characters
    for (auto _ : state) {
        OutTextXY(20, 200, text);
        benchmark::DoNotOptimize(Screen);
    }
    CloseGraph();
}
BENCHMARK(BM_OutTextXYTriplexSize4)->Unit(benchmark::kMicrosecond);
