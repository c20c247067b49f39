// The dialog box and its line editors: what each key sequence shows and gives, the screen after.
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "screen_pictures.h"
#include "test_support.h"
#include "ui/dialog_box.h"
#include "ui/save_under.h"
#include "ui/screen_layout.h"
#include <gtest/gtest.h>

namespace {

// The game screen around an empty well, as the main menu leaves it.
void StartScreen() {
    StartGameScreen();
    DrawStatisticsBaseLine();
}

// Both corners belong to the area, so loops over it run to right and bottom inclusive: 191 by 29
// pixels.
constexpr ScreenArea SlotInside = {225, 411, 415, 439};

// Counts codes rather than script words, because one word can carry several: Down is two codes, a
// zero and its scan code.
std::size_t CodesIn(const std::string& script) {
    std::size_t codes = 0;
    for (const ScriptEvent& e : ParseKeyScript(script)) {
        codes += e.codes.size();
    }
    return codes;
}

// ---- The panel ----

TEST(DialogBox, PutsBackExactlyWhatWasUnderItAndTouchesNothingElse) {
    StartScreen();
    // A picture in which every misplaced pixel shows, the panel's colours included.
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            // Neighbours in a row differ by 7 or 8 modulo 16 and neighbours in a column by 3, so a
            // restore shifted by one pixel cannot match. Row 0 starts 0, 7, 14, 5.
            Screen[y][x] = static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16);
        }
    }
    const Picture before = TakePicture();
    OpenDialogBox("You're in the TOP TEN", "Enter Your Name");
    const Picture open = TakePicture();
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            // The bounds are inclusive: the outline's own corners, (202, 357) and (438, 462),
            // count as inside.
            const bool inside = x >= 202 && x <= 438 && y >= 357 && y <= 462;
            const std::size_t i = static_cast<std::size_t>(y * ScreenWidth + x);
            if (!inside && open[i] != before[i]) {
                ADD_FAILURE() << "the panel drew outside its area at (" << x << ", " << y << ")";
                // One stray pixel is enough; going on could report a failure for nearly every
                // pixel of the screen.
                return;
            }
        }
    }
    CloseDialogBox();
    EXPECT_TRUE(SamePicture(before, TakePicture()));
    EXPECT_EQ(SaveUnderBytes(), 0u) << "the save-under buffer is given back";
}

TEST(DialogBox, HasItsOutlineFramesSlotAndCaptions) {
    StartScreen();
    OpenDialogBox("Enter file name", "without any extension");
    EXPECT_EQ(GetPixel(202, 357), 13);
    EXPECT_EQ(GetPixel(438, 462), 13);
    EXPECT_EQ(GetPixel(203, 358), 5) << "the panel colour between outline and frame";
    for (int d = 0; d <= 2; ++d) {
        EXPECT_EQ(GetPixel(300, 358 + d), 8) << "the inner frame is three pixels thick";
        EXPECT_EQ(GetPixel(300, 407 + d), 8) << "and so is the slot's";
    }
    // Row 361 is the panel's colour again, which with the loop above pins the frame to exactly
    // rows 358 to 360.
    EXPECT_EQ(GetPixel(300, 361), 5);
    for (int y = SlotInside.top; y <= SlotInside.bottom; ++y) {
        for (int x = SlotInside.left; x <= SlotInside.right; ++x) {
            ASSERT_EQ(GetPixel(x, y), 0)
                << "the slot is empty and black at (" << x << ", " << y << ")";
        }
    }
    // The counted area lies inside the inner frame and above the slot, so the outline, which is
    // also colour 13, adds nothing to the sum.
    int caption = 0;
    for (int y = 362; y <= 400; ++y) {
        for (int x = 210; x <= 430; ++x) {
            caption += GetPixel(x, y) == 13 ? 1 : 0;
        }
    }
    EXPECT_GT(caption, 100) << "both captions in light magenta";
    CloseDialogBox();
}

// ---- The file-name line editor ----

struct NameCase {
    const char* what;
    std::string keys;
    bool escCancels;
    std::string text; // returned and shown
    // 1 when Esc ended the entry. The text typed before it is still returned, as in the "Esc with
    // text" case.
    int cancelled;
};

// GoogleTest finds this overload by argument type and names a failing case with it instead of
// dumping its bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.what;
}

class FileNameEditorTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameEditorTest, ShowsAndGivesTheTypedName) {
    const NameCase& c = GetParam();
    const Picture expected = DialogPicture("Enter file name", "without any extension", c.text, 11);
    StartScreen();
    OpenDialogBox("Enter file name", "without any extension");
    // The keys must be queued before the editor runs, since ReadFileName returns only on an Enter
    // after some text or on an Esc that may cancel.
    PlayKeys(c.keys);
    const TypedName typed = ReadFileName(c.escCancels);
    EXPECT_EQ(typed.text, c.text);
    EXPECT_EQ(typed.cancelled, c.cancelled);
    EXPECT_TRUE(SameArea(expected, TakePicture(), DialogArea));
    CloseDialogBox();
}

// An extended key sends a zero, which is ignored, then its scan code, which counts if it is a
// letter or digit: Up is 72, 'H', while F1 is 59, ';', and is dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, FileNameEditorTest,
    ::testing::Values(
        NameCase{"a ninth character is ignored", "text:abcdefghi Enter", true, "abcdefgh", 0},
        NameCase{"letters and digits of both cases", "text:09AZaz Enter", true, "09AZaz", 0},
        NameCase{"Backspace on an empty text",
                 "Backspace text:ab Backspace Backspace Backspace "
                 "text:c Enter",
                 true, "c", 0},
        NameCase{"Enter on an empty text", "Enter Enter text:Q Enter", true, "Q", 0},
        NameCase{"arrows type their scan codes", "Up Down Left Right Enter", true, "HPKM", 0},
        NameCase{"other extended keys too", "Home Del PgDn F1 Enter", true, "GSQ", 0},
        NameCase{"other characters are ignored",
                 "text:a.b-c_d Space Tab code:200 code:255 code:0 Enter", true, "abcd", 0},
        NameCase{"Esc with text", "text:abc Esc text:def Enter", true, "abc", 1},
        NameCase{"Esc without text", "Esc text:def Enter", true, "", 1},
        NameCase{"Esc is ignored where it cannot cancel", "Esc text:ok Esc Enter", false, "ok",
                 0}));

// What the page takes as a typed name is what the editor gives: one code at a time, then Z to
// end every name, and a ninth character that the editor drops.
TEST(FileNameEditor, GivesJustTheNamesCalledTyped) {
    std::string keys;
    for (int code = 0; code <= 255; ++code) {
        // This condition must match the one in the reading loop, or every later name would be
        // checked against the wrong code.
        if (code != 8 && code != 13) {
            keys += "code:" + std::to_string(code) + " text:Z Enter ";
        }
    }
    StartScreen();
    OpenDialogBox("Enter file name", "without any extension");
    PlayKeys(keys + "text:abcdefghi Enter");
    for (int code = 0; code <= 255; ++code) {
        if (code != 8 && code != 13) {
            // Built with a length, so that code 0 gives a one-character string and not an empty
            // one.
            const std::string name(1, static_cast<char>(code));
            // Code 65 reads back as "AZ" and is a typed name; code 46, a dot, is dropped and
            // leaves "Z". Esc must not cancel here, or code 27 would leave its Z and Enter to the
            // next call.
            EXPECT_EQ(ReadFileName(false).text == name + "Z", IsTypedFileName(name))
                << "code " << code;
        }
    }
    EXPECT_TRUE(IsTypedFileName(ReadFileName(false).text));
    EXPECT_FALSE(IsTypedFileName("abcdefghi"));
    EXPECT_FALSE(IsTypedFileName(""));
    CloseDialogBox();
}

// ---- The number line editor ----

struct NumberCase {
    std::string keys;
    std::string text;
    std::uint16_t value;
    // The last code handled, even one that changed nothing: "1 2 3 4" leaves the text at "123" but
    // key at '4'.
    std::uint8_t key;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.keys;
}

class NumberEditorTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberEditorTest, ShowsTheDigitsAndTheirValue) {
    const NumberCase& c = GetParam();
    const Picture expected =
        DialogPicture("Min. number of lines", "for level 1 ? [1-255]", c.text, 11);
    StartScreen();
    OpenDialogBox("Min. number of lines", "for level 1 ? [1-255]");
    SetTextStyle(SmallFont, HorizDir, 6);
    PlayKeys(c.keys);
    NumberEntry entry;
    // EditNumberKey handles one code per call and entry carries the text between calls, so the
    // loop runs once per code, not once per key.
    for (std::size_t i = CodesIn(c.keys); i > 0; --i) {
        EditNumberKey(entry);
    }
    EXPECT_EQ(entry.text, c.text);
    EXPECT_EQ(entry.key, c.key);
    // With no digits the value is not compared, so the 0 in those table rows promises nothing.
    if (!c.text.empty()) {
        EXPECT_EQ(entry.value, c.value);
    }
    EXPECT_TRUE(SameArea(expected, TakePicture(), DialogArea));
    CloseDialogBox();
}

// The editor limits the length to three digits, not the range: 256 and 999 are accepted although
// the caption says 1-255. Leading zeros stay in the text, so "007" has the value 7.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberEditorTest,
    ::testing::Values(NumberCase{"1 2 3 4", "123", 123, '4'}, NumberCase{"0 0 7", "007", 7, '7'},
                      NumberCase{"9 9 9", "999", 999, '9'}, NumberCase{"Backspace", "", 0, 8},
                      NumberCase{"9 Backspace Backspace 5", "5", 5, '5'},
                      NumberCase{"a Esc Up Space x 4", "4", 4, '4'},
                      NumberCase{"2 5 6 Enter", "256", 256, 13}, NumberCase{"Enter", "", 0, 13}));

} // namespace
