// Shared fixtures of the tests: a fresh virtual machine, temporary folders, quarri-sim runs.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

// The graphics opened as the game opens them: a black screen, the standard palette and the
// default drawing state, whatever the test before left.
void OpenGraphics();

// Virtual clock at the given time of day, no script, empty keyboard, graphics opened afresh.
void ResetMachine(std::uint32_t startMs = 12u * 3600 * 1000);
std::uint32_t TimeMs(unsigned h, unsigned m, unsigned s, unsigned hundredths);
// Every layer's state as the program starts: zero, or the struct's defaults.
void ResetGameState();
// A fresh machine showing the game's screen as start-up draws it for these arguments: options
// read, tables and geometry, an empty well with its walls and floor, the screen furniture.
void StartGameScreen(const std::vector<std::string>& arguments = {},
                     std::uint32_t startMs = 12u * 3600 * 1000);

// Helpers of the programs a test starts: a command line for execv, the status a shell would
// give, and all a descriptor yields until its end.
std::vector<char*> ArgvOf(std::vector<std::string>& argv);
int StatusOf(int wstatus);
std::string ReadAll(int fd);

// A fresh folder that the test works in; the previous working folder is restored and the
// folder removed when it goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// One 13-byte TopTen.dat record: the length byte (the name's own unless given), the name cut to
// ten bytes, `padding` in the name bytes after it, the score low byte first.
std::string TopTenRecordBytes(const std::string& name, std::uint16_t score, char padding = '\0',
                              int length = -1);
// The 130 bytes of a new TopTen.dat: "Tavik" ten times, 200 at place 10 up to 2000 at place 1.
std::string DefaultTopTenBytes();
// Ten entries "Nobody" of 0 points, so that the one point of a single dropped piece enters it.
std::string TopTenOfZeros();
// Unlimited Time at Easy, one piece dropped for a point, quit, and the name ZED typed after the
// lose banner; then, in the second, Exit at about 8 s, the credits running from about 8.2 s.
// Functions, not constants, so that the tables of other files may use them as they start up.
std::string EntryScript();
std::string EntryThenExitScript();
// The same game given up with q and PgDn held: more codes than the lose banner's end throws away,
// so that some still wait when the name box opens. Typed there: Up, PgDn, "ab", Right, Backspace
// and "c", which make the name "ac"; then Exit.
std::string NameAfterWaitingKeysScript();
// A new tour of one empty level saved as TOUR.qtl by the editor, and its bytes; a tour of two
// levels for it to be saved over.
std::string NewTourScript();
std::string NewTour();
std::string TwoLevelTour();

// One 225-byte tour record: the board column by column, 22 bytes a column from the top, then
// the Easy, Normal and Difficult delays, the line goal and the last-level mark.
std::string TourRecordBytes(const std::function<std::uint8_t(int column, int row)>& board,
                            std::uint8_t easy, std::uint8_t normal, std::uint8_t difficult,
                            std::uint8_t lines, std::uint8_t last);
// The same with `value` in the board bytes of these (column, row) cells and 0 in the others.
std::string TourRecordBytes(const std::vector<std::pair<int, int>>& blocks, std::uint8_t value,
                            std::uint8_t easy, std::uint8_t normal, std::uint8_t difficult,
                            std::uint8_t lines, std::uint8_t last);
// One level of a tour file: the bottom four rows full but for column 4, where the first I piece
// falls upright, and a block above them, as only rows cleared under blocks sound the four-row
// tone. The slowest fall, 2.55 s a row, keeps the pieces still while the test looks at them.
std::string FourRowLevel();
std::string ReadBytes(const std::filesystem::path& file);
// Every file and folder below `folder`, relative to it and sorted; none when it does not exist.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

// Asks `condition` every `interval` until it holds; false when it still does not at the timeout.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(20));

struct SimRun {
    int status;
    std::string out;
    std::string err;
    nlohmann::json dump; // null when the run wrote none
};

// How large the files of a run may grow: past `bytes` (0 for no limit) a write fails as on a full
// disk, or, when `killed`, the process is killed in the middle of that write.
struct FileSizeLimit {
    std::uint64_t bytes = 0;
    bool killed = false;
};

// Runs a command in dir, capturing its output and reading dump.json if it wrote one.
SimRun RunCommand(const std::filesystem::path& dir, std::vector<std::string> argv,
                  const FileSizeLimit& limit = {});

// Runs quarri-sim in dir with the key script (when not empty), writing dump.json there, then
// the given sim options, then "--" and the game arguments.
SimRun RunSim(const std::filesystem::path& dir, const std::string& script,
              const std::vector<std::string>& gameArguments,
              const std::vector<std::string>& simOptions = {});
