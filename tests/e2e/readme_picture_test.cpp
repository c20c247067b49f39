// The README's picture is the game as the simulator draws it today, so that a change to what the
// game shows cannot leave the front page showing the old one.
#include "test_support.h"
#include "x_session.h"
#include <gtest/gtest.h>

namespace {

TEST(ReadmePicture, IsWhatTheGameDrawsFromItsKeys) {
    TempDir dir;
    const std::string keys = std::string(QUARRI_SOURCE_DIR) + "/docs/screenshot-keys.txt";
    const SimRun run = RunCommand(
        dir.path(), {QUARRI_SIM_PATH, "--keys", keys, "--time", "10:15:00.00", "--", "/nointro"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Difference(ReadPng(dir / "game.png"),
                         ReadPng(std::string(QUARRI_SOURCE_DIR) + "/docs/screenshot.png")),
              "")
        << "docs/screenshot.png is not the game's picture: scripts/readme_screenshot.sh draws it "
           "again";
}

} // namespace
