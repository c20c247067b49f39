// Whole numbers as the player types them, on the command line and in the config file.
#include "app/window/whole_number.h"
#include <string>

// No more digits than the largest value has, so the sum cannot overflow.
std::optional<int> WholeNumberIn(std::string_view text, int low, int high) {
    if (text.empty() || text.size() > std::to_string(high).size()) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}
