// A vertical menu over the well, answered with the cursor keys, Enter, Space or Esc.
#pragma once
#include "core/tables.h"
#include <cstdint>

// Which items are shown and how they look.
struct MenuLook {
    std::uint8_t first;
    std::uint8_t last;
    int closingColour; // every item is drawn again in it before the menu returns
    int highlightColour;
    int normalColour;
    int font;
    int size;
    int lineSpacing;
    int centreX; // the items are centred at centreX + 1 around centreY
    int centreY;
    bool escAllowed;
};

// The look every menu of the game has: small letters scaled with the cells, over the middle of
// the well, light cyan on cyan, gone when it closes.
MenuLook GameMenuLook(std::uint8_t first, std::uint8_t last, bool escAllowed);

// Shows items first..last of the menu and returns the item chosen, or 0 after Esc when allowed.
std::uint8_t MenuList(MenuId menu, const MenuLook& look);
