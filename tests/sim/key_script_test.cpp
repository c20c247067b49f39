// The simulator's key script: every kind of token, comments, timing, and what it refuses.
#include "platform/backend/sim/key_script.h"
#include <gtest/gtest.h>

namespace {

using Codes = std::vector<std::uint8_t>;

// A single token and the bytes a program reads for it, one or two of them.
struct KeyCase {
    std::string token;
    Codes codes;
};

class KeyTokenTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTokenTest, GivesTheBiosCodes) {
    std::vector<ScriptEvent> events = ParseKeyScript(GetParam().token);
    // Fatal on purpose: the lines below index the first event, which must exist.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, ScriptAction::Key);
    // A two-byte key stays one event: Up holds 0 and 72 together, not two keys of one byte.
    EXPECT_EQ(events[0].codes, GetParam().codes);
    EXPECT_EQ(events[0].dueMs, 0u);
}

// Keys without a character give 0 and then a scan code. Hash and Plus have names because a bare #
// opens a comment and a bare + is a wait without its number.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyTokenTest,
    ::testing::Values(KeyCase{"a", {'a'}}, KeyCase{"Q", {'Q'}}, KeyCase{"7", {'7'}},
                      KeyCase{"~", {'~'}}, KeyCase{"Enter", {13}}, KeyCase{"Esc", {27}},
                      KeyCase{"Space", {32}}, KeyCase{"Backspace", {8}}, KeyCase{"Tab", {9}},
                      KeyCase{"Hash", {'#'}}, KeyCase{"Plus", {'+'}}, KeyCase{"Up", {0, 72}},
                      KeyCase{"Down", {0, 80}}, KeyCase{"Left", {0, 75}}, KeyCase{"Right", {0, 77}},
                      KeyCase{"PgUp", {0, 73}}, KeyCase{"PgDn", {0, 81}}, KeyCase{"Home", {0, 71}},
                      KeyCase{"End", {0, 79}}, KeyCase{"Ins", {0, 82}}, KeyCase{"Del", {0, 83}},
                      KeyCase{"F1", {0, 59}}, KeyCase{"F10", {0, 68}},
                      KeyCase{"CtrlPgUp", {0, 132}}, KeyCase{"AltF10", {0, 113}},
                      KeyCase{"code:0", {0}}, KeyCase{"code:255", {255}}));

TEST(KeyScript, TimingCommentsAndSnapshots) {
    // Waits count hundredths of a second and add up across lines: +50 puts a and b at 500 ms, +10
    // +5 adds 150 for 650, and +0 leaves Esc at that moment too. A text gives one event per
    // letter, all due together.
    std::vector<ScriptEvent> e = ParseKeyScript("# a whole line of comment\n"
                                                "Enter +50 text:ab # typed together\n"
                                                "  +10 +5 shot:one.png\tdump:s.json\n"
                                                "+0 Esc\n");
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].codes, Codes{13});
    EXPECT_EQ(e[0].dueMs, 0u);
    EXPECT_EQ(e[1].codes, Codes{'a'});
    EXPECT_EQ(e[2].codes, Codes{'b'});
    EXPECT_EQ(e[1].dueMs, 500u);
    EXPECT_EQ(e[2].dueMs, 500u);
    EXPECT_EQ(e[3].action, ScriptAction::Shot);
    EXPECT_EQ(e[3].path, "one.png");
    EXPECT_EQ(e[3].dueMs, 650u);
    EXPECT_EQ(e[4].action, ScriptAction::Dump);
    EXPECT_EQ(e[4].path, "s.json");
    EXPECT_EQ(e[4].dueMs, 650u);
    EXPECT_EQ(e[5].dueMs, 650u);
}

TEST(KeyScript, EmptyAndCommentOnlyScriptsHaveNoEvents) {
    EXPECT_TRUE(ParseKeyScript("").empty());
    // The Enter stands behind a # and must not become a key.
    EXPECT_TRUE(ParseKeyScript("   \n# Enter\n\t\n").empty());
}

class BadTokenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(BadTokenTest, IsRefusedNamingItsLine) {
    try {
        ParseKeyScript("Enter\n" + GetParam() + "\n");
        // FAIL returns from the test instead of throwing, so the handler below does not see it.
        FAIL() << "accepted " << GetParam();
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}

// Names are matched by case, codes stop at 255, and each prefix needs something after its colon.
// The last two are a control byte and a letter of two UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(Table, BadTokenTest,
                         ::testing::Values("+", "+x", "+-5", "enter", "F11", "code:256",
                                           "code:", "code:-1", "text:", "shot:", "dump:", "Bogus",
                                           "\x01", "\xC3\xA9"));

} // namespace
