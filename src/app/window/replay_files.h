// The replays quarri and the page keep in the game's folder: the last run, and the run of each
// top-ten entry.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

extern const char* const LastReplayFile;
// The folder of the entries' replays.
extern const char* const EntryReplayFolder;

// A typed name as a part of a file name: ASCII letters, digits, '-' and '_' are kept, every other
// byte is '_', and an empty name is "_".
std::string SafeFileNamePart(std::string_view name);
// EntryReplayFolder/SSSSS-NAME-YYYYMMDD-HHMMSS.qrp: the score in five digits, the name made safe,
// the local time when the run began.
std::string TopTenReplayFile(unsigned score, std::string_view name, const std::tm& runStart);
// Writes a replay whole (its folder made first); one that cannot be written is one line on
// standard error naming it, and false.
bool KeepReplay(const std::string& file, const std::string& bytes);
