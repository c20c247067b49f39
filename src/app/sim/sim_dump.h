// The simulator's JSON dump of the game's state.
#pragma once
#include <string>

// Names are bytes of the machine's character set; JSON wants UTF-8, so each byte is taken as
// Latin-1.
std::string Latin1ToUtf8(const std::string& bytes);

// end: "exit", "idle", "max-time", "stuck", or "running" for a snapshot taken mid-run.
void WriteStateDump(const std::string& path, const std::string& end, int exitCode);
// The snapshot form, for the dump: events of a key script.
void WriteRunningDump(const std::string& path);
