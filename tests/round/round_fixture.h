// Shared set-up of the round's tests: a fresh game screen, boards laid out by text, snapshots.
#pragma once
#include "core/game_clock.h"
#include "core/settings.h"
#include "core/tables.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/graphics.h"
#include "playfield/cell_drawing.h"
#include "playfield/moves.h"
#include "playfield/pieces.h"
#include "playfield/well.h"
#include "round/round_loop.h"
#include "round/score.h"
#include "shell/main_menu.h"
#include "test_support.h"
#include "topten/topten.h"
#include "ui/screen_layout.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace round_fixture {

// What the program has done by the time a round can start: settings, tables, the walls and
// floor, the screen furniture; every counter of a game at rest.
inline void StartGame(std::uint32_t startMs = 12u * 3600 * 1000, int cellSize = 21) {
    const std::string size = std::to_string(cellSize);
    StartGameScreen({"/hq", size, "/lq", size, "/nointro"}, startMs);
    DrawStatisticsBaseLine();
}

// The rules of a round played at Normal against an empty table.
inline constexpr ScoringRules NormalRules{.difficulty = DifficultyLevel::Normal, .bestScore = 0};

// A board as text, bottom-aligned: the last string is row 21. '.' is Empty, a digit d a block
// drawn in Colors[d] (0 white for a level's blocks, 1..7 the pieces' colours).
using Board = std::vector<std::string>;

inline char BoardCell(const Board& board, int column, int row) {
    const int index = row - (22 - static_cast<int>(board.size()));
    if (index < 0) {
        return '.';
    }
    const std::string& line = board[static_cast<std::size_t>(index)];
    return static_cast<std::size_t>(column) < line.size() ? line[static_cast<std::size_t>(column)]
                                                          : '.';
}

// Writes the board into Well and draws its blocks; StackTop becomes its topmost row.
inline void LayOut(const Board& board) {
    playfield.StackTop = 22;
    for (int row = 21; row >= 0; --row) {
        for (int column = 0; column <= 9; ++column) {
            const char c = BoardCell(board, column, row);
            Cell(column, row) = c == '.' ? CellState::Empty : CellState::Settled;
            if (c != '.') {
                DrawCell(Colors[c - '0'], column, row);
                playfield.StackTop = static_cast<std::uint8_t>(row);
            }
        }
    }
}

inline std::vector<std::string> WellTextOf(const Board& board) {
    std::vector<std::string> rows;
    for (int row = 0; row <= 21; ++row) {
        std::string line;
        for (int column = 0; column <= 9; ++column) {
            line += BoardCell(board, column, row) == '.' ? '.' : '#';
        }
        rows.push_back(line);
    }
    return rows;
}

// A copy of a screen rectangle, corners included.
struct Picture {
    int left = 0, top = 0, right = -1, bottom = -1;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>((y - top) * (right - left + 1) + (x - left))];
    }
    bool operator==(const Picture&) const = default;
};

inline Picture Grab(int left, int top, int right, int bottom) {
    Picture p{left, top, right, bottom, {}};
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            p.pixels.push_back(Screen[y][x]);
        }
    }
    return p;
}

// The part of a larger picture that covers the same rectangle as `like`.
inline Picture Crop(const Picture& whole, const Picture& like) {
    Picture p{like.left, like.top, like.right, like.bottom, {}};
    for (int y = like.top; y <= like.bottom; ++y) {
        for (int x = like.left; x <= like.right; ++x) {
            p.pixels.push_back(whole.at(x, y));
        }
    }
    return p;
}

// The well with its frame.
inline Picture GrabWell() {
    return Grab(geometry.FieldLeft - 2, 0, geometry.FieldLeft + geometry.FieldWidth + 2,
                geometry.FieldHeight + 2);
}

inline std::vector<std::uint8_t> WellBytes() {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&playfield.Well[0][0]);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof playfield.Well);
}

// Keys and snapshots for a round played in this process: dump:NAME events of the script call
// the writer below, which keeps what the test wants to look at.
struct Moment {
    std::string name;
    std::uint64_t ms;
    std::vector<std::string> well;
    PieceCell cells[5];
    PieceType current, next;
    std::uint16_t score, lines;
    std::uint8_t stackTop;
    RGB6 background;
    Picture screen;
};

inline std::vector<Moment>& Moments() {
    static std::vector<Moment> moments;
    return moments;
}

// Palette entry 0 at each "~palette" event: sampling that every millisecond is cheap.
struct PaletteSample {
    std::uint64_t ms;
    RGB6 background;
};

inline std::vector<PaletteSample>& PaletteSamples() {
    static std::vector<PaletteSample> samples;
    return samples;
}

inline void KeepMoment(const std::string& name) {
    if (name == "~palette") {
        PaletteSamples().push_back(PaletteSample{SimElapsedMs(), Palette[0]});
        return;
    }
    Moment m{name,
             SimElapsedMs(),
             PlayfieldRows(),
             {},
             playfield.CurrentPiece,
             game.NextPiece,
             game.Score,
             game.LinesDone,
             playfield.StackTop,
             Palette[0],
             Grab(0, 0, ScreenWidth - 1, ScreenHeight - 1)};
    for (int i = 0; i <= 4; ++i) {
        m.cells[i] = playfield.PieceCells[i];
    }
    Moments().push_back(m);
}

inline const Moment* FindMoment(const std::string& name) {
    for (const Moment& m : Moments()) {
        if (m.name == name) {
            return &m;
        }
    }
    return nullptr;
}

// While it lives, the script's dump: events are kept here; then other tests' dumps are theirs.
struct [[nodiscard]] ScriptedKeys {
    ScriptedKeys() = default;
    ScriptedKeys(const ScriptedKeys&) = delete;
    ScriptedKeys& operator=(const ScriptedKeys&) = delete;
    ~ScriptedKeys() { SetSimDumpWriter(nullptr); }
};

// Restarts the clock at 0 with the script's events pending; the screen and the game stay. With
// sampleFrom < sampleTo, palette entry 0 is sampled every millisecond in between.
inline ScriptedKeys Script(const std::string& text, std::uint64_t sampleFrom = 0,
                           std::uint64_t sampleTo = 0, std::uint64_t maxMs = 20u * 60 * 1000) {
    Moments().clear();
    PaletteSamples().clear();
    std::vector<ScriptEvent> events = ParseKeyScript(text);
    for (std::uint64_t ms = sampleFrom; ms < sampleTo; ++ms) {
        events.push_back(ScriptEvent{ms, ScriptAction::Dump, {}, "~palette"});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.dueMs < b.dueMs; });
    SetSimDumpWriter(KeepMoment);
    SimStart(12u * 3600 * 1000, maxMs, std::move(events));
    return {};
}

// Onsets of the speaker tones, in order.
inline std::vector<ToneEvent> Onsets(unsigned hz) {
    std::vector<ToneEvent> found;
    for (const ToneEvent& e : SimToneLog()) {
        if (e.hz == hz) {
            found.push_back(e);
        }
    }
    return found;
}

} // namespace round_fixture
