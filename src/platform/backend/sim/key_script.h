// The simulator's key script: keys and snapshots on one timeline.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

enum class ScriptAction { Key, Shot, Dump };

struct ScriptEvent {
    std::uint64_t dueMs; // from the start of the run
    ScriptAction action;
    std::vector<std::uint8_t> codes; // a key's codes: one, or 0 and a scan code
    std::string path;                // a snapshot's file
};

class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The largest key script read, which keeps a run's memory bounded whatever the file holds.
constexpr std::uintmax_t MaxKeyScriptBytes = 1024 * 1024;

// Throws ScriptError naming the line and the token that cannot be read.
std::vector<ScriptEvent> ParseKeyScript(const std::string& text);
