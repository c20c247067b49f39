// Whole numbers as the player types them, on the command line and in the config file.
#pragma once
#include <optional>
#include <string_view>

// Digits only, no sign and no blanks, from low to high; nothing for any other text.
std::optional<int> WholeNumberIn(std::string_view text, int low, int high);
