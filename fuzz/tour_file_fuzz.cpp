// Fuzz target: a tour file, as tour play loads a level and as the editor reads and saves it.
//
// The level is played for a few seconds; the editor walks to a level and saves the tour there.
//
// Input: byte 0 the level to load (0 and levels past the end are errors the game must report),
// byte 1 the difficulty (bits 0-1), whether to play the level (bit 2) and the level the editor
// saves at (bits 3-7), byte 2 the StackTop an earlier round left; the rest is the file.
#include "fuzz_support.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/errors.h"
#include "playfield/cell_drawing.h"
#include "playfield/well.h"
#include "round/round_loop.h"
#include "shell/main_menu.h"
#include "tour/editor.h"
#include "tour/editor_levels.h"
#include "tour/tour_file.h"
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr std::size_t HeaderSize = 3;
constexpr std::size_t RecordSize = sizeof(TourRecord);
const char* const TourName = "fuzz.qtl";
const char* const SavedName = "saved.qtl";

// Every kind of move, a chosen next piece, a slow-down and the quit key; spaced out so that a
// landing's discarding of waiting keys does not swallow them all.
const char* const RoundScript = "+30 Left Left +30 PgDn +30 Up +30 Right Right Right PgDn "
                                "+30 Up Up Down Down +30 CtrlPgUp PgDn +30 a +30 PgDn +200 q";

struct Input {
    std::uint16_t level;
    std::uint8_t difficulty;
    bool playRound;
    unsigned saveAt;
    std::uint8_t stackTop;
    const std::uint8_t* file;
    std::size_t fileSize;
};

std::size_t Records(const Input& in) {
    return in.fileSize / RecordSize;
}

const std::uint8_t* RecordAt(const Input& in, std::size_t index) {
    return in.file + index * RecordSize;
}

// The bytes outside the playfield: the walls, the floor and the rows above the well.
std::vector<std::uint8_t> Sentinels() {
    std::vector<std::uint8_t> bytes;
    for (int column = -1; column <= 10; ++column) {
        for (int row = -2; row <= 22; ++row) {
            if (column < 0 || column > 9 || row < 0 || row > 21) {
                bytes.push_back(static_cast<std::uint8_t>(Cell(column, row)));
            }
        }
    }
    return bytes;
}

void PlayLevel(const Input& in) {
    StartGameScreen(RoundScript);
    playfield.StackTop = in.stackTop;
    const std::vector<std::uint8_t> sentinels = Sentinels();
    const bool present = in.level >= 1 && in.level <= Records(in);
    try {
        LoadLevel(TourName, in.level);
    } catch (const RunTimeError&) {
        if (present) {
            Finding("level " + std::to_string(in.level) + " is in the file but did not load");
        }
        return;
    }
    if (!present) {
        Finding("level " + std::to_string(in.level) + " loaded though the file ends before it");
    }
    if (playfield.StackTop > in.stackTop) {
        Finding("a file level raised StackTop");
    }
    if (Sentinels() != sentinels) {
        Finding("loading a level changed the walls or the floor");
    }
    if (!in.playRound) {
        return;
    }
    try {
        RedrawSettled();
        RunRound(tour.LevelRallenty[in.difficulty], tour.LevelGoal,
                 {.difficulty = static_cast<DifficultyLevel>(in.difficulty)});
        ClearWell();
    } catch (const SimStop&) {
    }
    if (Sentinels() != sentinels) {
        Finding("a round on a loaded level changed the walls or the floor");
    }
}

// How many levels the editor takes from the file: up to the one marked last, at most 50; none
// when the file ends first, which must stop the program.
std::size_t LevelsToEdit(const Input& in) {
    const std::size_t available = std::min<std::size_t>(Records(in), EditorLevels);
    for (std::size_t s = 1; s <= available; ++s) {
        if (RecordAt(in, s - 1)[224] == 1) {
            return s;
        }
    }
    return available == EditorLevels ? EditorLevels : 0;
}

void CheckSavedTour(const Input& in, std::size_t savedLevel) {
    const std::string saved = ReadFile(SavedName);
    if (saved.size() != savedLevel * RecordSize) {
        Finding("the editor saved " + std::to_string(saved.size()) + " bytes for " +
                std::to_string(savedLevel) + " levels");
    }
    for (std::size_t s = 1; s <= savedLevel; ++s) {
        std::vector<std::uint8_t> expected(RecordAt(in, s - 1), RecordAt(in, s));
        if (s == savedLevel) {
            // The script toggles the block at column 0, row 21 of the level it saves at.
            expected[21] = static_cast<std::uint8_t>((expected[21] + 1) % 2);
        }
        expected[224] = s == savedLevel ? 1 : 0;
        if (std::memcmp(saved.data() + (s - 1) * RecordSize, expected.data(), RecordSize) != 0) {
            Finding("saved level " + std::to_string(s) + " differs from the level read");
        }
    }
}

void EditTour(const Input& in) {
    const std::size_t levels = LevelsToEdit(in);
    const std::size_t saveAt = levels == 0 ? 1 : 1 + in.saveAt % levels;
    std::string script;
    for (std::size_t s = 1; s < saveAt; ++s) {
        script += "n ";
    }
    script += "Space Enter text:saved Enter Esc";
    StartGameScreen(script);
    std::memset(editor.EditorBoards, 0, sizeof editor.EditorBoards);
    std::memset(editor.EditorParams, 0, sizeof editor.EditorParams);
    tour.TourFileName = TourName;
    std::filesystem::remove(SavedName);
    try {
        TourEditor(1);
    } catch (const RunTimeError&) {
        if (levels != 0) {
            Finding("the editor failed on a tour of " + std::to_string(levels) + " levels");
        }
        return;
    } catch (const SimStop& stop) {
        Finding("the editor did not take the script's keys as meant: " + stop.reason);
    }
    if (levels == 0) {
        Finding("the editor read a tour that ends before its last level");
    }
    if (SimKeysLeft() != 0) {
        Finding("the editor returned before Esc");
    }
    CheckSavedTour(in, saveAt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HeaderSize) {
        return 0;
    }
    const InWorkFolder folder;
    Input in{data[0],
             static_cast<std::uint8_t>(1 + (data[1] & 3) % 3),
             (data[1] & 4) != 0,
             static_cast<unsigned>(data[1] >> 3),
             static_cast<std::uint8_t>(data[2] % 23),
             data + HeaderSize,
             size - HeaderSize};
    WriteFile(TourName, in.file, in.fileSize);
    tour.TourBuffer = TourRecord{};
    tour.LevelRallenty[1] = tour.LevelRallenty[2] = tour.LevelRallenty[3] = 0;
    tour.LevelGoal = 0;
    tour.LastLevel = 0;
    PlayLevel(in);
    EditTour(in);
    return 0;
}
