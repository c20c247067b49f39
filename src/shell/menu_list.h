// A vertical menu over the well, answered with the cursor keys, Enter, Space or Esc.
#pragma once
#include <cstdint>

// Shows items first..last of menu `menu`, centred at centreX + 1 around centreY, and returns
// the item chosen, or 0 after Esc when escAllowed is 1. Every item is drawn again in the closing
// colour before it returns.
std::uint8_t MenuList(std::uint8_t menu, std::uint8_t first, std::uint8_t last, int closingColour,
                      int highlightColour, int normalColour, int font, int size, int lineSpacing,
                      int centreX, int centreY, std::uint8_t escAllowed);
