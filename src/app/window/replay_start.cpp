// The moment a replay is shown from, as the viewer hands it on.
#include "app/window/replay_start.h"
#include "app/window/whole_number.h"
#include <charconv>

// Turns a replay moment into text and reads it back strictly: a missing part, an extra blank or
// any other ending gives nothing instead of a guess.
std::string ReplayStartText(const ReplayStart& start) {
    return std::to_string(start.atMs) + " " + std::to_string(start.speed) + "x" +
           (start.paused ? " paused" : "");
}

std::optional<ReplayStart> ReplayStartIn(const std::string& text) {
    ReplayStart start;
    const char* end = text.data() + text.size();
    const auto [afterMoment, failed] = std::from_chars(text.data(), end, start.atMs);
    const std::string rest(afterMoment, end);
    if (failed != std::errc() || afterMoment == text.data() || rest.size() < 3 || rest[0] != ' ') {
        return std::nullopt;
    }
    // In " 2x paused" the x is at 2, so the one character between blank and x is the speed.
    const std::size_t x = rest.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    const std::optional<int> speed =
        WholeNumberIn(std::string_view(rest).substr(1, x - 1), 1, FastestReplay);
    const std::string after = rest.substr(x + 1);
    // A power of two shares no bit with the number below it: 4 & 3 is 0, but 6 & 5 is 4 and is
    // refused.
    if (!speed || (*speed & (*speed - 1)) != 0 || (!after.empty() && after != " paused")) {
        return std::nullopt;
    }
    start.speed = *speed;
    start.paused = !after.empty();
    return start;
}
