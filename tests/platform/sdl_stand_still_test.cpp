// Tests of when the game stands still: away from the player, in a paused replay, or under the
// controls screen.
#include "platform/backend/sdl/private/sdl_stand_still.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs StandsStill over a table of window states, each row pairing a Whereabouts with the answer
// expected for it. Losing the focus or being minimised counts only while the first flag is set; a
// paused replay or the controls screen counts without it.
struct StillCase {
    const char* name;
    Whereabouts where;
    bool still;
};

class StandStill : public testing::TestWithParam<StillCase> {};

TEST_P(StandStill, OnlyWhileAwayAsThePlayerWantsInAPausedReplayOrUnderTheControls) {
    EXPECT_EQ(StandsStill(GetParam().where), GetParam().still);
}

// Rows with four flags leave the fifth, for the controls screen, at its default, so InFront also
// checks that this default does not stop the game.
INSTANTIATE_TEST_SUITE_P(
    Windows, StandStill,
    testing::Values(
        StillCase{"InFront", {true, false, false, false}, false},
        StillCase{"FocusLost", {true, true, false, false}, true},
        StillCase{"Minimised", {true, false, true, false}, true},
        StillCase{"AwayButThePlayerPlaysOn", {false, true, true, false}, false},
        StillCase{"PausedReplayInFront", {true, false, false, true}, true},
        StillCase{"PausedReplayWhateverTheSetting", {false, false, false, true}, true},
        StillCase{"ControlsShownWhateverTheSetting", {false, false, false, false, true}, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
