// The menu list: where its items stand, how the keys move the highlight, what each answer is.
#include "core/settings.h"
#include "core/tables.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "playfield/well.h"
#include "screen_pictures.h"
#include "test_support.h"
#include "ui/menu_list.h"
#include "ui/screen_layout.h"
#include <gtest/gtest.h>

namespace {

void StartScreen(const std::vector<std::string>& arguments = {}) {
    StartGameScreen(arguments);
    DrawStatisticsBaseLine();
}

// Every menu of the game is asked with these arguments.
std::uint8_t AskMenu(MenuId menu, std::uint8_t first, std::uint8_t last, bool escAllowed) {
    // The first and last item numbers count from 1 and both are shown; the answer uses the same
    // numbering, also when the menu starts at a later item.
    return MenuList(menu, GameMenuLook(first, last, escAllowed));
}

// The screen with the menu's items drawn where they belong, the highlighted one light cyan.
Picture MenuAt(const std::vector<std::string>& items, const std::vector<int>& ys, int size,
               std::size_t highlighted) {
    // Draws on the screen as it stands, takes the picture and puts the screen back, so it can be
    // called between other checks. The text style and colour it sets stay set.
    Picture before = TakePicture();
    SetTextJustify(CenterText, CenterText);
    SetTextStyle(SmallFont, HorizDir, size);
    // Reads one row per item, so the list of rows must be at least as long as the list of items.
    // The highlighted index counts from 0, while the menu's answers count from 1.
    for (std::size_t i = 0; i < items.size(); ++i) {
        SetColor(i == highlighted ? 11 : 3);
        OutTextXY(321, ys[i], items[i]);
    }
    Picture menu = TakePicture();
    ShowPicture(before);
    return menu;
}

struct PlaceCase {
    const char* what;
    std::vector<std::string> arguments;
    MenuId menu;
    std::uint8_t first, last;
    std::vector<std::string> items;
    // The middle row of each item's text, since the text is centred both ways.
    std::vector<int> ys;
    int size;
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.what;
}

class MenuPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(MenuPlaceTest, ItemsStandCentredOverTheWell) {
    const PlaceCase& c = GetParam();
    StartScreen(c.arguments);
    const Picture before = TakePicture();
    const Picture expected = MenuAt(c.items, c.ys, c.size, 0);
    // The snapshot is taken while the menu waits, before Enter ends it. No key moves the
    // highlight, so the first shown item is lit and answered; for the part of a menu that is 2,
    // not 1.
    PlayKeys("+1 dump:shown +1 Enter");
    EXPECT_EQ(AskMenu(c.menu, c.first, c.last, true), c.first);
    EXPECT_TRUE(SamePicture(expected, Snapshots()["shown"]));
    EXPECT_TRUE(SamePicture(before, TakePicture())) << "the answer leaves no item on the screen";
}

// The order matters: an item's place here plus one is its answer.
const std::vector<std::string> MainItems = {"Many Levels", "Unlimited Time", "Edit Tour", "Exit"};

// The rows are spaced evenly around a fixed middle. At size 8 the step is 36 and the middle 231,
// so the first row is 231 - 18 * (n - 1): 177 for four items, 195 for three, 213 for two. With
// small cells the step is 27, from 125 to 206.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuPlaceTest,
    ::testing::Values(
        PlaceCase{"main menu", {}, MenuId::Main, 1, 4, MainItems, {177, 213, 249, 285}, 8},
        PlaceCase{"main menu with small cells",
                  {"/386"},
                  MenuId::Main,
                  1,
                  4,
                  MainItems,
                  {125, 152, 179, 206},
                  6},
        PlaceCase{"tour source",
                  {},
                  MenuId::TourSource,
                  1,
                  2,
                  {"Default Tour", "Load Tour"},
                  {213, 249},
                  8},
        PlaceCase{"difficulty",
                  {},
                  MenuId::Difficulty,
                  1,
                  3,
                  {"Easy", "Normal", "Difficult"},
                  {195, 231, 267},
                  8},
        PlaceCase{"editor's choice",
                  {},
                  MenuId::TourToEdit,
                  1,
                  2,
                  {"New Tour", "Load Tour"},
                  {213, 249},
                  8},
        PlaceCase{"a part of a menu",
                  {},
                  MenuId::Main,
                  2,
                  3,
                  {"Unlimited Time", "Edit Tour"},
                  {213, 249},
                  8}));

// The highlight after each key, as a picture of the whole menu.
TEST(MenuList, TheHighlightFollowsUpAndDownAndWrapsAround) {
    StartScreen();
    const std::vector<int> ys = {177, 213, 249, 285};
    // By index the highlight goes 0, Down to 1, twice Down to 3, Down round to 0, Up round to 3,
    // twice Up to 1. The typed capitals H and P then act as Up and Down, to 0 and on to 2, so
    // Enter answers item 3.
    PlayKeys("+1 dump:start Down +1 dump:down Down Down +1 dump:last Down +1 dump:wrapped "
             "Up +1 dump:back Up Up +1 dump:second H +1 dump:first P P +1 dump:third Enter");
    EXPECT_EQ(AskMenu(MenuId::Main, 1, 4, false), 3);
    const std::pair<const char*, std::size_t> expected[] = {
        {"start", 0}, {"down", 1},   {"last", 3},  {"wrapped", 0},
        {"back", 3},  {"second", 1}, {"first", 0}, {"third", 2}};
    for (const auto& [name, item] : expected) {
        // The expected pictures are built after the menu has ended, which works because it leaves
        // none of its items behind and MenuAt restores the screen each time.
        EXPECT_TRUE(SamePicture(MenuAt(MainItems, ys, 8, item), Snapshots()[name])) << name;
    }
}

struct AnswerCase {
    std::string keys;
    bool escAllowed;
    // Zero stands for Esc and cannot be mistaken for an item, as items start at 1.
    std::uint8_t answer;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.keys << " (Esc allowed " << int{c.escAllowed} << ")";
}

class MenuAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(MenuAnswerTest, AnswersTheItemChosenOrZeroForEsc) {
    const AnswerCase& c = GetParam();
    StartScreen();
    const Picture before = TakePicture();
    PlayKeys(c.keys);
    EXPECT_EQ(AskMenu(MenuId::Main, 1, 4, c.escAllowed), c.answer);
    // A menu that ended too early could still give the right number by chance; keys left over
    // would show it.
    EXPECT_EQ(SimKeysLeft(), 0u) << "the menu ended on the last key";
    EXPECT_TRUE(SamePicture(before, TakePicture())) << "the answer leaves no item on the screen";
}

// Four times Down passes all four items and is back at 1. Capital H and P move the highlight,
// small h and p do not, nor do Left, Right, PgDn, Home and End. Esc is passed over where it is not
// allowed, and where it is allowed it gives 0 wherever the highlight stands, as after "Down Up
// Up".
INSTANTIATE_TEST_SUITE_P(
    Table, MenuAnswerTest,
    ::testing::Values(AnswerCase{"Enter", 0, 1}, AnswerCase{"Space", 0, 1},
                      AnswerCase{"Down Enter", 0, 2}, AnswerCase{"Down Down Down Down Enter", 0, 1},
                      AnswerCase{"Up Enter", 0, 4}, AnswerCase{"Up Up Space", 0, 3},
                      AnswerCase{"H Enter", 0, 4}, AnswerCase{"P P Enter", 0, 3},
                      AnswerCase{"Left Right K M Enter", 0, 1}, AnswerCase{"h p Tab a Enter", 0, 1},
                      AnswerCase{"Esc Down Enter", 0, 2}, AnswerCase{"Esc", 1, 0},
                      AnswerCase{"Down Up Up Esc", 1, 0}, AnswerCase{"PgDn Home End Enter", 0, 1}));

} // namespace
