// Tests of the window remembered in quarri's config file: which settings change, their values
// written into the text, and the file replaced whole.
#include "app/window/config_file.h"
#include "app/window/config_update.h"
#include "test_support.h"
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Tables of small cases check two steps on plain values: comparing settings before and after, and
// writing changed values into config text. Both use lists of name and value pairs, so what the
// comparisons are expected to yield has the same form as what the text cases feed in. The
// remaining tests run UpdateConfig on real files in a temporary folder, checking first the string
// it returns, empty on success and otherwise one message, and then what is on disk.
void PrintTo(const ConfigChange& change, std::ostream* out) {
    *out << change.name << " = " << change.value;
}

namespace {

namespace fs = std::filesystem;

// The case's name becomes the end of the test's name, so GoogleTest needs it unique within its
// table and free of blanks and punctuation.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& tested) {
    return tested.param.name;
}

struct LeftCase {
    const char* name;
    // Holds two states of size and full screen: first as the window opened, then as it was left.
    WindowLeft window;
    std::vector<ConfigChange> changes;
};

class WindowLeftAs : public testing::TestWithParam<LeftCase> {};

// The lists are compared in order, so a changed size has to come before a changed full screen.
TEST_P(WindowLeftAs, ChangesOnlyWhatThePlayerChanged) {
    EXPECT_EQ(WindowChanges(GetParam().window), GetParam().changes);
}

// Going from 1024x768 to 1100x825 yields only a scale of "1100x825"; entering full screen at an
// unchanged 640x480 yields only the fullscreen setting.
INSTANTIATE_TEST_SUITE_P(
    Windows, WindowLeftAs,
    testing::Values(
        LeftCase{"AsItOpened", {{{1280, 960}, false}, {{1280, 960}, false}}, {}},
        LeftCase{"Resized", {{{1024, 768}, false}, {{1100, 825}, false}}, {{"scale", "1100x825"}}},
        LeftCase{
            "ToFullScreen", {{{640, 480}, false}, {{640, 480}, true}}, {{"fullscreen", "yes"}}},
        LeftCase{"OutOfFullScreenAndSmaller",
                 {{{2560, 1920}, true}, {{640, 480}, false}},
                 {{"scale", "640x480"}, {"fullscreen", "no"}}}),
    CaseName<LeftCase>);

// The order matters where both lines are missing from a text, since they are appended in the order
// of this list.
const std::vector<ConfigChange> ScaleTwoFullScreen = {{"scale", "2"}, {"fullscreen", "yes"}};

struct TextCase {
    const char* name;
    std::string text;
    std::vector<ConfigChange> changes;
    // The whole text expected, compared byte for byte, so that blanks, tabs and line ends count
    // too.
    std::string written;
};

class ConfigUpdate : public testing::TestWithParam<TextCase> {};

TEST_P(ConfigUpdate, ChangesOnlyTheValuesOfTheSettingsLines) {
    EXPECT_EQ(ConfigTextWith(GetParam().text, GetParam().changes), GetParam().written);
}

// A setting's last line that reads is the one changed: of scale = 1, 4 and x, the 4 becomes 2,
// because x is no scale. If no line reads, the bad one stays and a new line goes at the end. An
// appended line takes the text's CRLF if it has one, else a bare newline. A text ending in a lone
// CR first has that completed to CRLF, yet the new line still ends in a bare newline. In "3\r\r\n"
// the first CR counts as part of the value, which therefore does not read.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConfigUpdate,
    testing::Values(
        TextCase{"CommentsAndOtherLinesKept",
                 "# how large\nscale = fit\n\n# mine\nvolume = 20\nfullscreen = no\n",
                 ScaleTwoFullScreen,
                 "# how large\nscale = 2\n\n# mine\nvolume = 20\nfullscreen = yes\n"},
        TextCase{"BlanksAroundTheValueKept",
                 "  scale\t=  fit \t\n",
                 {{"scale", "12"}},
                 "  scale\t=  12 \t\n"},
        TextCase{"CrlfKept", "scale = 3\r\nvolume = 20\r\nfullscreen = no\r\n", ScaleTwoFullScreen,
                 "scale = 2\r\nvolume = 20\r\nfullscreen = yes\r\n"},
        TextCase{"AMissingLineAppended", "scale = 3\n", ScaleTwoFullScreen,
                 "scale = 2\nfullscreen = yes\n"},
        TextCase{"AppendedWithTheTextsLineEnd",
                 "volume = 20\r\n",
                 {{"fullscreen", "yes"}},
                 "volume = 20\r\nfullscreen = yes\r\n"},
        TextCase{"AppendedAfterALastLineWithoutItsEnd",
                 "volume = 20",
                 {{"fullscreen", "yes"}},
                 "volume = 20\nfullscreen = yes\n"},
        TextCase{"AppendedAfterALastLineEndingInHalfACrlf",
                 "volume = 20\r",
                 {{"fullscreen", "yes"}},
                 "volume = 20\r\nfullscreen = yes\n"},
        TextCase{"AppendedToNothing", "", {{"scale", "2"}}, "scale = 2\n"},
        TextCase{"ABadLineLeftAsItWas", "scale = huge\nfullscreen=\n", ScaleTwoFullScreen,
                 "scale = huge\nfullscreen=\nscale = 2\nfullscreen = yes\n"},
        TextCase{"AValueEndingInACrBeforeTheCrlfDoesNotRead",
                 "scale = 3\r\r\n",
                 {{"scale", "2"}},
                 "scale = 3\r\r\nscale = 2\r\n"},
        TextCase{"TheLastLineThatReadsChanged",
                 "scale = 1\nscale = 4\nscale = x\n",
                 {{"scale", "2"}},
                 "scale = 1\nscale = 2\nscale = x\n"},
        TextCase{
            "ACommentedSettingLeft", "# scale = 3\n", {{"scale", "2"}}, "# scale = 3\nscale = 2\n"},
        TextCase{"NothingToChange", "scale = 3\nrubbish\n", {}, "scale = 3\nrubbish\n"},
        TextCase{"AnEmptyValueSetApartFromItsEquals",
                 "# turns\nkey_rotate =\nkey_drop =\n",
                 {{"key_rotate", "W"}},
                 "# turns\nkey_rotate = W\nkey_drop =\n"},
        TextCase{"AValueEmptied", "key_rotate = W\n", {{"key_rotate", ""}}, "key_rotate = \n"}),
    CaseName<TextCase>);

// What the controls screen changed is written as the key_ and pad_ lines of what differs, and
// nothing else.
struct InputChangeCase {
    const char* name;
    // The settings before are the same in each case, W bound to key_rotate and the rest at
    // defaults, so only the settings after are stored.
    InputSettings after;
    std::vector<ConfigChange> changes;
};

// Whatever is not a key keeps its default, so two results can differ only in their bindings.
InputSettings WithKeys(std::vector<KeyBinding> keys) {
    InputSettings settings;
    settings.keys = std::move(keys);
    return settings;
}

InputSettings WithPad(PadControl control, std::optional<GameKeyId> round) {
    // Starts from the same W binding as the settings before, which leaves the pad control as the
    // only possible difference.
    InputSettings settings = WithKeys({{SDLK_w, KeyRotate}});
    settings.pad.round[control] = round;
    return settings;
}

class InputChanged : public testing::TestWithParam<InputChangeCase> {};

TEST_P(InputChanged, WritesTheLinesOfWhatDiffers) {
    EXPECT_EQ(InputChanges(WithKeys({{SDLK_w, KeyRotate}}), GetParam().after), GetParam().changes);
}

// A changed game key is written with its full list, "W, Keypad 5" and not just the added key,
// because the line's value is replaced as a whole. Removing the last key gives an empty value,
// while a pad control that gives nothing is written as "none".
INSTANTIATE_TEST_SUITE_P(
    Settings, InputChanged,
    testing::Values(InputChangeCase{"Unchanged", WithKeys({{SDLK_w, KeyRotate}}), {}},
                    InputChangeCase{"AKeyAdded",
                                    WithKeys({{SDLK_w, KeyRotate}, {SDLK_KP_5, KeyRotate}}),
                                    {{"key_rotate", "W, Keypad 5"}}},
                    InputChangeCase{"AKeyOfAnotherGameKey",
                                    WithKeys({{SDLK_w, KeyRotate}, {SDLK_e, KeyDrop}}),
                                    {{"key_drop", "E"}}},
                    InputChangeCase{"TheLastKeyRemoved", WithKeys({}), {{"key_rotate", ""}}},
                    InputChangeCase{"APadControl", WithPad(PadX, KeyDrop), {{"pad_x", "drop"}}},
                    InputChangeCase{"APadControlGivingNothing",
                                    WithPad(PadA, std::nullopt),
                                    {{"pad_a", "none"}}}),
    CaseName<InputChangeCase>);

// The file is replaced whole, its permissions kept and nothing left beside it; one that was
// removed meanwhile is written afresh with the defaults.
TEST(UpdateConfigFile, ReplacesTheFileKeepingItsPermissions) {
    TempDir dir;
    const fs::path file = dir / "quarri.cfg";
    WriteBytes(file, "# mine\nscale = 3\n");
    // Mode 0640 is not what a new file gets under the common umask of 022, so a replacement that
    // did not copy the mode would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(UpdateConfig(file, ScaleTwoFullScreen), "");
    EXPECT_EQ(ReadBytes(file), "# mine\nscale = 2\nfullscreen = yes\n");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A count of one means that the config is the only entry; a temporary left behind would make
    // it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    fs::remove(file);
    EXPECT_EQ(UpdateConfig(file, {{"scale", "5"}}), "");
    const ConfigReading reading = ParseConfig(ReadBytes(file));
    EXPECT_TRUE(reading.problems.empty());
    EXPECT_EQ(reading.settings.scale, 5);
    // Comparing with the default text after the same change proves the whole file, where the
    // parsed settings above prove only that it reads and has the new scale.
    EXPECT_EQ(ReadBytes(file), ConfigTextWith(DefaultConfigText(), {{"scale", "5"}}));
}

// A config kept elsewhere and linked in stays so: the link's target takes the change.
TEST(UpdateConfigFile, ThroughALinkWritesItsTarget) {
    TempDir dir;
    // The target sits in a folder of its own, apart from the link.
    const fs::path target = dir / "dotfiles" / "quarri.cfg";
    fs::create_directories(target.parent_path());
    WriteBytes(target, "scale = 3\n");
    const fs::path link = dir / "quarri.cfg";
    fs::create_symlink(target, link);
    EXPECT_EQ(UpdateConfig(link, {{"scale", "2"}}), "");
    // Renaming a new file onto the link's own path would have turned the link into a regular file.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "scale = 2\n");
}

// A config the player may not write (read-only, or another user's) is left as it is, its
// owner, group and mode too, with one line; the suite's root plays the player as nobody.
TEST(UpdateConfigFile, ThatThePlayerMayNotWriteIsLeftAlone) {
    TempDir dir;
    // A folder the player may write, as a config folder is.
    fs::permissions(dir.path(), fs::perms::all);
    const fs::path file = dir / "quarri.cfg";
    WriteBytes(file, "scale = 3\n");
    // Since the folder lets anyone write, renaming a new file over this one would succeed. The
    // refusal must therefore come from regard for the file's own mode.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    // The update runs in a child process because giving up root cannot be undone, and the test
    // process still needs its rights afterwards. The message comes back through the pipe.
    const pid_t player = fork();
    if (player == 0) {
        close(answer[0]);
        // The group has to go first: once the user is changed, the process may no longer change
        // its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(1);
        }
        const std::string said = UpdateConfig(file, {{"scale", "2"}});
        const bool written =
            write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        // Leaves without running the exit handlers and buffer flushes inherited from the test
        // process.
        _exit(written ? 0 : 1);
    }
    // While the parent holds a write end open, the read loop below would never see the end of the
    // data.
    close(answer[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = read(answer[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(answer[0]);
    int status = 0;
    ASSERT_EQ(waitpid(player, &status, 0), player);
    // Status 1 means that the child could not change user or send its message, so the checks below
    // would say nothing about UpdateConfig.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(said, "cannot remember the window in the config file " + file.string() +
                        ": Permission denied");
    EXPECT_EQ(ReadBytes(file), "scale = 3\n");
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // A rename over the file would give the path another inode even if content, mode and owner
    // were the same.
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced by another file";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

// A file that cannot be written or read is one line naming it, and nothing is changed.
TEST(UpdateConfigFile, ThatCannotBeWrittenIsOneLine) {
    TempDir dir;
    WriteBytes(dir / "file", "x");
    // A regular file stands where the parent folder should be, so the system refuses the path
    // itself.
    const fs::path belowAFile = dir / "file" / "quarri.cfg";
    EXPECT_EQ(UpdateConfig(belowAFile, {{"scale", "2"}}),
              "cannot remember the window in the config file " + belowAFile.string() +
                  ": Not a directory");
    fs::create_directories(dir / "folder.cfg");
    EXPECT_EQ(UpdateConfig(dir / "folder.cfg", {{"scale", "2"}}),
              "cannot remember the window in the config file " + (dir / "folder.cfg").string() +
                  ": not a regular file");
    EXPECT_EQ(ReadBytes(dir / "file"), "x");
    // With no changes even this impossible path gives no message.
    EXPECT_EQ(UpdateConfig(belowAFile, {}), "");
}

} // namespace
