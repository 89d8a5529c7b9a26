/*
 * Checks how lines and shapes turn into squares on the sheet or pixels on the screen, depending on
 * drawmode. DRAW_PLACE writes cells, DRAW_ERASE repaints pixels but leaves the cells, and
 * DRAW_PREVIEW inverts pixels so that a second pass restores them. Results are read back as a
 * sorted list of occupied squares, as single pixels or as a copy of the whole page.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "draw/draw.h"
#include "draw/tools.h"
#include "ui/status.h"
#include "view/pick.h"
#include "view_fixture.h"

namespace {

using Squares = std::vector<std::pair<int, int>>;

class LineTest : public DefaultSheet {
  protected:
    void SetUp() override {
        DefaultSheet::SetUp();
        curr_color = 4;
        drawmode = DRAW_PLACE;
    }
    // drawmode is a global, so it must not carry over into the next test.
    void TearDown() override { drawmode = 0; }

    // Cells lie row by row, so with 100 columns index 205 is square (5, 2). Sorting orders the
    // pairs by column and then row; expected lists must be written that way, and the direction of
    // drawing does not matter.
    static Squares occupied() {
        Squares squares;
        for (std::int32_t i = 0; i < ASIZE; ++i) {
            if (sheet[i] & CELL_OCCUPIED) {
                squares.emplace_back(i % AWID, i / AWID);
            }
        }
        std::sort(squares.begin(), squares.end());
        return squares;
    }
};

TEST_F(LineTest, StepperLaysAnEightConnectedChainOfSquares) {
    struct Case {
        int x1, y1, x2, y2;
        Squares expected;
    };
    // A line has one square more than its longer side: (0, 0) to (5, 2) gives 6. The lists pin the
    // stepper's own choice of when to change row, which is not plain rounding: at column 4 the
    // exact height is 1.6, yet the square is in row 1.
    const Case cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}},
        {7, 7, 7, 7, {{7, 7}}},
        {3, 9, 3, 6, {{3, 6}, {3, 7}, {3, 8}, {3, 9}}},
        {5, 5, 2, 2, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
    };
    for (const Case& c : cases) {
        del_all_nodes();
        pMove_Abs(c.x1, c.y1);
        pLine_Abs(c.x2, c.y2);
        EXPECT_EQ(occupied(), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_EQ(lx, c.x2);
        EXPECT_EQ(ly, c.y2);
    }
}

TEST_F(LineTest, PolylineOfPickedCentresPlacesThePickedSquares) {
    const double xs[] = {2.5, 6.5, 6.5};
    const double ys[] = {3.5, 3.5, 1.5};
    // A single vertex makes no segment, so the result is 0 and nothing is placed.
    EXPECT_EQ(Polyline_Abs(xs, ys, 1), 0);
    EXPECT_TRUE(occupied().empty());
    EXPECT_EQ(Polyline_Abs(xs, ys, 3), 3);
    const Squares expected = {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 1}, {6, 2}, {6, 3}};
    EXPECT_EQ(occupied(), expected);
    EXPECT_EQ(cell(6, 1), CELL_OCCUPIED | 4);
}

TEST_F(LineTest, SquaresOffTheSheetAreLeftOut) {
    const double xs[] = {-2.5, 1.5};
    const double ys[] = {0.5, 0.5};
    Polyline_Abs(xs, ys, 2);
    const Squares expected = {{0, 0}, {1, 0}};
    EXPECT_EQ(occupied(), expected);
}

TEST_F(LineTest, ErasingPassRepaintsOnTheScreenOnly) {
    addgridpt(3, 3, 5);
    addgridpt(4, 3, 5);
    const double xs[] = {3.5, 4.5};
    const double ys[] = {3.5, 3.5};
    drawmode = DRAW_ERASE;
    Polyline_Abs(xs, ys, 2);
    EXPECT_EQ(cell(3, 3), CELL_OCCUPIED | 5);
    short sx, sy;
    World_To_Screen(3.5, 3.5, &sx, &sy);
    EXPECT_EQ(pixel(sx, sy), bigbackcolor);
}

TEST_F(LineTest, RectanglePreviewTwiceLeavesTheScreenAndTheSheetAsTheyWere) {
    update_draw();
    // This square lies inside the rectangle but off its outline, so it shows whether the preview
    // disturbs existing cells.
    addgridpt(20, 20, 6);
    const std::vector<std::uint8_t> before(display_page(0),
                                           display_page(0) + SCREEN_WIDTH * SCREEN_HEIGHT);
    // Corners (10, 10) and (30, 25) as the rubber band stores them.
    double xs[5] = {10.5, 30.5, 30.5, 10.5, 10.5};
    double ys[5] = {10.5, 10.5, 25.5, 25.5, 10.5};
    drawmode = DRAW_PREVIEW;
    _setcolor(2);
    EXPECT_EQ(drawobj(SHAPE_RECTANGLE, xs, ys), 5);
    EXPECT_EQ(_getcolor(), 2) << "the colour in force is kept";
    short sx, sy;
    World_To_Screen(20.5, 10.5, &sx, &sy);
    EXPECT_EQ(pixel(sx, sy), bigbackcolor ^ 15) << "the bottom edge inverted";
    drawobj(SHAPE_RECTANGLE, xs, ys);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), display_page(0)));
    EXPECT_EQ(occupied(), (Squares{{20, 20}}));

    drawmode = DRAW_PLACE;
    EXPECT_EQ(drawobj(SHAPE_RECTANGLE, xs, ys), 5);
    // Two edges of 21 squares (columns 10 to 30), two sides of 14 (rows 11 to 24, corners already
    // counted) and the square at (20, 20) make 71.
    EXPECT_EQ(occupied().size(), 1u + 2 * 21 + 2 * 14);
}

TEST_F(LineTest, PreviewSkipsVerticesWithinAPixel) {
    update_draw();
    // Three points within one pixel of each other draw no line at all.
    const double xs[] = {50.5, 50.55, 50.6};
    const double ys[] = {50.5, 50.5, 50.55};
    const std::vector<std::uint8_t> before(display_page(0),
                                           display_page(0) + SCREEN_WIDTH * SCREEN_HEIGHT);
    drawmode = DRAW_PREVIEW;
    // The return value still counts all three vertices although no segment is drawn.
    EXPECT_EQ(Polyline_Abs(xs, ys, 3), 3);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), display_page(0)));
}

}  // namespace
