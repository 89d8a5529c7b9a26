/*
 * Checks the drawn chart, bevelled boxes, rubber line and coordinate read-out by reading screen
 * pixels back. Each test sets up globals such as the window or the sheet size, calls a drawing
 * routine, then compares single pixels, a block or a copy of the page with expected colours. World
 * coordinates ending in .5 hit the middle of a square, while whole ones land on its grid lines.
 * The globals outlive a test, so those that change col_direction or the sheet size put them back
 * at the end.
 */
#include <algorithm>
#include <vector>

#include "ui/io.h"
#include "view/pick.h"
#include "view_fixture.h"

namespace {

using ChartTest = DefaultSheet;

// Pixel of a world point.
int world_pixel(double x, double y) {
    short sx, sy;
    World_To_Screen(x, y, &sx, &sy);
    // The page holds one byte a pixel, row after row, so screen row sy starts at sy *
    // SCREEN_WIDTH.
    return display_page(0)[sy * SCREEN_WIDTH + sx];
}

TEST_F(ChartTest, BaseViewShowsTheSheetOnColourNineWithGridLinesInside) {
    bigbackcolor = 2;
    addgridpt(0, 0, 4);
    addgridpt(99, 107, 14);  // the top row wholly inside the window
    ASSERT_EQ(update_draw(), 1);
    struct Case {
        double x, y;
        int colour;
        const char* what;
    };
    const Case cases[] = {
        {-6, 50.5, 9, "left of column 0"},
        {106, 50.5, 9, "right of column 100"},
        {50.5, -0.5, 9, "below row 0"},
        {50.5, 50.5, 2, "an empty square"},
        {50.0, 50.5, 8, "a vertical grid line"},
        {50.5, 50.0, 8, "a horizontal grid line"},
        {-6, 50.0, 9, "no grid line beside the sheet"},
        {0.5, 0.5, 4, "square (0, 0)"},
        {99.5, 107.5, 14, "square (99, 107)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world_pixel(c.x, c.y), c.colour) << c.what;
    }
    // The whole drawing area was drawn, nothing outside it.
    EXPECT_EQ(pixel(103, 24), 9);
    // Columns 103 to 636 and rows 24 to 476 belong to the drawing area; the four probes after this
    // one sit one pixel beyond each side and must keep the 3 that was there before.
    EXPECT_EQ(pixel(636, 476), 9);
    EXPECT_EQ(pixel(102, 300), 3);
    EXPECT_EQ(pixel(637, 300), 3);
    EXPECT_EQ(pixel(300, 23), 3);
    EXPECT_EQ(pixel(300, 477), 3);
}

TEST_F(ChartTest, GridLinesCanBeSwitchedOff) {
    gridlines = 0;
    update_draw();
    EXPECT_EQ(world_pixel(50.0, 50.5), 0);
    EXPECT_EQ(world_pixel(50.5, 50.0), 0);
}

TEST_F(ChartTest, SquaresOnlyPartlyInsideTheWindowStayBlank) {
    // Square (30, 20) spans x 30 to 31 and is cut at 30.5, whereas (29, 20) ends at 30 and fits.
    // The probes at x 30.25 and y 10.75 lie in the visible halves of the cut squares, where a
    // partly drawn square would show.
    Set_Window(10.5, 30.5, 10.5, 30.5);
    addgridpt(30, 20, 4);  // its right half lies beyond the window
    addgridpt(29, 20, 5);
    addgridpt(20, 10, 6);  // its lower half lies below the window
    update_draw();
    EXPECT_EQ(world_pixel(30.25, 20.5), 0);
    EXPECT_EQ(world_pixel(29.5, 20.5), 5);
    EXPECT_NE(world_pixel(20.5, 10.75), 6);
    erase_node(29, 20);
    EXPECT_EQ(world_pixel(29.5, 20.5), 0);
    EXPECT_EQ(cell(29, 20), CELL_OCCUPIED | 5) << "the sheet is untouched";
}

TEST_F(ChartTest, ErasingAColumnOffTheSheetDrawsNothing) {
    Set_Window(-20, 10, 0, 30);
    // Filling the page with 3 makes any stray paint visible. Column -5 is inside the window, so
    // only the sheet's edge can stop the drawing; x -5.0 also catches a grid line on the square's
    // border.
    _setcolor(3);
    _rectangle(_GFILLINTERIOR, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    EXPECT_EQ(erase_node(-5, 5), 0);
    EXPECT_EQ(world_pixel(-4.5, 5.5), 3);
    EXPECT_EQ(world_pixel(-5.0, 5.5), 3);
}

TEST_F(ChartTest, WindowBesideTheSheetShowsOnlyColourNine) {
    Set_Window(-60, -10, 0, 40);
    update_draw();
    // The first and last columns of the drawing area and one between them.
    for (short x : {103, 400, 636}) {
        EXPECT_EQ(pixel(x, 250), 9) << x;
    }
}

TEST_F(ChartTest, FlatBoxWithFillIsOnlyAFill) {
    raised_rect(200, 100, 260, 140, 5, 2, 0, 0);
    // The loop goes one pixel past the box on each side, which proves that both corners are
    // inclusive and that no outline is added.
    for (int x = 199; x <= 261; ++x) {
        for (int y = 99; y <= 141; ++y) {
            const bool inside = x >= 200 && x <= 260 && y >= 100 && y <= 140;
            ASSERT_EQ(pixel(x, y), inside ? 5 : 3) << x << ", " << y;
        }
    }
}

TEST_F(ChartTest, RaisedAndSunkenBoxesHaveTheirBevels) {
    struct Case {
        short style;
        int light, dark;
    };
    // Style 0 has 7 on the left and top and 8 on the right and bottom; style 1 swaps them. The
    // second box is drawn over the first, so it must replace both rings.
    for (const Case c : {Case{0, 7, 8}, Case{1, 8, 7}}) {
        raised_rect(200, 100, 260, 140, 1, c.style, 0, 0);
        EXPECT_EQ(pixel(200, 120), 0) << "outline";
        EXPECT_EQ(pixel(201, 120), c.light) << "left, first ring";
        EXPECT_EQ(pixel(202, 120), c.light) << "left, second ring";
        EXPECT_EQ(pixel(230, 101), c.light) << "top";
        EXPECT_EQ(pixel(259, 120), c.dark) << "right";
        EXPECT_EQ(pixel(230, 138), c.dark) << "bottom";
        EXPECT_EQ(pixel(230, 120), 1) << "fill";
    }
}

TEST_F(ChartTest, RubberLineDrawnTwiceLeavesTheScreenAsItWas) {
    update_draw();
    const std::vector<std::uint8_t> before(display_page(0),
                                           display_page(0) + SCREEN_WIDTH * SCREEN_HEIGHT);
    _setcolor(15);
    tline(120, 40, 600, 400);
    // Without this check a tline that drew nothing would pass the comparison below.
    EXPECT_NE(pixel(120, 40), before[40 * SCREEN_WIDTH + 120]);
    tline(120, 40, 600, 400);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), display_page(0)));
}

TEST_F(ChartTest, ReadOutNumbersColumnsFromEitherSide) {
    struct Case {
        short direction, column, row;
        const char* shown_column;
        const char* shown_row;
    };
    // Direction 1 shows column + 1 and direction 0 shows AWID - column, so with 100 columns,
    // column 99 reads 100 or 1. Rows read row + 1 in both directions.
    const Case cases[] = {
        {1, 0, 0, "1", "1"},
        {1, 99, 199, "100", "200"},
        {0, 0, 5, "100", "6"},
        {0, 99, 5, "1", "6"},
    };
    const auto box = [] {
        std::vector<int> pixels;
        for (int y = 6; y <= 14; ++y) {
            for (int x = 528; x <= 631; ++x) {
                pixels.push_back(pixel(x, y));
            }
        }
        return pixels;
    };
    for (const Case& c : cases) {
        col_direction = c.direction;
        show_coords(c.column, c.row);
        // Copied before the boxes are overwritten by hand. The strip between them, x 563 to 596,
        // is not redrawn, so the comparison turns on the two boxes.
        const std::vector<int> shown = box();
        // The same numbers written by hand into cleared boxes.
        _setcolor(9);
        _rectangle(_GFILLINTERIOR, 597, 6, 631, 14);
        _rectangle(_GFILLINTERIOR, 528, 6, 562, 14);
        _setcolor(7);
        text(597, 7, c.shown_column);
        text(528, 7, c.shown_row);
        EXPECT_EQ(shown, box()) << c.column << ", " << c.row << " direction " << c.direction;
    }
    col_direction = 1;
}

TEST_F(ChartTest, ReadOutOfFiveDigitsLeavesNoStaleDigitsAndSparesItsNeighbours) {
    // Only the size variables grow, so that 19999 reads as five digits; ASIZE becomes 400,000,000,
    // which still fits in 32 bits.
    AWID = 20000;
    ALEN = 20000;
    ASIZE = AWID * ALEN;
    // Colour 4 marks the surroundings, so a pixel that the read-out touches beyond its own strip
    // no longer reads 4.
    _setcolor(4);
    _rectangle(_GFILLINTERIOR, 0, 0, SCREEN_WIDTH - 1, 20);
    show_coords(19999, 19999);  // "20000" in both boxes
    show_coords(0, 0);          // "1": the wide numbers must be gone
    // The boxes are as wide as ever again and the bar beside them is back.
    for (int y = 6; y <= 14; ++y) {
        // Starts 8 pixels into the box, to the right of the single digit, where the wide number's
        // other digits stood.
        for (int x = 605; x <= 634; ++x) ASSERT_EQ(pixel(x, y), x <= 631 ? 9 : 1) << x << ", " << y;
        for (int x = 536; x <= 565; ++x) ASSERT_EQ(pixel(x, y), x <= 562 ? 9 : 1) << x << ", " << y;
    }
    EXPECT_EQ(pixel(635, 10), 4) << "the status bar's bevel";
    EXPECT_EQ(pixel(566, 10), 4) << "the COL label";
    AWID = 100;
    ALEN = 200;
    ASIZE = AWID * ALEN;
}

}  // namespace
