// Shared fixtures of the tests: a fresh virtual machine, temporary folders, quarri-sim runs.
#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Virtual clock at the given time of day, no script, empty keyboard, graphics opened afresh.
void ResetMachine(std::uint32_t startMs = 12u * 3600 * 1000);
std::uint32_t TimeMs(unsigned h, unsigned m, unsigned s, unsigned hundredths);
// A fresh machine showing the game's screen as start-up draws it for these arguments: options
// read, tables and geometry, an empty well with its walls and floor, the screen furniture.
void StartGameScreen(const std::vector<std::string>& arguments = {},
                     std::uint32_t startMs = 12u * 3600 * 1000);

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

// The 130 bytes of a new TopTen.dat: "Tavik" ten times, 200 at place 10 up to 2000 at place 1.
std::string DefaultTopTenBytes();
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

struct SimRun {
    int status;
    std::string out;
    std::string err;
    nlohmann::json dump; // null when the run wrote none
};

// Runs a command in dir, capturing its output and reading dump.json if it wrote one.
SimRun RunCommand(const std::filesystem::path& dir, std::vector<std::string> argv);

// Runs quarri-sim in dir with the key script (when not empty), writing dump.json there, then
// the given sim options, then "--" and the game arguments.
SimRun RunSim(const std::filesystem::path& dir, const std::string& script,
              const std::vector<std::string>& gameArguments,
              const std::vector<std::string>& simOptions = {});
