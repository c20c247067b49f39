// A vertical menu over the well, answered with the cursor keys, Enter, Space or Esc.
#include "ui/menu_list.h"
#include "core/settings.h"
#include "core/tables.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

namespace {

// Shows a column of items, moves a highlight through it and returns the number of the item chosen.
// MenuList turns the centre and spacing of a MenuLook into the top position kept here, and
// DrawItem derives each line's place from it. Item numbers serve both as the index of the text and
// as the answer, and a key press redraws just the two lines whose colour changes.
struct Menu {
    MenuId id;
    std::uint8_t first, last;
    int x, topY, spacing;
};

// The first item stands at topY whatever its number: with first 3 and spacing 20, item 5 is 40
// pixels lower. Font and justification are those MenuList has set.
void DrawItem(const Menu& menu, int item, int colour) {
    SetColor(colour);
    OutTextXY(menu.x, menu.topY + (item - menu.first) * menu.spacing, MenuItem(menu.id, item));
}

} // namespace

// Sizes are worked out at each call, so they follow the current cell size: cells of 20 by 20 give
// letter size 7 and a spacing of 35.
MenuLook GameMenuLook(std::uint8_t first, std::uint8_t last, bool escAllowed) {
    return {.first = first,
            .last = last,
            .closingColour = Number(Colour::Black),
            .highlightColour = Number(Colour::LightCyan),
            .normalColour = Number(Colour::Cyan),
            .font = SmallFont,
            .size = settings.CellWidth / 3 + 1,
            .lineSpacing = (3 * settings.CellHeight) / 2 + 5,
            .centreX = 320,
            .centreY = geometry.FieldHeight / 2,
            .escAllowed = escAllowed};
}

std::uint8_t MenuList(MenuId menu, const MenuLook& look) {
    const std::uint8_t first = look.first, last = look.last;
    const int highlightColour = look.highlightColour, normalColour = look.normalColour;
    SetTextJustify(CenterText, CenterText);
    SetTextStyle(look.font, HorizDir, look.size);
    // Half the distance from first to last item goes above the centre. Four items 30 apart around
    // 200 start at 200 - 45 = 155 and end at 245.
    const Menu m = {menu,
                    first,
                    last,
                    look.centreX + 1,
                    look.centreY - ((last - first) * look.lineSpacing) / 2,
                    look.lineSpacing};
    DrawItem(m, first, highlightColour);
    for (int item = first + 1; item <= last; ++item) {
        DrawItem(m, item, normalColour);
    }
    int current = first;
    // Esc leaves this 0 as it is, so an item numbered 0 could not be told from Esc.
    std::uint8_t answer = 0;
    // 72 and 80 are tested alone: an arrow's leading 0 is ignored like any other code, and the
    // capitals H and P move the highlight too.
    for (;;) {
        const std::uint8_t code = ReadKey();
        if (code == 13 || code == ' ') {
            answer = static_cast<std::uint8_t>(current);
            break;
        }
        if (code == 27 && look.escAllowed) {
            break;
        }
        if (code == 72) {
            const int previous = current;
            // The highlight wraps: in a menu of items 1..4, up from 1 goes to 4, and down from 4
            // goes to 1.
            current = current == first ? last : current - 1;
            DrawItem(m, current, highlightColour);
            DrawItem(m, previous, normalColour);
        } else if (code == 80) {
            const int previous = current;
            current = current == last ? first : current + 1;
            DrawItem(m, current, highlightColour);
            DrawItem(m, previous, normalColour);
        }
    }
    // No picture was saved under the menu, so it vanishes only if closingColour matches the
    // background, as black does in the well.
    for (int item = first; item <= last; ++item) {
        DrawItem(m, item, look.closingColour);
    }
    return answer;
}
