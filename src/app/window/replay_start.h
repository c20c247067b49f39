// The moment a replay is shown from, as the viewer hands it to the program it starts again in
// when the player jumps back: "42000 2x" or "42000 2x paused".
#pragma once
#include "platform/backend/sdl/sdl_window.h"
#include <optional>
#include <string>

// The environment variable that carries it.
constexpr const char* ReplayStartVariable = "QUARRI_REPLAY_START";

std::string ReplayStartText(const ReplayStart& start);
// Nothing for any other text, or a speed the viewer has not.
std::optional<ReplayStart> ReplayStartIn(const std::string& text);
