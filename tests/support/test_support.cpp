// Shared fixtures of the tests: a fresh virtual machine, temporary folders, quarri-sim runs.
#include "test_support.h"
#include "core/game_clock.h"
#include "core/settings.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "platform/replay.h"
#include "playfield/well.h"
#include "presentation/title.h"
#include "round/score.h"
#include "shell/entry.h"
#include "shell/main_menu.h"
#include "shell/options.h"
#include "topten/topten.h"
#include "tour/editor_levels.h"
#include "tour/tour_file.h"
#include "ui/screen_layout.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Out-of-memory handling is tested too, so under AddressSanitizer a failed allocation must come
// back as a failure instead of stopping the run.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

void OpenGraphics() {
    int driver = 0;
    int mode = 0;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
}

void ResetMachine(std::uint32_t startMs) {
    StopReplay();
    SimStart(startMs, 1000ull * 3600 * 24 * 10, {});
    OpenGraphics();
}

void ResetGameState() {
    // Each global goes back to a value-initialised struct, so a new global that holds game state
    // needs its own line here, or its value carries over from one test to the next.
    gameClock = {};
    playfield = {};
    game = {};
    topTen = {};
    tour = {};
    editor = {};
    answers = {};
    IntroAborted = false;
}

void StartGameScreen(const std::vector<std::string>& arguments, std::uint32_t startMs) {
    // The order matters: the machine opens the graphics that the last two calls draw on, and
    // ReadOptions takes no parameters, so the arguments have to be set before it runs.
    ResetMachine(startMs);
    SetSimDumpWriter(nullptr);
    SetArguments(arguments);
    UseSettings(ReadOptions());
    ResetGameState();
    StartGraphics();
    DrawScreenLayout();
}

std::uint32_t TimeMs(unsigned h, unsigned m, unsigned s, unsigned hundredths) {
    // For example, 12:00:08.20 is 43,208 seconds, giving 43,208,000 + 200 = 43,208,200 ms.
    return ((h * 60 + m) * 60 + s) * 1000 + hundredths * 10;
}

TempDir::TempDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarri-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so afterwards the pattern holds the real folder
    // name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
    // The working folder belongs to the whole process. Tests can then use bare names such as
    // "TopTen.dat", but two of these objects alive at once must end in reverse order.
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    // The error_code overloads report a failure here instead of throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    // A test may have taken rights away from the folder; without them its entries could not be
    // deleted. Only the folder itself is changed, not those below it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TopTenRecordBytes(const std::string& name, std::uint16_t score, char padding,
                              int length) {
    // 13 bytes: the length at 0, the name at 1 to 10, the score at 11 and 12.
    std::string record(13, padding);
    // The length byte may disagree with the name bytes: a given 200 is stored as it is, and a
    // 12-letter name without a given length stores 12 although only ten letters follow.
    record[0] = static_cast<char>(length < 0 ? static_cast<int>(name.size()) : length);
    // As many bytes are replaced as are put in, so the record stays 13 long and the rest of the
    // field keeps its padding.
    record.replace(1, std::min<std::size_t>(name.size(), 10), name.substr(0, 10));
    // A score of 509 is 0x01FD, stored as FD 01.
    record[11] = static_cast<char>(score & 0xFF);
    record[12] = static_cast<char>(score >> 8);
    return record;
}

std::string DefaultTopTenBytes() {
    std::string bytes;
    // The file starts with place 10, so the scores rise from 200 to 2000.
    for (int k = 1; k <= 10; ++k) {
        bytes += TopTenRecordBytes("Tavik", static_cast<std::uint16_t>(200 * k));
    }
    return bytes;
}

std::string TopTenOfZeros() {
    std::string bytes;
    for (int k = 1; k <= 10; ++k) {
        bytes += TopTenRecordBytes("Nobody", 0);
    }
    return bytes;
}

std::string FourRowLevel() {
    return TourRecordBytes(
        [](int column, int row) {
            // Each true becomes a board byte of 1: nine cells in each of rows 18 to 21, and the
            // single block at column 0 of row 17.
            return static_cast<std::uint8_t>((row >= 18 && column != 4) ||
                                             (row == 17 && column == 0));
        },
        255, 255, 255, 100, 0);
}

std::string EntryScript() {
    return "Down Enter Enter +100 PgDn +100 q +500 text:ZED Enter";
}

std::string EntryThenExitScript() {
    return EntryScript() + " +100 Up Enter";
}

std::string NameAfterWaitingKeysScript() {
    std::string script = "Down Enter Enter +100 PgDn +100 q";
    for (int repeat = 0; repeat < 501; ++repeat) {
        script += " PgDn";
    }
    return script + " +500 Up PgDn text:ab Right Backspace text:c Enter +100 Up Enter";
}

std::string NewTourScript() {
    return "Up Up Enter Enter Enter text:1 Enter text:50 Enter text:40 Enter text:30 Enter "
           "text:TOUR Enter";
}

std::string NewTour() {
    // With no cells listed, the value 1 that follows goes nowhere and the board is all zeros.
    return TourRecordBytes({}, 1, 50, 40, 30, 1, 1);
}

std::string TwoLevelTour() {
    // One block in a different bottom corner, and different delays and goals, tell the levels
    // apart; only the second carries the last-level mark.
    return TourRecordBytes({{0, 21}}, 1, 10, 20, 30, 5, 0) +
           TourRecordBytes({{9, 21}}, 1, 11, 21, 31, 6, 1);
}

std::string TourRecordBytes(const std::function<std::uint8_t(int column, int row)>& board,
                            std::uint8_t easy, std::uint8_t normal, std::uint8_t difficult,
                            std::uint8_t lines, std::uint8_t last) {
    std::string record(225, '\0');
    for (int column = 0; column <= 9; ++column) {
        for (int row = 0; row <= 21; ++row) {
            // Column 4, row 21 lands at 22 * 4 + 21 = 109; the last cell, column 9, row 21, at
            // 219, just before the five settings.
            record[static_cast<std::size_t>(22 * column + row)] =
                static_cast<char>(board(column, row));
        }
    }
    record[220] = static_cast<char>(easy);
    record[221] = static_cast<char>(normal);
    record[222] = static_cast<char>(difficult);
    record[223] = static_cast<char>(lines);
    record[224] = static_cast<char>(last);
    return record;
}

std::string TourRecordBytes(const std::vector<std::pair<int, int>>& blocks, std::uint8_t value,
                            std::uint8_t easy, std::uint8_t normal, std::uint8_t difficult,
                            std::uint8_t lines, std::uint8_t last) {
    std::uint8_t board[10][22] = {};
    for (auto [column, row] : blocks) {
        // Cells must lie in columns 0 to 9 and rows 0 to 21; a cell listed twice is simply set
        // again.
        board[column][row] = value;
    }
    return TourRecordBytes([&board](int column, int row) { return board[column][row]; }, easy,
                           normal, difficult, lines, last);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    // The condition is asked before the clock is looked at, so it gets one try even with a zero
    // timeout, and one more after the last sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(interval);
    }
    return true;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    // The iterator would throw on a folder that does not exist.
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Past the limit a write fails with EFBIG when SIGXFSZ is ignored, as on a full disk; otherwise
// the signal kills the process in the middle of that write.
static void LimitFileSize(const FileSizeLimit& limit) {
    if (limit.bytes == 0) {
        return;
    }
    // Both the soft and the hard limit are set, and they stay in force across execv.
    const rlimit size{limit.bytes, limit.bytes};
    // The default action of SIGXFSZ also dumps core; a zero limit keeps that file out of the
    // test's folder.
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0 || setrlimit(RLIMIT_CORE, &noCore) != 0) {
        _exit(127);
    }
    // Ignored and default signal actions survive execv, so the choice made here reaches the
    // program that is started.
    std::signal(SIGXFSZ, limit.killed ? SIG_DFL : SIG_IGN);
}

std::vector<char*> ArgvOf(std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (std::string& a : argv) {
        // The pointers lead into the caller's strings, which must stay alive and unchanged while
        // the result is used.
        pointers.push_back(a.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

int StatusOf(int wstatus) {
    // A process killed by signal 9 gives 137.
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            // A read may return only part of the data, so pieces are gathered until the end. An
            // interrupted read is tried again; another error ends the loop with the text so far.
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return text;
        }
    }
}

SimRun RunCommand(const std::filesystem::path& dir, std::vector<std::string> args,
                  const FileSizeLimit& limit) {
    // A dump left by an earlier run in the same folder would otherwise be taken for this run's.
    std::filesystem::remove(dir / "dump.json");
    pid_t child = fork();
    if (child == 0) {
        const std::vector<char*> argv = ArgvOf(args);
        // Both files are opened before chdir, so a relative dir still means the same folder as in
        // the parent.
        int out = open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(dir.c_str()) != 0 || out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
            _exit(127);
        }
        // Set in the child only, so the test process keeps its own limits. The redirected output
        // files count against the limit too.
        LimitFileSize(limit);
        execv(argv[0], argv.data());
        // Reached only when execv fails; 127 is also the status of a failed set-up above.
        _exit(127);
    }
    int wstatus = 0;
    // The output goes to files, not pipes, so the child cannot block on a full pipe while the
    // parent waits here before reading.
    waitpid(child, &wstatus, 0);
    SimRun run;
    run.status = StatusOf(wstatus);
    run.out = ReadBytes(dir / "stdout.txt");
    run.err = ReadBytes(dir / "stderr.txt");
    // Removed so that a listing of the folder does not show the capture files.
    std::filesystem::remove(dir / "stdout.txt");
    std::filesystem::remove(dir / "stderr.txt");
    if (std::filesystem::exists(dir / "dump.json")) {
        run.dump = nlohmann::json::parse(ReadBytes(dir / "dump.json"));
    }
    return run;
}

SimRun RunSim(const std::filesystem::path& dir, const std::string& script,
              const std::vector<std::string>& gameArguments,
              const std::vector<std::string>& simOptions) {
    std::vector<std::string> args = {QUARRI_SIM_PATH, "--dump", "dump.json"};
    if (!script.empty()) {
        // The script stays in the folder after the run. Its bare name works on the command line
        // because the child changes into dir first.
        WriteBytes(dir / "keys.txt", script);
        args.insert(args.end(), {"--keys", "keys.txt"});
    }
    args.insert(args.end(), simOptions.begin(), simOptions.end());
    // With an empty script, "--screenshot start.png" and "/nointro", the arguments become: --dump
    // dump.json --screenshot start.png -- /nointro.
    args.push_back("--");
    args.insert(args.end(), gameArguments.begin(), gameArguments.end());
    return RunCommand(dir, std::move(args));
}
