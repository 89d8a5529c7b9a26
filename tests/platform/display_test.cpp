// The software display: what the editor relies on when it draws, saves and
// restores the screen.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/platform.h"

namespace {

// Copies page 0, one byte a pixel and row after row, whichever page is active. Being a copy, it
// stays as it was while drawing goes on.
std::vector<std::uint8_t> snapshot() {
    const std::uint8_t* page = display_page(0);
    return {page, page + SCREEN_WIDTH * SCREEN_HEIGHT};
}

// Nothing checks the range, so the caller keeps x and y on the page. With a width of 640, pixel(5,
// 6) reads byte 6 * 640 + 5 = 3845.
int pixel(int x, int y) {
    return display_page(0)[y * SCREEN_WIDTH + x];
}

// A page of varied content, so that no operation can pass by luck.
void scribble() {
    // The seed is fixed so that a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        _setcolor(static_cast<short>(random() % 16));
        // x is at most 599 and y at most 439, and up to 39 is added to each below, so the far
        // corner stays within (638, 478) and nothing is cut off at the page's edge.
        short x = static_cast<short>(random() % 600), y = static_cast<short>(random() % 440);
        _rectangle(_GFILLINTERIOR, x, y, static_cast<short>(x + random() % 40),
                   static_cast<short>(y + random() % 40));
    }
}

// There is no TearDown. Some tests leave an exclusive-or write mode or a clip region behind, so
// within one process the next test counts on _setvideomode for its fresh start, before scribble
// draws.
class Display : public ::testing::Test {
  protected:
    void SetUp() override {
        _setvideomode(_VRES16COLOR);
        scribble();
    }
};

struct Line {
    short x1, y1, x2, y2;
};

// A single point, both diagonals, shallow, steep, level and upright lines, and two with both ends
// off the page. From -30000 to 30000 is a distance of 60000, more than a 16-bit short holds.
const Line LINES[] = {
    {10, 10, 10, 10},      {0, 0, 639, 479},          {639, 0, 0, 479},     {5, 100, 600, 120},
    {300, 5, 310, 470},    {200, 200, 100, 150},      {20, 400, 620, 400},  {50, 50, 50, 300},
    {-100, -50, 700, 600}, {-30000, 240, 30000, 241}, {100, 100, 103, 107},
};

TEST_F(Display, LineDrawnTwiceInXorLeavesThePage) {
    auto before = snapshot();
    // Exclusive-or with one colour undoes itself: 6 ^ 13 = 11 and 11 ^ 13 = 6. The page comes back
    // only if both passes change the same pixels.
    _setwritemode(_GXOR);
    for (const Line& line : LINES) {
        _setcolor(13);
        _moveto(line.x1, line.y1);
        _lineto(line.x2, line.y2);
        // _lineto leaves the current position at its end point, so the second pass has to go back
        // to the start first.
        _moveto(line.x1, line.y1);
        _lineto(line.x2, line.y2);
        EXPECT_EQ(snapshot(), before)
            << line.x1 << "," << line.y1 << " " << line.x2 << "," << line.y2;
    }
}

TEST_F(Display, LineIncludesBothEndsWhicheverWayItIsDrawn) {
    for (const Line& line : LINES) {
        _clearscreen(_GCLEARSCREEN);
        _setcolor(9);
        _moveto(line.x1, line.y1);
        _lineto(line.x2, line.y2);
        auto forward = snapshot();
        for (const auto& [x, y] : {std::pair{line.x1, line.y1}, std::pair{line.x2, line.y2}}) {
            // An end off the page has no pixel to read. For the two lines with both ends outside,
            // only the comparison with the reversed line counts.
            if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT) {
                EXPECT_EQ(pixel(x, y), 9) << x << "," << y;
            }
        }
        _clearscreen(_GCLEARSCREEN);
        _moveto(line.x2, line.y2);
        _lineto(line.x1, line.y1);
        // Rounding must fall the same way in both directions, or a line drawn one way and taken
        // back the other way in exclusive-or would leave dots.
        EXPECT_EQ(snapshot(), forward) << "reversed " << line.x1 << "," << line.y1;
    }
}

TEST_F(Display, LineIsOnePixelPerStepOfItsLongerAxis) {
    _clearscreen(_GCLEARSCREEN);
    _setcolor(1);
    _moveto(10, 20);
    _lineto(30, 25);  // 21 columns, 6 rows
    int count = 0;
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
        int in_column = 0;
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            in_column += pixel(x, y) == 1;
        }
        // A gap fails here as well as a column with two pixels, which a bare total could let
        // through.
        EXPECT_EQ(in_column, x >= 10 && x <= 30 ? 1 : 0) << x;
        count += in_column;
    }
    EXPECT_EQ(count, 21);
}

TEST_F(Display, OutlinesDrawnTwiceInXorLeaveThePage) {
    auto before = snapshot();
    _setwritemode(_GXOR);
    _setcolor(6);
    // The special cases are one column wide, one row high, a single pixel, and a box running past
    // the right and bottom edges.
    const short boxes[][4] = {{10, 10, 60, 40},     {100, 100, 100, 150}, {200, 50, 260, 50},
                              {300, 300, 300, 300}, {400, 200, 437, 255}, {630, 470, 700, 500}};
    for (const auto& box : boxes) {
        for (int twice = 0; twice < 2; ++twice) {
            _rectangle(_GBORDER, box[0], box[1], box[2], box[3]);
        }
        EXPECT_EQ(snapshot(), before) << "rectangle " << box[0] << "," << box[1];
        for (int twice = 0; twice < 2; ++twice) {
            _ellipse(_GBORDER, box[0], box[1], box[2], box[3]);
        }
        EXPECT_EQ(snapshot(), before) << "ellipse " << box[0] << "," << box[1];
    }
}

TEST_F(Display, EllipseTouchesEverySideOfItsBoxAndNoMore) {
    // Odd and even sizes: the first box is 41 by 21 with a pixel at its centre, the third is 2 by
    // 2 with its centre between pixels.
    const short boxes[][4] = {
        {100, 100, 140, 120}, {200, 200, 203, 260}, {10, 10, 11, 11}, {300, 50, 301, 90}};
    for (const auto& box : boxes) {
        for (short control : {_GBORDER, _GFILLINTERIOR}) {
            _clearscreen(_GCLEARSCREEN);
            _setcolor(12);
            _ellipse(control, box[0], box[1], box[2], box[3]);
            // These start beyond the opposite edges, so a figure that draws nothing fails all four
            // comparisons below.
            int left = SCREEN_WIDTH, right = -1, top = SCREEN_HEIGHT, bottom = -1;
            for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                for (int x = 0; x < SCREEN_WIDTH; ++x) {
                    if (pixel(x, y) == 12) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
                }
            }
            EXPECT_EQ(left, box[0]);
            EXPECT_EQ(right, box[2]);
            EXPECT_EQ(top, box[1]);
            EXPECT_EQ(bottom, box[3]);
            // Symmetric about the centre of the box.
            for (int y = box[1]; y <= box[3]; ++y) {
                for (int x = box[0]; x <= box[2]; ++x) {
                    // The partner is the pixel after a half turn: in the first box (105, 103) is
                    // compared with (135, 117).
                    EXPECT_EQ(pixel(x, y), pixel(box[0] + box[2] - x, box[1] + box[3] - y));
                }
            }
        }
    }
}

TEST_F(Display, FilledFiguresKeepPixelsOutsideTheClipRegion) {
    auto before = snapshot();
    _setcliprgn(200, 150, 400, 300);
    _setcolor(14);
    _rectangle(_GFILLINTERIOR, 0, 0, 639, 479);
    _rectangle(_GBORDER, 150, 100, 450, 350);
    _ellipse(_GFILLINTERIOR, 100, 100, 500, 400);
    _ellipse(_GBORDER, 100, 100, 500, 400);
    _moveto(0, 0);
    _lineto(639, 479);
    _setpixel(10, 10);
    // Corners are inclusive, so the image is 60 by 60. Put at (180, 130) and (380, 280), it
    // straddles two opposite corners of the clip region.
    std::vector<unsigned char> image(_imagesize(0, 0, 59, 59));
    _getimage(0, 0, 59, 59, image.data());
    _putimage(180, 130, image.data(), _GPSET);
    _putimage(380, 280, image.data(), _GXOR);
    auto after = snapshot();
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            bool inside = x >= 200 && x <= 400 && y >= 150 && y <= 300;
            if (!inside) {
                // A fatal check stops at the first wrong pixel instead of reporting thousands.
                ASSERT_EQ(after[y * SCREEN_WIDTH + x], before[y * SCREEN_WIDTH + x])
                    << x << "," << y;
            } else if (x >= 240 && y >= 190 && x < 380 && y < 280) {
                ASSERT_EQ(after[y * SCREEN_WIDTH + x], 14)
                    << x << "," << y;  // the fill reached the edges
            }
        }
    }
    EXPECT_EQ(_setpixel(10, 10), -1);  // outside: nothing drawn
}

TEST_F(Display, SavedImagePutBackRestoresExactly) {
    auto before = snapshot();
    std::vector<unsigned char> image(_imagesize(300, 200, 120, 90));  // corners either way
    // Four bytes of header, then one byte a pixel: 300 - 120 + 1 = 181 columns and 200 - 90 + 1 =
    // 111 rows.
    EXPECT_EQ(image.size(), 4u + 181u * 111u);
    _getimage(300, 200, 120, 90, image.data());
    _setcolor(3);
    _rectangle(_GFILLINTERIOR, 120, 90, 300, 200);
    _putimage(120, 90, image.data(), _GPSET);
    EXPECT_EQ(snapshot(), before);

    // Put with exclusive-or twice anywhere, even partly off the screen.
    for (const auto& [x, y] : {std::pair<short, short>{0, 0}, {550, 420}, {-50, -20}}) {
        _putimage(x, y, image.data(), _GXOR);
        // Without this, a put that drew nothing would pass the comparison after the second put.
        EXPECT_NE(snapshot(), before);
        _putimage(x, y, image.data(), _GXOR);
        EXPECT_EQ(snapshot(), before) << x << "," << y;
    }
}

TEST_F(Display, FillMaskPaintsItsOneBitsAndKeepsTheRest) {
    _setcolor(2);
    _rectangle(_GFILLINTERIOR, 0, 0, 63, 63);
    const unsigned char checker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    _setfillmask(checker);
    _setcolor(5);
    _rectangle(_GFILLINTERIOR, 3, 5, 60, 50);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            bool inside = x >= 3 && x <= 60 && y >= 5 && y <= 50;
            // The mask is fixed to the page, not to the figure, and the high bit is the leftmost
            // pixel. At (3, 5), 0x55 & 0x10 is set, giving 5; at (4, 5), 0x55 & 0x08 is zero,
            // leaving 2.
            int expected = inside && (checker[y & 7] & (0x80 >> (x & 7))) ? 5 : 2;
            ASSERT_EQ(pixel(x, y), expected) << x << "," << y;
        }
    }
    _setfillmask(nullptr);
    _rectangle(_GFILLINTERIOR, 3, 5, 60, 50);
    // This pixel fell on a zero bit before, so colour 5 shows that the null mask brought back the
    // solid fill.
    EXPECT_EQ(pixel(4, 5), 5);
}

TEST_F(Display, DrawingGoesToTheActivePageOnly) {
    _setactivepage(1);
    _setvisualpage(0);
    _clearscreen(_GCLEARSCREEN);
    _setcolor(11);
    _setpixel(5, 6);
    EXPECT_EQ(display_page(1)[6 * SCREEN_WIDTH + 5], 11);
    EXPECT_EQ(_getpixel(5, 6), 11);
    EXPECT_EQ(display_visual_page(), 0);
    _setactivepage(0);
    // _getpixel follows the active page, so the same call now reads page 0.
    EXPECT_NE(_getpixel(5, 6), 11);
}

TEST(Palette, StartsStandardAndRemapsWithoutTouchingPixels) {
    _setvideomode(_VRES16COLOR);
    // The pointer is fetched once and read after each change, so it must lead to the live table.
    const std::int32_t* palette = display_palette();
    // Blue is the high component, green the middle and red the low one, each from 0 to 63.
    EXPECT_EQ(palette[1], 0x2A0000);  // blue 42
    EXPECT_EQ(palette[6], 0x00152A);  // brown: red 42, green 21
    EXPECT_EQ(palette[15], 0x3F3F3F);
    _setcolor(4);
    _setpixel(0, 0);
    EXPECT_EQ(_remappalette(4, 0x010203), 0x00002A);
    EXPECT_EQ(palette[4], 0x010203);
    EXPECT_EQ(_getpixel(0, 0), 4);
    std::int32_t all[16];
    for (int i = 0; i < 16; ++i) {
        // For i = 15 the value is 0x7F7F70; keeping six bits of each component gives 0x3F3F30.
        all[i] = 0x7F7F7F - i;  // bits above the six of each component are dropped
    }
    _remapallpalette(all);
    EXPECT_EQ(palette[0], 0x3F3F3F);
    EXPECT_EQ(palette[15], 0x3F3F30);
    _setbkcolor(0);
    EXPECT_EQ(palette[0], 0);
    _setvideomode(_VRES16COLOR);
    EXPECT_EQ(palette[4], 0x00002A);
}

}  // namespace
