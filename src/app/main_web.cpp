// main() of the web page: the game's folder kept in the browser, then the game on the canvas.
#include "platform/backend/web/web_page.h"
#include "platform/errors.h"
#include "shell/entry.h"
#include "topten/topten.h"
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The table as last written by KeepNewEntries.
TopTen kept;

bool SameTable(const TopTen& a, const TopTen& b) {
    return std::equal(std::begin(a.TopTenNames), std::end(a.TopTenNames),
                      std::begin(b.TopTenNames)) &&
           std::equal(std::begin(a.TopTenScores), std::end(a.TopTenScores),
                      std::begin(b.TopTenScores));
}

// A page is closed or reloaded with no word to the game, so a new entry is written as soon as
// the game waits for the player, not only at the end of the run as in the window.
void KeepNewEntries() {
    if (topTen.TopTenChanged && !SameTable(topTen, kept)) {
        SaveTopTen();
        kept = topTen;
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        EnterGameFolder();
    } catch (const RunTimeError& error) {
        ReportFailure(DescribeRunTimeError(error));
        ShowProgramEnded(error.code);
        return error.code;
    }
    SetKeyWaitHook(KeepNewEntries);
    const int status = RunAndReport(std::vector<std::string>(argv + 1, argv + argc));
    ShowProgramEnded(status);
    return status;
}
