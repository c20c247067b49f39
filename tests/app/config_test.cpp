// Tests of quarri's config file and folders: the reading of the text, the file on disk, the XDG
// folders and the data folder.
#include "app/window/config.h"
#include "app/window/config_file.h"
#include "app/window/folders.h"
#include "platform/process.h"
#include "shell/options.h"
#include "test_support.h"
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sys/stat.h>

// GoogleTest finds this through the namespace of ConfigProblem, so it must stay outside the
// unnamed namespace below. With it, a failed comparison of problem lists prints each one as line
// and text instead of raw bytes.
void PrintTo(const ConfigProblem& problem, std::ostream* out) {
    *out << problem.line << ": " << problem.what;
}

namespace {

namespace fs = std::filesystem;

// Serves every case struct that has a name field. GoogleTest wants these names unique within a
// suite and made of letters, digits and underscores, which is why the cases are named in one word.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& tested) {
    return tested.param.name;
}

// Starts from the defaults, so a case states only what its text changes and everything else is
// checked to have stayed put. It takes a plain function pointer, so the lambdas passed in cannot
// capture anything.
ConfigSettings With(void (*change)(ConfigSettings&)) {
    ConfigSettings settings;
    change(settings);
    return settings;
}

// The end of the message for an unknown setting, compared word for word. A setting added to that
// message has to be added here too, in the same order.
const char* const Names =
    "(the settings are scale, fullscreen, scaling, volume, intro, sound, "
    "slow_machine, panel_colour, pause_on_focus_loss and those of the keys and the "
    "gamepad)";

// Stops just before the offending value; each case appends that value in its quotes.
const char* const ScaleWrong =
    "scale must be fit, a whole number from 1 to 16 or a size from 640x480 to 10240x7680, not ";

// One config text with the whole result expected from it: the complete settings, not only the
// changed ones, and the problems in the order of their lines, counted from 1.
struct TextCase {
    const char* name;
    std::string text;
    ConfigSettings settings;
    std::vector<ConfigProblem> problems;
};

class ConfigText : public testing::TestWithParam<TextCase> {};

// Both checks are EXPECT, so a case whose problems differ still tells whether its settings were
// right.
TEST_P(ConfigText, GivesTheSettingsAndOneProblemForEachLineThatDoesNotRead) {
    const TextCase& c = GetParam();
    const ConfigReading reading = ParseConfig(c.text);
    EXPECT_EQ(reading.problems, c.problems);
    EXPECT_TRUE(reading.settings == c.settings);
}

// Two cases build their text with care. The long line has 100000 nines, of which the message shows
// the first 40 and three dots. The one with NUL bytes passes its length, since a string built from
// a bare literal would end at the first NUL: the lines take 12, 12 and 13 bytes with their line
// ends, 37 in all. In its messages the NUL, the quote, the backslash and the byte E9 come out as
// \x and two hex digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigText,
    testing::Values(
        TextCase{"Empty", "", {}, {}},
        TextCase{"CommentsAndBlankLines", "# a comment\n\n   # indented = 5\n\t \n#\n", {}, {}},
        TextCase{"EveryValueThatIsNotTheDefault",
                 "scale = 3\nfullscreen = yes\nscaling = sharp\nvolume = 0\nintro = no\n"
                 "sound = no\nslow_machine = yes\npanel_colour = 0 30 30\n"
                 "pause_on_focus_loss = no\n",
                 With([](ConfigSettings& s) {
                     // Filled by position, in the order in which ConfigSettings declares its
                     // fields, so a field added in the middle shifts all that follow. The second
                     // value is the size, left empty because the text gives a scale instead.
                     s = {3,
                          {},
                          true,
                          Scaling::Sharp,
                          0,
                          false,
                          false,
                          true,
                          std::array<int, 3>{0, 30, 30},
                          {},
                          false};
                 }),
                 {}},
        TextCase{"TheDefaultsWrittenOut",
                 "scale = fit\nfullscreen = no\nscaling = auto\nvolume = 100\nintro = yes\n"
                 "sound = yes\n"
                 "slow_machine = no\npanel_colour = default\npause_on_focus_loss = yes\n",
                 {},
                 {}},
        TextCase{"BlanksAroundOrNone",
                 "volume=55\n\t intro \t=\t no  \npanel_colour = 1 \t2  3",
                 With([](ConfigSettings& s) {
                     // Spaces and tabs around the name and the value are dropped, and any run of
                     // them parts the three colour numbers.
                     s.volumePercent = 55;
                     s.intro = false;
                     s.panelColour = {1, 2, 3};
                 }),
                 {}},
        TextCase{"CrlfLineEnds",
                 "intro = no\r\n\r\n# c\r\nvolume = x\r\nsound = no\r\n",
                 With([](ConfigSettings& s) {
                     s.intro = false;
                     s.sound = false;
                 }),
                 {{4, "volume must be a whole number from 0 to 100, not \"x\""}}},
        TextCase{"TheLastLineHasNoEnd",
                 "sound = no",
                 With([](ConfigSettings& s) { s.sound = false; }),
                 {}},
        TextCase{"TheLaterLineWins",
                 "scale = 4\nscale = fit\nvolume = 5\nvolume = 6\nscaling = fit\nscaling = auto\n",
                 With([](ConfigSettings& s) { s.volumePercent = 6; }),
                 {}},
        TextCase{"AScaleOrASizeWhicheverIsLater",
                 "scale = 640x480\nscale = 2\nscale = 1100x825\nfullscreen = yes\n",
                 With([](ConfigSettings& s) {
                     // A scale and a size replace each other. The text goes from a size to a scale
                     // and to a size again, and only the last may remain, so the scale is expected
                     // back at its default.
                     s.size = {1100, 825};
                     s.fullscreen = true;
                 }),
                 {}},
        TextCase{"TheLargestValues",
                 "scale = 10240x7680\nscale = 16\nvolume = 100\npanel_colour = 63 63 63\n",
                 With([](ConfigSettings& s) {
                     s.scale = 16;
                     s.panelColour = {63, 63, 63};
                 }),
                 {}},
        TextCase{"NumbersOutOfRange",
                 "scale = 0\nscale = 17\nvolume = 101\nvolume = -1\nvolume = +5\n"
                 "volume = 99999999999\npanel_colour = 0 64 0\n",
                 {},
                 {{1, std::string(ScaleWrong) + "\"0\""},
                  {2, std::string(ScaleWrong) + "\"17\""},
                  {3, "volume must be a whole number from 0 to 100, not \"101\""},
                  {4, "volume must be a whole number from 0 to 100, not \"-1\""},
                  {5, "volume must be a whole number from 0 to 100, not \"+5\""},
                  {6, "volume must be a whole number from 0 to 100, not \"99999999999\""},
                  {7, "panel_colour must be default or three whole numbers from 0 to 63 (red "
                      "green blue), not \"0 64 0\""}}},
        TextCase{"SizesOutOfRangeOrNotWrittenAsOne",
                 "scale = 639x480\nscale = 640x479\nscale = 10241x7680\nscale = 1024x\n"
                 "scale = x768\nscale = 1024 x 768\nscale = 1024X768\nscale = 1024x768x2\n",
                 {},
                 {{1, std::string(ScaleWrong) + "\"639x480\""},
                  {2, std::string(ScaleWrong) + "\"640x479\""},
                  {3, std::string(ScaleWrong) + "\"10241x7680\""},
                  {4, std::string(ScaleWrong) + "\"1024x\""},
                  {5, std::string(ScaleWrong) + "\"x768\""},
                  {6, std::string(ScaleWrong) + "\"1024 x 768\""},
                  {7, std::string(ScaleWrong) + "\"1024X768\""},
                  {8, std::string(ScaleWrong) + "\"1024x768x2\""}}},
        TextCase{"PanelColoursOfTooFewOrManyNumbers",
                 "panel_colour = 1 2\npanel_colour = 1 2 3 4\npanel_colour = 1,2,3\n",
                 {},
                 {{1, "panel_colour must be default or three whole numbers from 0 to 63 (red "
                      "green blue), not \"1 2\""},
                  {2, "panel_colour must be default or three whole numbers from 0 to 63 (red "
                      "green blue), not \"1 2 3 4\""},
                  {3, "panel_colour must be default or three whole numbers from 0 to 63 (red "
                      "green blue), not \"1,2,3\""}}},
        TextCase{"ScalingIsOneOfItsWordsExactly",
                 "scaling = integer\nscaling = Sharp\nscaling = smooth\nscaling =\n",
                 With([](ConfigSettings& s) { s.scaling = Scaling::Integer; }),
                 {{2, "scaling must be auto, integer, fit or sharp, not \"Sharp\""},
                  {3, "scaling must be auto, integer, fit or sharp, not \"smooth\""},
                  {4, "scaling must be auto, integer, fit or sharp, not \"\""}}},
        TextCase{"YesAndNoAreExactAndNotEmpty",
                 "fullscreen = Yes\nsound =\nintro = no # off\n",
                 {},
                 {{1, "fullscreen must be yes or no, not \"Yes\""},
                  {2, "sound must be yes or no, not \"\""},
                  {3, "intro must be yes or no, not \"no # off\""}}},
        TextCase{"UnknownNames",
                 "colour = red\n= 5\nVolume = 5\n",
                 {},
                 {{1, std::string("unknown setting \"colour\" ") + Names},
                  {2, std::string("unknown setting \"\" ") + Names},
                  {3, std::string("unknown setting \"Volume\" ") + Names}}},
        TextCase{"ALineWithoutEquals",
                 "volume = 5\nfullscreen\n[window]\n",
                 With([](ConfigSettings& s) { s.volumePercent = 5; }),
                 {{2, "expected name = value, not \"fullscreen\""},
                  {3, "expected name = value, not \"[window]\""}}},
        TextCase{"AVeryLongLineIsShownCut",
                 "volume = " + std::string(100000, '9') + "\nsound = no",
                 With([](ConfigSettings& s) { s.sound = false; }),
                 {{1, "volume must be a whole number from 0 to 100, not \"" + std::string(40, '9') +
                          "...\""}}},
        TextCase{"NulAndOtherBytesAreShownEscaped",
                 std::string("volume = 5\0\nsound\0 = no\nintro = \"\\\xE9\"\n", 37),
                 {},
                 {{1, "volume must be a whole number from 0 to 100, not \"5\\x00\""},
                  {2, std::string("unknown setting \"sound\\x00\" ") + Names},
                  {3, "intro must be yes or no, not \"\\x22\\x5C\\xE9\\x22\""}}}),
    CaseName<TextCase>);

TEST(DefaultConfigText, ReadsBackAsTheDefaultsWithACommentBeforeEachSetting) {
    const std::string text = DefaultConfigText();
    const ConfigReading reading = ParseConfig(text);
    EXPECT_TRUE(reading.problems.empty());
    EXPECT_TRUE(reading.settings == ConfigSettings{});
    for (const char* name : {"scale", "fullscreen", "volume", "intro", "sound", "slow_machine",
                             "panel_colour", "pause_on_focus_loss"}) {
        // The line break in front and the " = " behind pin the match to a whole name at the start
        // of a line; "scale" alone would also be found inside other words. A setting on the very
        // first line would not be found.
        const std::size_t at = text.find(std::string("\n") + name + " = ");
        // ASSERT, because the next two checks use the position.
        ASSERT_NE(at, std::string::npos) << name;
        // The match begins at the break that ends the line above the setting. The nearest "# "
        // before it must be the first thing on that line, so the comment stands directly above. If
        // that is the text's first line, rfind gives npos, and npos + 1 wraps to 0, the right
        // start.
        EXPECT_EQ(text.rfind("# ", at), text.rfind('\n', at - 1) + 1) << name;
        // Without a "Default: " before the setting, rfind gives npos, the search from there finds
        // nothing and the check fails, so the one line tests for the word and for a full stop
        // after it.
        EXPECT_NE(text.find(".", text.rfind("Default: ", at)), std::string::npos) << name;
    }
}

// The game's own reading of the options that the config stands for gives what the config says.
TEST(GameOptionsOfTheConfig, AreReadByTheGameAsTheSettingsSay) {
    // A default config adds no options at all.
    EXPECT_EQ(GameOptionsOf({}), std::vector<std::string>{});
    ConfigSettings config;
    config.intro = false;
    config.sound = false;
    config.slowMachine = true;
    config.panelColour = {0, 30, 31};
    // The arguments have to be set before ReadOptions, which takes no parameters and works from
    // them.
    SetArguments(GameOptionsOf(config));
    const Settings read = ReadOptions();
    // The sense turns round here: intro = no becomes SkipIntro true. Further down slowMachine
    // arrives as SmallMode, and a cell width of 15 is expected along with it.
    EXPECT_TRUE(read.SkipIntro);
    EXPECT_FALSE(read.SoundOn);
    EXPECT_TRUE(read.SmallMode);
    EXPECT_EQ(read.CellWidth, 15);
    EXPECT_EQ((std::array<int, 3>{read.PanelRGB[0], read.PanelRGB[1], read.PanelRGB[2]}),
              (std::array<int, 3>{0, 30, 31}));

    // The player's options come after and win where the game's rules let them.
    std::vector<std::string> arguments = GameOptionsOf(config);
    // Each option and its number are separate arguments. "/sg 5" replaces the green 30 that the
    // config asked for, and "/hq 9" sets the cell height even though slowMachine is on.
    arguments.insert(arguments.end(), {"/sg", "5", "/hq", "9"});
    SetArguments(arguments);
    const Settings later = ReadOptions();
    EXPECT_EQ(later.PanelRGB[1], 5);
    EXPECT_EQ(later.CellHeight, 9);
    // The arguments outlive this test, so they are emptied for whatever runs next in the same
    // process.
    SetArguments({});
}

// The inputs and the result of one call of XdgFolder. An empty value or home stands for an unset
// variable, and an empty folder means that neither gives an absolute path.
struct XdgCase {
    const char* name;
    const char* value;
    const char* home;
    const char* folder;
};

class XdgFolders : public testing::TestWithParam<XdgCase> {};

// The third argument is the part added below the home; it is not added to an absolute value, as
// the case with "/data/x" shows.
TEST_P(XdgFolders, AreTheVariableWhenAbsoluteElseBelowTheHome) {
    const XdgCase& c = GetParam();
    EXPECT_EQ(XdgFolder(c.value, c.home, ".local/share"), fs::path(c.folder));
}

INSTANTIATE_TEST_SUITE_P(
    Rule, XdgFolders,
    testing::Values(XdgCase{"Absolute", "/data/x", "/home/u", "/data/x"},
                    XdgCase{"Unset", "", "/home/u", "/home/u/.local/share"},
                    XdgCase{"Relative", "data/x", "/home/u", "/home/u/.local/share"},
                    XdgCase{"DotRelative", "./x", "/home/u", "/home/u/.local/share"},
                    XdgCase{"NoHome", "", "", ""}, XdgCase{"RelativeHome", "x", "home/u", ""}),
    CaseName<XdgCase>);

// Sets an environment variable for the test, or unsets it, and puts it back after.
class ScopedVariable {
  public:
    // The old value is copied into a string at once, because setenv may invalidate the pointer
    // that getenv returned. A null value unsets the variable.
    ScopedVariable(const char* name_, const char* value) : name(name_) {
        if (const char* old = std::getenv(name)) {
            before = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was not set before is unset again, not left empty. Objects for the same
    // variable may nest: they are destroyed in reverse order, so each one puts back what it found.
    ~ScopedVariable() { before ? setenv(name, before->c_str(), 1) : unsetenv(name); }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name;
    // Empty if the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> before;
};

TEST(UserXdgFolder, FallsBackToTheUsersOwnHomeWithoutAnAbsoluteHome) {
    // A relative value is passed over, so every call below has to go on to the home.
    ScopedVariable xdg("XDG_DATA_HOME", "relative");
    ScopedVariable home("HOME", "/home/someone");
    EXPECT_EQ(UserXdgFolder("XDG_DATA_HOME", ".local/share"),
              fs::path("/home/someone/.local/share"));
    // The lambda limits how long HOME is unset: the folder is worked out first, then the
    // destructor brings "/home/someone" back. The result depends on who runs the test, so it is
    // kept for comparison and only its shape is checked below.
    const fs::path own = [] {
        ScopedVariable unset("HOME", nullptr);
        return UserXdgFolder("XDG_DATA_HOME", ".local/share");
    }();
    // A second object for HOME while the first still lives. A relative HOME must give the same
    // folder as none at all.
    ScopedVariable relative("HOME", "someone");
    EXPECT_EQ(UserXdgFolder("XDG_DATA_HOME", ".local/share"), own);
    EXPECT_EQ(own.filename(), "share");
    EXPECT_TRUE(own.is_absolute());
}

// MakeFolders returns 0 or an errno value. The last two checks put a regular file in the way, once
// as the folder itself and once as a parent of it; mkdir would report the first as EEXIST, but
// ENOTDIR is expected for both.
TEST(MakeFolders, MakesEveryMissingOneForTheUserAloneOrSaysWhyNot) {
    TempDir dir;
    EXPECT_EQ(MakeFolders(dir / "a/b/c"), 0);
    struct stat made {};
    // Looks at a folder in the middle of the path, since the parents made on the way must be as
    // private as the last one.
    ASSERT_EQ(stat((dir / "a/b").c_str(), &made), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    // A folder that is already there counts as success.
    EXPECT_EQ(MakeFolders(dir / "a/b/c"), 0);
    EXPECT_EQ(MakeFolders("a/b"), 0); // relative to the current directory
    WriteBytes(dir / "file", "x");
    EXPECT_EQ(MakeFolders(dir / "file"), ENOTDIR);
    EXPECT_EQ(MakeFolders(dir / "file/sub"), ENOTDIR);
}

// Entering changes the current directory of the whole test process. The system reports that
// directory with symbolic links resolved, so the comparisons need a temporary path without any.
TEST(EnterDataFolder, MakesTheFolderTheCurrentDirectoryOrNamesItAndWhyNot) {
    TempDir dir;
    EnterDataFolder(dir / "data/quarrifex");
    EXPECT_EQ(fs::current_path(), dir / "data/quarrifex");
    WriteBytes(dir / "file", "x");
    // Caught by hand instead of with EXPECT_THROW because the exact text is checked as well;
    // ADD_FAILURE covers the case that nothing is thrown.
    try {
        EnterDataFolder(dir / "file/quarrifex");
        ADD_FAILURE() << "a folder below a file was entered";
    } catch (const FolderError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot use the data folder " +
                                                 (dir / "file/quarrifex").string() +
                                                 ": Not a directory");
    }
    // The failed call must leave the process in the folder it had entered before.
    EXPECT_EQ(fs::current_path(), dir / "data/quarrifex");
}

// Reading writes nothing, so that a start refused afterwards leaves nothing behind; the first
// start's own write puts the defaults there whole, and a later one leaves the file alone.
TEST(LoadConfig, AFirstStartReadsTheDefaultsAndItsWriteLeavesThemWholeForTheNext) {
    TempDir dir;
    const fs::path file = dir / "config/quarrifex/quarri.cfg";
    const LoadedConfig first = LoadConfig(file);
    EXPECT_TRUE(first.messages.empty());
    EXPECT_TRUE(first.settings == ConfigSettings{});
    // Not even the parent folder may appear from reading alone.
    EXPECT_FALSE(fs::exists(dir / "config"));
    EXPECT_EQ(WriteFirstConfig(file), "");
    EXPECT_EQ(ReadBytes(file), DefaultConfigText());
    // Exactly one entry in the folder, so the write leaves no helper file beside the config.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);

    const std::string edited = "# mine\nvolume = 40\nscale = huge\n";
    WriteBytes(file, edited);
    // An empty string means that there is nothing to report; a file already in place is no
    // failure.
    EXPECT_EQ(WriteFirstConfig(file), "");
    const LoadedConfig later = LoadConfig(file);
    EXPECT_EQ(later.settings.volumePercent, 40);
    EXPECT_EQ(later.messages,
              std::vector<std::string>{file.string() + ":3: " + ScaleWrong + "\"huge\""});
    EXPECT_EQ(ReadBytes(file), edited);
}

// One way in which the config's path can be something that does not read. The function puts it
// there, at the path it is given.
struct UnreadableCase {
    const char* name;
    void (*make)(const fs::path& file);
    const char* message; // after the file's name
};

class UnreadableConfig : public testing::TestWithParam<UnreadableCase> {};

// One line, the defaults, and nothing written where the file is, not even by the first start's
// write.
TEST_P(UnreadableConfig, IsOneLineAndTheDefaults) {
    TempDir dir;
    const fs::path file = dir / "quarri.cfg";
    GetParam().make(file);
    const LoadedConfig loaded = LoadConfig(file);
    EXPECT_TRUE(loaded.settings == ConfigSettings{});
    EXPECT_EQ(loaded.messages,
              std::vector<std::string>{std::string("cannot read the config file ") + file.string() +
                                       ": " + GetParam().message});
    // Something already stands at the path, so the write has nothing to do and reports nothing.
    EXPECT_EQ(WriteFirstConfig(file), "");
    // Matters for the dangling link: a write that followed it would create its target. In the
    // other cases nothing has that name.
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

// Opening a named pipe for reading normally waits for a writer, so a loader that simply opened it
// would hang the test. The large file is one byte over 1 MiB, 1048576 + 1, and is a single comment
// line, so its size is the only thing wrong with it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadableConfig,
    testing::Values(UnreadableCase{"AFolder", [](const fs::path& f) { fs::create_directory(f); },
                                   "not a regular file"},
                    UnreadableCase{"ANamedPipe", [](const fs::path& f) { mkfifo(f.c_str(), 0600); },
                                   "not a regular file"},
                    UnreadableCase{"ADanglingLink",
                                   [](const fs::path& f) {
                                       // The target is never created, so the link is there but
                                       // leads nowhere.
                                       fs::create_symlink(f.parent_path() / "elsewhere", f);
                                   },
                                   "No such file or directory"},
                    UnreadableCase{
                        "TooLarge",
                        [](const fs::path& f) { WriteBytes(f, std::string((1 << 20) + 1, '#')); },
                        "larger than 1 MiB"}),
    CaseName<UnreadableCase>);

// A file of the same bad line over and over is one line; a file of many bad lines, twenty and a
// count: the game's own lines stay in sight.
TEST(LoadConfig, ManyBadLinesAreFolded) {
    TempDir dir;
    const fs::path file = dir / "quarri.cfg";
    std::string same = "volume = 40\n";
    for (int i = 0; i < 70000; ++i) {
        same += "scale = huge\n";
    }
    same += "intro = no\nscale = huge\n";
    WriteBytes(file, same);
    const LoadedConfig folded = LoadConfig(file);
    EXPECT_EQ(folded.settings.volumePercent, 40);
    EXPECT_FALSE(folded.settings.intro);
    EXPECT_EQ(folded.messages,
              std::vector<std::string>{file.string() + ":2: " + ScaleWrong + "\"huge\"" +
                                       " (the same on 70000 more lines, up to line 70003)"});

    std::string different;
    // The names differ, so nothing can be folded as the same; here it is the limit of twenty that
    // applies.
    for (int i = 0; i < 1000; ++i) {
        different += "setting" + std::to_string(i) + " = 1\n";
    }
    WriteBytes(file, different);
    const LoadedConfig capped = LoadConfig(file);
    // ASSERT, because the checks below index the list: twenty messages and the one with the count.
    ASSERT_EQ(capped.messages.size(), 21u);
    EXPECT_EQ(capped.messages[19].rfind(file.string() + ":20: unknown setting \"setting19\"", 0),
              0u);
    EXPECT_EQ(capped.messages[20],
              file.string() + ": 980 more lines from line 21 do not read either, each left at its "
                              "default");
}

// A regular file stands where a parent folder is needed. Reading takes that as a config that does
// not exist yet and stays silent, so the reason is reported once, by the write, and not twice.
TEST(LoadConfig, AFolderThatCannotBeMadeIsTheDefaultsAndOneLineFromTheWrite) {
    TempDir dir;
    WriteBytes(dir / "file", "x");
    const fs::path file = dir / "file/quarrifex/quarri.cfg";
    const LoadedConfig loaded = LoadConfig(file);
    EXPECT_TRUE(loaded.settings == ConfigSettings{});
    EXPECT_TRUE(loaded.messages.empty());
    EXPECT_EQ(WriteFirstConfig(file),
              "cannot write the config file " + file.string() + ": Not a directory");
}

} // namespace
