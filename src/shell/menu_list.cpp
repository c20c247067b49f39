// A vertical menu over the well, answered with the cursor keys, Enter, Space or Esc.
#include "shell/menu_list.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "shell/tables.h"

namespace {

struct Menu {
    std::uint8_t number, first, last;
    int x, topY, spacing;
};

void DrawItem(const Menu& menu, int item, int colour) {
    SetColor(colour);
    OutTextXY(menu.x, menu.topY + (item - menu.first) * menu.spacing, MenuItems[menu.number][item]);
}

} // namespace

std::uint8_t MenuList(std::uint8_t menu, std::uint8_t first, std::uint8_t last, int closingColour,
                      int highlightColour, int normalColour, int font, int size, int lineSpacing,
                      int centreX, int centreY, std::uint8_t escAllowed) {
    SetTextJustify(CenterText, CenterText);
    SetTextStyle(font, HorizDir, size);
    const Menu m = {
        menu, first, last, centreX + 1, centreY - ((last - first) * lineSpacing) / 2, lineSpacing};
    DrawItem(m, first, highlightColour);
    for (int item = first + 1; item <= last; ++item) {
        DrawItem(m, item, normalColour);
    }
    int current = first;
    std::uint8_t answer = 0;
    // 72 and 80 are tested alone: an arrow's leading 0 is ignored like any other code, and the
    // capitals H and P move the highlight too.
    for (;;) {
        const std::uint8_t code = ReadKey();
        if (code == 13 || code == ' ') {
            answer = static_cast<std::uint8_t>(current);
            break;
        }
        if (code == 27 && escAllowed == 1) {
            break;
        }
        if (code == 72) {
            const int previous = current;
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
    for (int item = first; item <= last; ++item) {
        DrawItem(m, item, closingColour);
    }
    return answer;
}
