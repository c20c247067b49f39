// Pictures of the screen for the tests: copies, comparisons, snapshots and screenshots.
#include "screen_pictures.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "test_support.h"
#include "ui/dialog_box.h"
#include "ui/screen_layout.h"
#include <cstring>
#include <png.h>
#include <sstream>

// Moves the global Screen in and out of plain byte vectors, so that a drawing is judged by
// comparing copies. The public comparisons all go through Compare and differ only in the area and
// the skip test they hand it. DrawnOn and DialogPicture make expected pictures by drawing on the
// live screen; DrawnOn puts the screen back, while DialogPicture starts the machine afresh.
// PlayKeys must run before the code under test, as it installs KeepScreen, which fills Snapshots.
// Screenshots pass through ReadShotRgb and ReadShotColours to become the same kind of picture.
Picture TakePicture() {
    return Picture(&Screen[0][0], &Screen[0][0] + sizeof Screen);
}

// Copies sizeof Screen bytes without checking the picture's size, so it must hold a whole screen,
// not the empty result of a failed read.
void ShowPicture(const Picture& picture) {
    std::memcpy(Screen, picture.data(), sizeof Screen);
}

int PixelAt(const Picture& picture, int x, int y) {
    return picture[static_cast<std::size_t>(y * ScreenWidth + x)];
}

Picture DrawnOn(const Picture& base, const std::function<void()>& draw) {
    const Picture now = TakePicture();
    // Drawing is kept apart from the pixels, so what draw sets there would otherwise carry over
    // into the game's next drawing.
    const DrawingState drawing = Drawing;
    ShowPicture(base);
    draw();
    const Picture drawn = TakePicture();
    ShowPicture(now);
    Drawing = drawing;
    return drawn;
}

namespace {

::testing::AssertionResult Compare(const Picture& expected, const Picture& actual,
                                   const ScreenArea& area,
                                   const std::function<bool(int, int)>& skip) {
    // PixelAt checks no bounds, so sizes are settled first; the empty picture of an unreadable
    // screenshot ends here as a failed assertion.
    if (expected.size() != sizeof Screen || actual.size() != sizeof Screen) {
        return ::testing::AssertionFailure() << "pictures of " << expected.size() << " and "
                                             << actual.size() << " pixels, not the whole screen";
    }
    std::ostringstream wrong;
    int count = 0;
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            const int e = PixelAt(expected, x, y), a = PixelAt(actual, x, y);
            // The order matters: skip is asked only about differing pixels, and only those it
            // refuses are counted. With ten such pixels the message says 10 and lists six.
            if (e != a && !skip(x, y) && ++count <= 6) {
                wrong << " (" << x << ", " << y << ") is " << a << " not " << e << ";";
            }
        }
    }
    if (count == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << count << " pixels differ:" << wrong.str();
}

constexpr ScreenArea WholeScreen = {0, 0, ScreenWidth - 1, ScreenHeight - 1};

bool SkipNone(int, int) {
    return false;
}

void KeepScreen(const std::string& name) {
    Snapshots()[name] = TakePicture();
}

} // namespace

::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual) {
    return Compare(expected, actual, WholeScreen, SkipNone);
}

::testing::AssertionResult SameArea(const Picture& expected, const Picture& actual,
                                    const ScreenArea& area) {
    return Compare(expected, actual, area, SkipNone);
}

::testing::AssertionResult SamePictureExcept(const Picture& expected, const Picture& actual,
                                             const std::function<bool(int x, int y)>& skip) {
    return Compare(expected, actual, WholeScreen, skip);
}

std::map<std::string, Picture>& Snapshots() {
    // The reference handed out is to this one map, so the next PlayKeys empties it under a caller
    // who kept it.
    static std::map<std::string, Picture> snapshots;
    return snapshots;
}

void PlayKeys(const std::string& script, std::uint64_t maxTimeMs) {
    Snapshots().clear();
    SimStart(12u * 3600 * 1000, maxTimeMs, ParseKeyScript(script));
    // StartGameScreen removes the writer and restarts the clock with an empty script, so it has to
    // come before PlayKeys, not after.
    SetSimDumpWriter(KeepScreen);
}

std::string CaptureScript(int count, int step) {
    std::ostringstream script;
    for (int i = 0; i < count; ++i) {
        // A count of 2 and a step of 3 give "+3 dump:capture +3 dump:capture ", so the first
        // capture waits a step too. A writer that files by name, as KeepScreen does, ends with the
        // last one only.
        script << '+' << step << " dump:capture ";
    }
    return script.str();
}

std::vector<std::uint8_t> ReadShotRgb(const std::filesystem::path& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    if (image.width != static_cast<png_uint_32>(ScreenWidth) ||
        image.height != static_cast<png_uint_32>(ScreenHeight)) {
        ADD_FAILURE() << file << " is " << image.width << " x " << image.height
                      << ", not the screen's size";
        // Only this return has to free the image: libpng cleans up by itself when beginning fails
        // and whenever finishing returns.
        png_image_free(&image);
        return {};
    }
    // Must be set before the size is computed, as PNG_IMAGE_SIZE depends on it; libpng converts
    // whatever the file holds to three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "cannot read " << file << ": " << image.message;
        return {};
    }
    return rgb;
}

Picture ReadShotColours(const std::filesystem::path& file, const nlohmann::json& palette) {
    const std::vector<std::uint8_t> rgb = ReadShotRgb(file);
    Picture colours(rgb.size() / 3, NoColour);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // The lowest entry that matches, as two entries may hold the same colour.
        for (int c = 0; c < 16; ++c) {
            const nlohmann::json& entry = palette[static_cast<std::size_t>(c)];
            // Scales 0..63 to 0..255 with the fraction cut off: 63 gives 255, 42 gives 170 and 20
            // gives 80. The match is exact, so a screenshot rounding the last to 81 would leave
            // NoColour.
            if (rgb[3 * i] == entry[0].get<int>() * 255 / 63 &&
                rgb[3 * i + 1] == entry[1].get<int>() * 255 / 63 &&
                rgb[3 * i + 2] == entry[2].get<int>() * 255 / 63) {
                colours[i] = static_cast<std::uint8_t>(c);
                break;
            }
        }
    }
    return colours;
}

Picture DialogPicture(const std::string& caption1, const std::string& caption2,
                      const std::string& text, int colour) {
    // Wipes the running script and the game's state, so a picture of the game's own box has to be
    // taken before this call.
    StartGameScreen();
    DrawStatisticsBaseLine();
    OpenDialogBox(caption1, caption2);
    SetTextStyle(SmallFont, HorizDir, 6);
    SetColor(colour);
    OutTextXY(InputX, InputY, text);
    Picture p = TakePicture();
    CloseDialogBox();
    return p;
}
