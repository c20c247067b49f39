// The simulator's JSON dump of the game's state.
#include "app/sim/sim_dump.h"
#include "core/settings.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/errors.h"
#include "platform/file_bytes.h"
#include "platform/graphics.h"
#include "playfield/well.h"
#include "round/round_loop.h"
#include "round/score.h"
#include "shell/main_menu.h"
#include "topten/topten.h"
#include "tour/tour_file.h"
#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>

using nlohmann::json;

// The hours wrap at midnight, and the last milliseconds are cut off, not rounded: 45296789 gives
// 12:34:56.78.
static std::string ClockText(std::uint32_t ms) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", ms / 3600000 % 24, ms / 60000 % 60,
                  ms / 1000 % 60, ms / 10 % 100);
    return text;
}

std::string Latin1ToUtf8(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            // Two bytes are enough, as no input byte is above 0xFF: the top two bits go into the
            // first and the low six into the second, so 0xE9 becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// The dump has always given flags as 0 and 1, which readers of it compare with.
static int Flag(bool set) {
    return set ? 1 : 0;
}

// Gathers the state from the game's globals and the machine. The JSON object sorts its keys by
// name, so the order of the assignments here does not show in the dump.
static json StateJson(const std::string& end, int exitCode) {
    json state;
    state["end"] = end;
    // A run still going has no status yet, so the 0 that WriteRunningDump passes is written as
    // null.
    state["exit_code"] = end == "running" ? json(nullptr) : json(exitCode);
    state["clock"] = ClockText(SimTimeOfDayMs());
    state["elapsed_ms"] = SimElapsedMs();
    state["well"] = PlayfieldRows();
    state["stack_top"] = playfield.StackTop;
    state["score"] = game.Score;
    state["lines_done"] = game.LinesDone;
    state["round_failed"] = Flag(game.RoundFailed);
    state["topped_out"] = Flag(playfield.ToppedOut);
    state["landed"] = Flag(playfield.Landed);
    state["current_piece"] = Number(playfield.CurrentPiece);
    state["next_piece"] = Number(game.NextPiece);
    json cells = json::array();
    // Cells are counted from 1, so element 0 is left out; each goes out as a [column, row] pair.
    for (int i = 1; i <= CellsPerPiece; ++i) {
        cells.push_back({playfield.PieceCells[i].column, playfield.PieceCells[i].row});
    }
    state["piece_cells"] = cells;
    state["difficulty"] = Number(answers.Difficulty);
    state["tour_file"] = Latin1ToUtf8(tour.TourFileName);
    state["tour_level"] = tour.TourLevel;
    state["level_goal"] = tour.LevelGoal;
    state["level_rallenty"] = {tour.LevelRallenty[1], tour.LevelRallenty[2], tour.LevelRallenty[3]};
    state["last_level"] = tour.LastLevel;
    json table = json::array();
    // The table also counts from 1. The names must be turned into UTF-8 first, since the JSON
    // library throws on a string that is not valid UTF-8 when it is written out.
    for (int k = 1; k <= 10; ++k) {
        table.push_back(
            {{"name", Latin1ToUtf8(topTen.TopTenNames[k])}, {"score", topTen.TopTenScores[k]}});
    }
    state["top_ten"] = table;
    state["top_ten_changed"] = Flag(topTen.TopTenChanged);
    state["sound_on"] = Flag(settings.SoundOn);
    state["cell_width"] = settings.CellWidth;
    state["cell_height"] = settings.CellHeight;
    state["panel_rgb"] = {settings.PanelRGB[0], settings.PanelRGB[1], settings.PanelRGB[2]};
    state["only_piece"] = settings.OnlyPiece;
    state["skip_intro"] = Flag(settings.SkipIntro);
    state["small_mode"] = Flag(settings.SmallMode);
    json palette = json::array();
    // The colour parts go out as the palette holds them, without the widening from six bits that
    // the video's pictures get.
    for (const RGB6& entry : Palette) {
        palette.push_back({entry.r, entry.g, entry.b});
    }
    state["palette"] = palette;
    state["keys_left"] = SimKeysLeft();
    return state;
}

void WriteStateDump(const std::string& path, const std::string& end, int exitCode) {
    WholeFileWriter file(path);
    if (file.File() == nullptr) {
        throw RunTimeError(file.MakingFailure(), "write the dump", path, errno);
    }
    const std::string text = StateJson(end, exitCode).dump(2) + "\n";
    // fputs stops at a zero byte, but the JSON text has none, as control characters in strings are
    // escaped. Finish is called only once the text was taken, so a failed write is not finished as
    // a whole dump.
    if (std::fputs(text.c_str(), file.File()) < 0 || !file.Finish()) {
        throw RunTimeError(WriteError, "write the dump", path, errno);
    }
}

void WriteRunningDump(const std::string& path) {
    WriteStateDump(path, "running", 0);
}
