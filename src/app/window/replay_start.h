// The moment a replay is shown from, "42000 2x" or "42000 2x paused", as the viewer hands it on
// when the player jumps back: to the program the window starts again in, or to the page started
// afresh.
#pragma once
#include "platform/replay_pace.h"
#include <optional>
#include <string>

// The environment variable that carries it.
constexpr const char* ReplayStartVariable = "QUARRI_REPLAY_START";

std::string ReplayStartText(const ReplayStart& start);
// Nothing for any other text, or a speed the viewer has not.
std::optional<ReplayStart> ReplayStartIn(const std::string& text);
