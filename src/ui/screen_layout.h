// The fixed screen furniture: frames, the open well, boxes, the panel colour, captions.
#pragma once
#include <cstdint>

struct Box {
    std::int16_t left, top, right, bottom;
};

// The next-piece box; its frame's inner edge lies on these coordinates.
inline constexpr Box PreviewBox = {55, 357, 159, 462};

// Several fills are bounded by borders drawn before them, so the steps keep their order.
void DrawScreenLayout();
// The black line under the piece statistics bars, drawn once the top-ten list is up.
void DrawStatisticsBaseLine();
