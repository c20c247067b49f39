// Round speed on the simulator: a whole unattended round, and the removal of four rows.
#include "core/settings.h"
#include "core/tables.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/graphics.h"
#include "playfield/cell_drawing.h"
#include "playfield/pieces.h"
#include "playfield/well.h"
#include "round/line_clear.h"
#include "round/round_loop.h"
#include "round/score.h"
#include "shell/entry.h"
#include "shell/main_menu.h"
#include "ui/screen_layout.h"
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

constexpr std::uint32_t Noon = 12u * 3600 * 1000;

// The machine as the program leaves it when a round of "Unlimited Time" begins.
void StartGame() {
    SimStart(Noon, 1000ull * 3600 * 24, {});
    UseSettings({});
    playfield = {};
    game = {};
    StartGraphics();
    DrawScreenLayout();
    DrawStatisticsBaseLine();
}

// Random pieces falling unsteered at Difficult's rallenty until the stack reaches the top.
void RoundAtDifficultWithoutKeys(benchmark::State& state) {
    double virtualSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartGame();
        state.ResumeTiming();
        RunRound(UnlimitedRallenty[3], 0, {.difficulty = DifficultyLevel::Difficult});
        virtualSeconds += static_cast<double>(SimElapsedMs()) / 1000;
    }
    state.counters["virtual_s_per_real_s"] =
        benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(RoundAtDifficultWithoutKeys)->Unit(benchmark::kMillisecond);

// Rows 18..21 completed by an I in column 9, with blocks above them, so the flash, the shift of
// Well and the picture move and its mend all run. The waits only move the virtual clock.
void ClearLinesOfFourRows(benchmark::State& state) {
    StartGame();
    const char* rows[6] = {"0.........", "00.4......", "0000000001",
                           "0000000001", "0000000001", "0000000001"};
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c <= 9; ++c) {
            if (rows[r][c] != '.') {
                Cell(c, 16 + r) = CellState::Settled;
                DrawCell(Colors[rows[r][c] - '0'], c, 16 + r);
            }
        }
    }
    std::uint8_t screen[ScreenHeight][ScreenWidth];
    std::uint8_t well[WellColumns][WellRows];
    std::memcpy(screen, Screen, sizeof screen);
    std::memcpy(well, playfield.Well, sizeof well);
    for (auto _ : state) {
        state.PauseTiming();
        SimStart(Noon, 1000ull * 3600 * 24, {});
        std::memcpy(Screen, screen, sizeof screen);
        std::memcpy(playfield.Well, well, sizeof well);
        playfield.StackTop = 16;
        for (int i = 1; i <= 4; ++i) {
            playfield.PieceCells[i] = PieceCell{9, static_cast<std::uint8_t>(17 + i)};
        }
        playfield.CurrentPiece = PieceType::I;
        game.Score = 0;
        game.LinesDone = 0;
        game.StatBars[1] = StatBar{440, 470, 0};
        state.ResumeTiming();
        ClearLines({.difficulty = DifficultyLevel::Difficult});
    }
    if (game.LinesDone != 4) {
        state.SkipWithError("the four rows were not removed");
    }
}
BENCHMARK(ClearLinesOfFourRows)->Unit(benchmark::kMicrosecond);

} // namespace
