// Pictures of the screen for the tests: copies taken in this process, comparisons that name the
// pixels that differ, snapshots taken by a key script, and quarri-sim's screenshots read back.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// One colour number a pixel, row by row, as Screen holds them.
using Picture = std::vector<std::uint8_t>;

// A copy of the screen, so that a test can draw what it expects and compare afterwards.
Picture TakePicture();
// Puts a copy back, so that an expected picture can be drawn without disturbing the game's.
void ShowPicture(const Picture& picture);
// Pictures index row by row; this keeps the arithmetic out of the tests.
int PixelAt(const Picture& picture, int x, int y);
// What `draw` makes of `base`, with the screen and the drawing state put back afterwards, so
// that a test can draw what it expects in the middle of the game's own drawing.
Picture DrawnOn(const Picture& base, const std::function<void()>& draw);

// A rectangle of the screen, its right and bottom edges included.
struct ScreenArea {
    int left, top, right, bottom;
};

// Whether two pictures agree; a failure counts the differing pixels and names the first few, so
// that it shows where the drawing went wrong.
::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual);
// The same inside an area only, for drawings whose surroundings are not the point.
::testing::AssertionResult SameArea(const Picture& expected, const Picture& actual,
                                    const ScreenArea& area);
// The same over the whole screen but for the pixels `skip` says may differ.
::testing::AssertionResult SamePictureExcept(const Picture& expected, const Picture& actual,
                                             const std::function<bool(int x, int y)>& skip);

// The dialog box, frame included.
constexpr ScreenArea DialogArea = {202, 357, 438, 462};
// The game's screen around an empty well with a freshly opened dialog box: these captions, and
// this text in the slot, drawn in its colour.
Picture DialogPicture(const std::string& caption1, const std::string& caption2,
                      const std::string& text, int colour);

// The screens kept by the dump:NAME events of the last PlayKeys script, by NAME.
std::map<std::string, Picture>& Snapshots();
// Queues a key script on a fresh virtual clock for the code under test to read; each of its
// dump:NAME events keeps the screen in Snapshots(), so a test can look at moments in between.
void PlayKeys(const std::string& script, std::uint64_t maxTimeMs = 600000);
// A key script of `count` dump:capture events `step` hundredths apart, to catch moving drawings.
std::string CaptureScript(int count, int step = 1);

// What a screenshot shows where no colour of the palette matches.
constexpr std::uint8_t NoColour = 255;
// A screenshot of quarri-sim as RGB bytes, row by row; empty, with a failure, when the file cannot
// be read or is not the size of the screen.
std::vector<std::uint8_t> ReadShotRgb(const std::filesystem::path& file);
// The screenshot as colour numbers, through the palette of the run's dump, so that it compares
// with pictures drawn in this process.
Picture ReadShotColours(const std::filesystem::path& file, const nlohmann::json& palette);
