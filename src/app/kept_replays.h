// The replays that the window and the page keep of every run: the last run's, and each top-ten
// entry's.
#pragma once
#include <string>
#include <vector>

// From now on the run is recorded and kept in `lastFile` and in the file of each entry it makes
// (app/window/replay_files.h) in the current folder: as it goes, at least once a second of it and
// as soon as an entry is made, and whole at every end of it.
void KeepEveryReplayOfTheRun(std::string lastFile, const std::vector<std::string>& gameArguments);
