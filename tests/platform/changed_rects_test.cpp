// Tests of the record of what changed on the screen, from which the window redraws only that.
#include "platform/font.h"
#include "platform/graphics.h"
#include "screen_pictures.h"
#include "test_support.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Draws on the global Screen and checks that the rectangles recorded along the way cover the
// pixels that changed. SetUp paints stripes straight into Screen and then throws the record away,
// so a test begins with an empty one. The pixel tests copy the screen with TakePicture, draw, and
// pass the copy and the result of TakeChangedRects to ExpectChangesRecorded. The copy has to come
// before the drawing, and taking the record empties it, so a record can be examined only once.
class ChangedRectsTest : public testing::Test {
  protected:
    void SetUp() override {
        OpenGraphics();
        // Stripes of every colour, so that any drawing changes pixels.
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                Screen[y][x] = static_cast<std::uint8_t>((x / 3 + y / 5) % 16);
            }
        }
        TakeChangedRects();
    }
};

// Right and bottom lie just outside the rectangle: {0, 0, 1, 1} holds the single pixel (0, 0).
bool Inside(const ScreenRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Every pixel that differs from `before` lies in a recorded rectangle, and the rectangles are
// on the screen.
void ExpectChangesRecorded(const Picture& before, const ChangedRects& changes,
                           const std::string& name) {
    ASSERT_LE(changes.count, MaxChangedRects) << name;
    for (int i = 0; i < changes.count; ++i) {
        const ScreenRect& r = changes.rects[i];
        EXPECT_TRUE(r.left >= 0 && r.left < r.right && r.right <= ScreenWidth && r.top >= 0 &&
                    r.top < r.bottom && r.bottom <= ScreenHeight)
            << name << ": rectangle " << i;
    }
    int missed = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (Screen[y][x] == before[static_cast<std::size_t>(y) * ScreenWidth + x]) {
                continue;
            }
            bool covered = false;
            for (int i = 0; i < changes.count && !covered; ++i) {
                covered = Inside(changes.rects[i], x, y);
            }
            // Only the first missed pixel of an operation is reported, so a lost rectangle does
            // not flood the output with thousands of lines.
            if (!covered && missed++ == 0) {
                ADD_FAILURE() << name << ": pixel (" << x << ", " << y << ") changed unrecorded";
            }
        }
    }
}

TEST_F(ChangedRectsTest, EveryDrawingOperationRecordsThePixelsItChanged) {
    // The picture is 100 by 60 pixels, so placed at (580, 450) below it would reach (679, 509),
    // past the right and bottom edges.
    PictureBuffer picture(ImageSize(0, 0, 99, 59));
    GetImage(0, 0, 99, 59, picture);
    const std::pair<std::string, std::function<void()>> operations[] = {
        {"thin line", [] { Line(10, 400, 300, 20); }},
        {"thick line",
         [] {
             SetLineStyle(0, 0, 3);
             Line(600, 5, 20, 470);
         }},
        {"line from far off the screen",
         [] {
             SetLineStyle(0, 0, 3);
             // The ends are 4000000000 apart, more than a 32-bit int can hold.
             Line(-2000000000, 240, 2000000000, 241);
         }},
        {"thick rectangle at the edges",
         [] {
             SetLineStyle(0, 0, 3);
             Rectangle(0, 0, 639, 479);
         }},
        {"flood fill",
         [] {
             Rectangle(100, 100, 200, 180);
             SetFillStyle(SolidFill, 1);
             SetColor(15);
             // The start pixel has the stripe colour (150 / 3 + 140 / 5) % 16 = 14, not the border
             // colour 15, so the fill has something to change.
             FloodFill(150, 140, 15);
         }},
        {"ellipse partly off the screen", [] { FillEllipse(630, 10, 40, 25); }},
        {"pixel in the corner", [] { PutPixel(639, 479, 3); }},
        {"picture partly off the screen", [&] { PutImage(580, 450, picture); }},
        {"text",
         [] {
             SetTextStyle(TriplexFont, HorizDir, 4);
             OutTextXY(300, 300, "Quarrifex");
         }},
        {"upright text",
         [] {
             SetTextStyle(SmallFont, VertDir, 8);
             OutTextXY(40, 400, "Score");
         }},
    };
    for (const auto& [name, operation] : operations) {
        // Fresh stripes and an empty record for each operation, so rectangles left by the one
        // before cannot hide a miss.
        SetUp();
        const Picture before = TakePicture();
        operation();
        ExpectChangesRecorded(before, TakeChangedRects(), name);
    }
}

TEST_F(ChangedRectsTest, FarApartChangesStaySmallAndManyStayFew) {
    PutPixel(0, 0, 9);
    PutPixel(639, 479, 9);
    // A single rectangle round both corners would be the whole screen, so the two must stay apart.
    ChangedRects two = TakeChangedRects();
    ASSERT_EQ(two.count, 2);
    EXPECT_EQ(two.rects[0], (ScreenRect{0, 0, 1, 1}));
    EXPECT_EQ(two.rects[1], (ScreenRect{639, 479, 640, 480}));

    const Picture before = TakePicture();
    for (int i = 0; i < 60; ++i) {
        PutPixel((i * 97) % ScreenWidth, (i * 61) % ScreenHeight, 15);
    }
    ExpectChangesRecorded(before, TakeChangedRects(), "scattered pixels");
    EXPECT_EQ(TakeChangedRects().count, 0) << "taking the record empties it";
}

TEST_F(ChangedRectsTest, APaletteChangeIsTheWholeScreenAndSettingTheSameColourIsNothing) {
    // A new palette entry changes how pixels look while their colour numbers stay the same, so the
    // rectangle is checked directly.
    SetRGBPalette(5, 50, 0, 40);
    ChangedRects changes = TakeChangedRects();
    ASSERT_EQ(changes.count, 1);
    EXPECT_EQ(changes.rects[0], (ScreenRect{0, 0, ScreenWidth, ScreenHeight}));
    SetRGBPalette(5, 50, 0, 40);
    EXPECT_EQ(TakeChangedRects().count, 0);
    ClearDevice();
    EXPECT_EQ(TakeChangedRects().rects[0], (ScreenRect{0, 0, ScreenWidth, ScreenHeight}));
}

} // namespace
