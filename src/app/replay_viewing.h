// A replay shown to the player, in the window or the page, played to its end.
#pragma once
#include "platform/replay_data.h"
#include <string>

// The status of a replay that the game stopped following, as of a file that is no replay.
constexpr int ReplayProblemStatus = 2;

// Runs the game on the replay that StartPlayback began, to the recorded run's end or the one
// the viewer chose (endedByViewer): the game's status; or, where the game stopped following the
// replay, ReplayProblemStatus and why in `problem`, in the words every program says it with, the
// screen closed first.
int PlayToTheEnd(const ReplayHeader& header, bool (*endedByViewer)(), std::string& problem);
