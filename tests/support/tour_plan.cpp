// The plan of a won built-in tour, worked out on a model well.
#include "tour_plan.h"
#include "playfield/well.h"
#include "tour/tour_file.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct ModelWell {
    bool filled[22][10];

    int Top(int column) const {
        int r = 0;
        while (r <= 21 && !filled[r][column]) {
            ++r;
        }
        return r;
    }

    // The lowest column, the middle ones first on a tie.
    int LowestColumn() const {
        int column = 4;
        for (int c : {4, 3, 5, 2, 6, 1, 7, 0, 8, 9}) {
            if (Top(c) > Top(column)) {
                column = c;
            }
        }
        return column;
    }

    // Drops an upright I into the column; the points it earns at Easy and the rows it clears.
    std::pair<std::uint16_t, int> Drop(int column) {
        const int bottom = Top(column) - 1;
        int rowSum = 0;
        std::vector<int> full;
        for (int r = bottom - 3; r <= bottom; ++r) {
            filled[r][column] = true;
            rowSum += r;
            if (std::all_of(std::begin(filled[r]), std::end(filled[r]), [](bool b) { return b; })) {
                full.push_back(r);
            }
        }
        for (int r : full) {
            for (int above = r; above > 0; --above) {
                std::memcpy(filled[above], filled[above - 1], sizeof filled[above]);
            }
            std::fill(std::begin(filled[0]), std::end(filled[0]), false);
        }
        const std::uint16_t points[] = {0, 15, 50, 150, 500};
        // At Easy a landing without rows earns a point only low in the well.
        const std::uint16_t earned = full.empty() ? (rowSum / 4 > 9 ? 1 : 0) : points[full.size()];
        return {earned, static_cast<int>(full.size())};
    }
};

// Hundredths of a second from one piece's keys to the next one's, with sound off: the game
// needs about 10 and 45; the rest is room for a real window's pace.
constexpr int PlainWait = 25;
constexpr int ClearingWait = 80;

} // namespace

std::string TourPlan::SimScript() const {
    std::string script;
    for (const TourDrop& drop : drops) {
        script += "+" + std::to_string(drop.wait) + " ";
        if (drop.firstOfLevel) {
            script += "dump:level" + std::to_string(drop.level) + ".json ";
        }
        for (const std::string& key : drop.keys) {
            script += key + " ";
        }
        script += "\n";
    }
    return script;
}

TourPlan PlanTheBuiltInTourOnEasy(int fromLevel) {
    TourPlan plan;
    for (int level = fromLevel; level <= 7; ++level) {
        std::memset(playfield.Well, 0, sizeof playfield.Well);
        SetWellSentinels();
        LoadLevel("DefaultTour", static_cast<std::uint16_t>(level));
        ModelWell model;
        std::vector<std::string> rows;
        for (int r = 0; r <= 21; ++r) {
            std::string text;
            for (int c = 0; c <= 9; ++c) {
                model.filled[r][c] = Cell(c, r) == CellState::Settled;
                text += model.filled[r][c] ? '#' : '.';
            }
            rows.push_back(text);
        }
        plan.levelRows.push_back(rows);
        const int slowDowns = (255 - tour.LevelRallenty[1]) / 8;
        int lines = 0;
        bool clearedLast = true; // the level's first piece comes after the last one's rows
        while (lines < tour.LevelGoal) {
            const int column = model.LowestColumn();
            if (model.Top(column) - 4 < 6) {
                ADD_FAILURE() << "the plan would pile up to row " << model.Top(column) - 4
                              << " in level " << level;
                return plan;
            }
            TourDrop drop{level,
                          plan.drops.empty() || plan.drops.back().level != level,
                          clearedLast ? ClearingWait : PlainWait,
                          {}};
            for (int c = 4; c != column; c += column < 4 ? -1 : 1) {
                drop.keys.push_back(column < 4 ? "Left" : "Right");
            }
            // After the moves, so that a window taking the keys at its own pace moves the piece
            // while it is still at the top.
            if (drop.firstOfLevel) {
                drop.keys.insert(drop.keys.end(), static_cast<std::size_t>(slowDowns), "CtrlPgUp");
            }
            drop.keys.push_back("PgDn");
            plan.drops.push_back(drop);
            const auto [earned, cleared] = model.Drop(column);
            plan.score = static_cast<std::uint16_t>(plan.score + earned);
            lines += cleared;
            clearedLast = cleared > 0;
        }
    }
    return plan;
}

std::string BuiltInLevelAsTourFile(int level) {
    std::memset(playfield.Well, 0, sizeof playfield.Well);
    SetWellSentinels();
    LoadLevel("DefaultTour", static_cast<std::uint16_t>(level));
    TourRecord record{};
    for (int c = 0; c <= 9; ++c) {
        for (int r = 0; r <= 21; ++r) {
            record.Blocks[22 * c + r] = Cell(c, r) == CellState::Settled ? 1 : 0;
        }
    }
    record.Easy = tour.LevelRallenty[1];
    record.Normal = tour.LevelRallenty[2];
    record.Difficult = tour.LevelRallenty[3];
    record.MinLines = static_cast<std::uint8_t>(tour.LevelGoal);
    record.LastLevel = 1;
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}
