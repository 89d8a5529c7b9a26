// The redraw of the drawing area, the highlight of the edit list and the
// small window compose their pictures row by row; each must leave exactly
// the pixels (and the current colour) of drawing every square in index
// order, on random sheets seen in random views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sheet/dbase.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/pick.h"

namespace {

// ---- The picture drawn the plain way, one square at a time ----

// A filled world rectangle and its outline, as the graphics library draws them.
void plain_fill(double x1, double y1, double x2, double y2) {
    short sx1, sy1, sx2, sy2;
    World_To_Screen(x1, y1, &sx1, &sy1);
    World_To_Screen(x2, y2, &sx2, &sy2);
    const short left = std::min(sx1, sx2), right = std::max(sx1, sx2);
    const short top = std::min(sy1, sy2), bottom = std::max(sy1, sy2);
    _rectangle(_GFILLINTERIOR, left, top, right, bottom);
    _rectangle(_GBORDER, left, top, right, bottom);
}

void plain_square(short x, short y, short colour) {
    if (!(Wxl <= x && Wxr - x >= 1 && Wyb <= y && Wyt - y >= 1)) {
        return;
    }
    _setcolor(colour);
    plain_fill(x, y, x + 1 - Wxpix, y + 1 - Wypix);
}

// Every square of first..last (inclusive) whose byte has all of `flags`.
void plain_squares(std::int64_t first, std::int64_t last, std::uint8_t flags, short colour) {
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i <= last && i < ASIZE; ++i) {
        if ((sheet[i] & flags) == flags) {
            plain_square(static_cast<short>(i % AWID), static_cast<short>(i / AWID),
                         colour >= 0 ? colour : static_cast<short>(sheet[i] & CELL_COLOUR));
        }
    }
}

// Calls `draw` with the sheet's squares emptied, then puts them back: the
// editor's own picture of what lies under the squares.
template <typename Draw>
void with_sheet_emptied(Draw draw) {
    const std::vector<std::uint8_t> cells(sheet, sheet + ASIZE);
    std::fill(sheet, sheet + ASIZE, 0);
    draw();
    std::copy(cells.begin(), cells.end(), sheet);
}

// The redraw of the drawing area: what the editor draws under an empty
// sheet (background, sheet, grid lines), then every occupied square in
// index order.
void plain_update_draw() {
    with_sheet_emptied(update_draw);
    clipon();
    plain_squares(0, ASIZE - 1, CELL_OCCUPIED, -1);
    clipoff();
}

// The small window: its picture of an empty sheet, then a pixel for every
// occupied square of the rows it reaches, in index order.
void plain_update_small_win() {
    with_sheet_emptied(update_small_win);
    const std::int64_t first_row = std::max<std::int64_t>(0, world_whole(Wyb) - SMALL_ROW_REACH);
    const std::int64_t past_row = std::min<std::int64_t>(ALEN, world_whole(Wyt) + SMALL_ROW_REACH);
    for (std::int64_t i = first_row * AWID; i < past_row * AWID; ++i) {
        if (sheet[i] & CELL_OCCUPIED) {
            set_small_win(static_cast<short>(i % AWID), static_cast<short>(i / AWID),
                          sheet[i] & CELL_COLOUR);
        }
    }
}

// ---- Random sheets and views ----

struct Picture {
    std::vector<std::uint8_t> pixels;
    short colour;
};

Picture snapshot() {
    const std::uint8_t* page = display_page(0);
    return {{page, page + SCREEN_WIDTH * SCREEN_HEIGHT}, _getcolor()};
}

// The first pixel where two pictures differ, for the failure message.
std::string first_difference(const Picture& expected, const Picture& actual) {
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
        if (expected.pixels[i] != actual.pixels[i]) {
            return "pixel (" + std::to_string(i % SCREEN_WIDTH) + ", " +
                   std::to_string(i / SCREEN_WIDTH) + "): " + std::to_string(expected.pixels[i]) +
                   " drawn square by square, " + std::to_string(actual.pixels[i]) + " composed";
        }
    }
    return expected.colour != actual.colour ? "the current colour" : "nothing";
}

class Pictures : public ::testing::Test {
  protected:
    std::mt19937 random{20261222};

    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    }
    int whole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // A sheet of random size, occupancy, colours and listed squares.
    void random_sheet(std::string& what) {
        AWID = whole(1, 140);
        ALEN = whole(1, 140);
        ASIZE = AWID * ALEN;
        ASSERT_EQ(init_db(), 1);
        const double occupied[] = {0.0, 0.01, 0.2, 0.7, 1.0};
        const double density = occupied[whole(0, 4)];
        const double listed = uniform(0.0, 1.0);
        for (std::int32_t i = 0; i < ASIZE; ++i) {
            std::uint8_t cell = static_cast<std::uint8_t>(whole(0, 15));
            if (uniform(0.0, 1.0) < density) {
                cell |= CELL_OCCUPIED;
            }
            if (uniform(0.0, 1.0) < listed) {
                cell |= CELL_LISTED;
            }
            sheet[i] = cell;
        }
        what = std::to_string(AWID) + " x " + std::to_string(ALEN) + " sheet, " +
               std::to_string(density) + " occupied";
    }

    // A view from 1/50 to 50 pixels a square, of aspect 0.5 to 2, panned
    // anywhere from beyond one edge of the sheet to beyond the other, often
    // onto an edge itself.
    void random_view(std::string& what) {
        const double across = std::exp(uniform(std::log(1.0 / 50), std::log(50.0)));
        const double down = across * uniform(0.5, 2.0);
        const double width = 533.0 / across, height = 452.0 / down;
        const auto place = [&](double size, double extent) {
            switch (whole(0, 4)) {
                case 0:
                    return 0.0;  // on the sheet's first edge
                case 1:
                    return extent - size;  // on its far edge
                case 2:
                    return std::round(uniform(-size, extent));  // a whole square
                default:
                    return uniform(-size, extent);
            }
        };
        const double xl = place(width, AWID), yb = place(height, ALEN);
        set_draw_window(xl, yb, xl + width, yb + height);
        gridlines = static_cast<short>(whole(0, 1));
        bigbackcolor = static_cast<short>(whole(0, 15));
        smlbackcolor = static_cast<short>(whole(0, 15));
        smalltransx = static_cast<short>(whole(-60, 60));
        smalltransy = static_cast<short>(whole(-150, 150));
        what += ", window x " + std::to_string(xl) + " to " + std::to_string(xl + width) + ", y " +
                std::to_string(yb) + " to " + std::to_string(yb + height) +
                (gridlines != 0 ? ", grid lines" : "");
    }

    // A page of noise under every picture, so that no pixel passes by luck.
    std::vector<std::uint8_t> noise;

    void scribble() {
        if (noise.empty()) {
            for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
                noise.push_back(static_cast<std::uint8_t>(random() % 16));
            }
        }
        _setactivepage(0);
        _setvisualpage(0);
        _setwritemode(_GPSET);
        _setfillmask(nullptr);
        clipoff();
        for (short y = 0; y < SCREEN_HEIGHT; ++y) {
            display_put_row(0, y, SCREEN_WIDTH, noise.data() + y * SCREEN_WIDTH);
        }
    }

    // Runs the plain drawing and the composed one on the same noise.
    template <typename Plain, typename Composed>
    void compare(Plain plain, Composed composed, const std::string& what) {
        const auto colour = static_cast<short>(whole(0, 15));
        scribble();
        _setcolor(colour);
        plain();
        const Picture expected = snapshot();
        scribble();
        _setcolor(colour);
        composed();
        const Picture actual = snapshot();
        const bool same = expected.pixels == actual.pixels && expected.colour == actual.colour;
        EXPECT_TRUE(same) << what << ": " << first_difference(expected, actual);
    }
};

TEST_F(Pictures, RedrawOfTheDrawingAreaIsThePictureOfEverySquareInOrder) {
    for (int i = 0; i < 300; ++i) {
        std::string what;
        random_sheet(what);
        random_view(what);
        compare(plain_update_draw, update_draw, what);
    }
}

TEST_F(Pictures, ListHighlightIsThePictureOfEveryListedSquareInOrder) {
    for (int i = 0; i < 200; ++i) {
        std::string what;
        random_sheet(what);
        random_view(what);
        // Any stretch of cells, starting and ending within rows, as the
        // extent of the list gives it; highlighted or in the squares' colours.
        std::int64_t first = whole(-5, ASIZE), last = whole(-5, ASIZE + 5);
        if (first > last) {
            std::swap(first, last);
        }
        const short colour = static_cast<short>(whole(0, 1) == 0 ? 7 : -1);
        const std::uint8_t flags = CELL_LISTED | CELL_OCCUPIED;
        what += ", cells " + std::to_string(first) + " to " + std::to_string(last);
        compare(
            [&] {
                clipon();
                plain_squares(first, last, flags, colour);
                clipoff();
            },
            [&] {
                clipon();
                fill_squares(first, last, flags, colour);
                clipoff();
            },
            what);
    }
}

TEST_F(Pictures, SquaresUnderAFillMaskOrInExclusiveOrAreStillDrawnAsOneByOne) {
    static const unsigned char MASK[8] = {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0x0F, 0xFF, 0x00};
    for (int i = 0; i < 20; ++i) {
        std::string what;
        random_sheet(what);
        random_view(what);
        const bool masked = i % 2 == 0;
        const auto draw = [&](auto squares) {
            return [&, squares] {
                if (masked) {
                    _setfillmask(MASK);
                } else {
                    _setwritemode(_GXOR);
                }
                clipon();
                squares(0, ASIZE - 1, CELL_OCCUPIED, -1);
                clipoff();
                _setfillmask(nullptr);
                _setwritemode(_GPSET);
            };
        };
        compare(draw(plain_squares), draw(fill_squares), what + (masked ? ", masked" : ", xor"));
    }
}

TEST_F(Pictures, SmallWindowIsThePictureOfEverySquareInOrder) {
    for (int i = 0; i < 300; ++i) {
        std::string what;
        random_sheet(what);
        random_view(what);
        what += ", small window moved by " + std::to_string(smalltransx) + ", " +
                std::to_string(smalltransy);
        compare(plain_update_small_win, update_small_win, what);
    }
}

}  // namespace
