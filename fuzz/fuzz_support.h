// What every fuzz target shares: a private work folder, a fresh game screen, and findings.
#pragma once
#include "platform/backend/sim/key_script.h"
#include <cstddef>
#include <cstdint>
#include <string>

// While it lives, the current folder is a temporary one of this process, so the files the game
// reads and writes stay there; libFuzzer's own relative paths need the old one back afterwards.
// The folder goes when the process ends.
class InWorkFolder {
  public:
    InWorkFolder();
    ~InWorkFolder();
    InWorkFolder(const InWorkFolder&) = delete;
    InWorkFolder& operator=(const InWorkFolder&) = delete;

  private:
    int previous_;
};

// The machine and the game as they are when the main menu first shows, minus the title and the
// top-ten list: settings at their defaults, tables, geometry, walls and floor, the screen
// furniture, every counter of a game at rest. The clock starts at noon with the script pending.
void StartGameScreen(const std::string& script, std::uint64_t maxTimeMs = 60'000);

// The game's settings back at program start, before any option is read.
void ResetSettings();

// Ends the run as a crash that libFuzzer keeps, with a line saying what went wrong.
[[noreturn]] void Finding(const std::string& what);

void WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string ReadFile(const std::string& name);
