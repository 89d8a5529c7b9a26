#include <cmath>

#include "view/pick.h"
#include "view_fixture.h"

namespace {

using WindowTest = DefaultSheet;

TEST_F(WindowTest, BaseViewShowsTheWholeWidthWithAnEighthEitherSide) {
    EXPECT_DOUBLE_EQ(Wxl, -12.0);  // 100 / 8 in whole numbers
    EXPECT_DOUBLE_EQ(Wxr, 112.0);
    EXPECT_DOUBLE_EQ(Wyb, -1.0);
    EXPECT_DOUBLE_EQ(Wyt, 108.375);  // (100 + 25) * 0.875 - 1

    wratio = 2.0;  // the height follows the width and the ratio, not ALEN
    set_fwindowviewport();
    EXPECT_DOUBLE_EQ(Wyt, 249.0);
}

TEST_F(WindowTest, WindowEdgesLandOnTheEdgesOfTheDrawingArea) {
    struct Case {
        double x, y;
        short sx, sy;
    };
    // One square is 533 / 124 = 4.298 pixels wide and 452 / 109.375 = 4.133 high.
    const Case cases[] = {
        {-12.0, -1.0, 103, 476},    // lower-left corner
        {112.0, 108.375, 636, 24},  // upper-right corner
        {0.0, 0.0, 155, 472},       // the sheet's corner: 103 + 12 * 4.298 = 154.58
        {100.0, 0.0, 584, 472},     // 103 + 112 * 4.298 = 584.42
        {20.0, 100.0, 241, 59},     // 240.55 and 58.61: the nearest pixel
    };
    for (const Case& c : cases) {
        short sx, sy;
        World_To_Screen(c.x, c.y, &sx, &sy);
        EXPECT_EQ(sx, c.sx) << c.x << ", " << c.y;
        EXPECT_EQ(sy, c.sy) << c.x << ", " << c.y;
    }
}

TEST_F(WindowTest, ScreenToWorldIsTheExactInverse) {
    for (short sx : {103, 250, 636}) {
        for (short sy : {24, 300, 476}) {
            double x, y;
            Screen_To_World(sx, sy, &x, &y);
            short back_x, back_y;
            World_To_Screen(x, y, &back_x, &back_y);
            EXPECT_EQ(back_x, sx);
            EXPECT_EQ(back_y, sy);
        }
    }
    double x, y;
    Screen_To_World(103, 476, &x, &y);
    EXPECT_NEAR(x, -12.0, 1e-9);
    EXPECT_NEAR(y, -1.0, 1e-9);
    EXPECT_NEAR(Wxpix, 124.0 / 533 / 2, 1e-12);
    EXPECT_NEAR(Wypix, 109.375 / 452 / 2, 1e-12);
}

TEST_F(WindowTest, FarPointsDoNotWrapAroundOntoTheScreen) {
    set_draw_window(0, 0, 1, 1);  // 533 pixels a square
    short sx, sy;
    World_To_Screen(1000.0, -1000.0, &sx, &sy);
    EXPECT_EQ(sx, 32767);
    EXPECT_EQ(sy, 32767);
    World_To_Screen(-1000.0, 1000.0, &sx, &sy);
    EXPECT_EQ(sx, -32768);
    EXPECT_EQ(sy, -32768);
}

TEST_F(WindowTest, WideWindowsSwitchGridLinesOffForGood) {
    struct Step {
        double width;
        short gridlines_after;
    };
    // 400 squares still has grid lines; wider switches them off, and zooming
    // back in does not switch them on again.
    const Step steps[] = {{124, 1}, {400, 1}, {400.5, 0}, {124, 0}};
    for (const Step& s : steps) {
        Set_Window(0, s.width, 0, 100);
        EXPECT_EQ(gridlines, s.gridlines_after) << "width " << s.width;
    }
}

TEST_F(WindowTest, DegenerateWindowKeepsTheMapping) {
    const double xm = WVxm, xa = WVxa, ym = WVym, ya = WVya;
    Set_Window(5, 5, 0, 10);
    EXPECT_EQ(WVxm, xm);
    EXPECT_EQ(WVxa, xa);
    Set_Window(0, 10, 3, 3);
    EXPECT_EQ(WVym, ym);
    EXPECT_EQ(WVya, ya);
    Set_Window(-12, 112, -1, 108.375);
    Set_Viewport(300, 300, 24, 476);  // a calibration touching one column twice
    EXPECT_EQ(WVxm, xm);
    EXPECT_EQ(WVxa, xa);
    EXPECT_TRUE(std::isfinite(Wxpix) && std::isfinite(Wypix));
}

TEST_F(WindowTest, SnapLocksToTheNearestSquareCentreOnTheSheet) {
    struct Case {
        double x, y, snapped_x, snapped_y;
    };
    const Case cases[] = {
        {3.5, 10.2, 4.5, 10.5},      // right half of square 3 -> square 4
        {3.49, 10.7, 3.5, 11.5},     // left half stays in square 3
        {-5.0, -0.7, 0.5, 0.5},      // left of and below the sheet
        {130.0, 20.0, 99.5, 20.5},   // right of the window: the last column of the sheet
        {50.0, 300.0, 50.5, 107.5},  // above the window: Wyt - 1 = 107.375
        {100.0, 199.9, 99.5, 107.5},
    };
    for (const Case& c : cases) {
        double x = c.x, y = c.y;
        snap(&x, &y);
        EXPECT_DOUBLE_EQ(x, c.snapped_x) << c.x << ", " << c.y;
        EXPECT_DOUBLE_EQ(y, c.snapped_y) << c.x << ", " << c.y;
    }
    // A window reaching past the top of the sheet still keeps points on it.
    Set_Window(-12, 112, 150, 259.375);
    double x = 10, y = 258;
    snap(&x, &y);
    EXPECT_DOUBLE_EQ(y, 199.5);
}

TEST_F(WindowTest, ClipRectangleIsTheDrawingAreaReducedToTheSheet) {
    struct Case {
        double xl, xr, yb, yt;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        // Base view: the sheet's left, right and bottom edges fall inside.
        {-12, 112, -1, 108.375, 155, 24, 584, 472},
        // A window inside the sheet clips to the drawing area itself.
        {10, 20, 10, 20, 103, 24, 636, 476},
    };
    for (const Case& c : cases) {
        Set_Window(c.xl, c.xr, c.yb, c.yt);
        clipon();
        _setcolor(12);
        _rectangle(_GFILLINTERIOR, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
        clipoff();
        EXPECT_EQ(pixel(c.left, c.top), 12);
        EXPECT_EQ(pixel(c.right, c.bottom), 12);
        EXPECT_EQ(pixel(c.left - 1, c.top), 3);
        EXPECT_EQ(pixel(c.right + 1, c.bottom), 3);
        EXPECT_EQ(pixel(c.left, c.top - 1), 3);
        EXPECT_EQ(pixel(c.right, c.bottom + 1), 3);
        _setcolor(3);
        _rectangle(_GFILLINTERIOR, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    }
}

TEST_F(WindowTest, ClipRectangleNeverLeavesTheDrawingArea) {
    // A tablet calibrated with corners over the panel and the status line.
    Set_Viewport(50, 600, 10, 400);
    Set_Window(0, 30, 0, 20);
    clipon();
    _setcolor(12);
    _rectangle(_GFILLINTERIOR, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    clipoff();
    EXPECT_EQ(pixel(103, 24), 12);
    EXPECT_EQ(pixel(600, 400), 12);
    EXPECT_EQ(pixel(102, 200), 3) << "the menu panel";
    EXPECT_EQ(pixel(300, 23), 3) << "the status line";
    _setcolor(3);
    _rectangle(_GFILLINTERIOR, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    set_draw_window(-12, -1, 112, 108.375);
}

}  // namespace

namespace {

TEST_F(WindowTest, FullViewFramesTheDrawingInTheShapeOfTheWindow) {
    struct Case {
        short x1, y1, x2, y2;
        double xl, xr, yb, yt;
        const char* what;
    };
    const double r = 124 / 109.375;  // the shape of the base view
    const Case cases[] = {
        // Taller than the window's shape: widened to the right.
        {10, 10, 20, 30, 8, 8 + 24 * r, 8, 32, "a narrow drawing keeps its own extent"},
        // Wider than the sheet once shaped: centred on the sheet.
        {0, 50, 99, 51, -1.5, 101.5, 48, 48 + 103 / r, "a wide drawing is centred"},
    };
    for (const Case& c : cases) {
        set_fwindowviewport();
        del_all_nodes();
        addgridpt(c.x1, c.y1, 1);
        addgridpt(c.x2, c.y2, 1);
        EXPECT_EQ(full(), 1) << c.what;
        EXPECT_NEAR(Wxl, c.xl, 1e-9) << c.what;
        EXPECT_NEAR(Wxr, c.xr, 1e-9) << c.what;
        EXPECT_NEAR(Wyb, c.yb, 1e-9) << c.what;
        EXPECT_NEAR(Wyt, c.yt, 1e-9) << c.what;
    }
}

TEST_F(WindowTest, FullViewOfAnEmptySheetOrOneSquareChangesNothing) {
    EXPECT_EQ(full(), 0);
    addgridpt(40, 40, 3);
    EXPECT_EQ(full(), 0);
    EXPECT_DOUBLE_EQ(Wxl, -12.0);
    EXPECT_DOUBLE_EQ(Wyt, 108.375);
    short xmin, ymin, xmax, ymax;
    del_all_nodes();
    MaxMinDrawing(&xmin, &ymin, &xmax, &ymax);
    EXPECT_EQ(xmin, 0);
    EXPECT_EQ(xmax, 0);
    EXPECT_EQ(ymin, 200);
    EXPECT_EQ(ymax, 200);
}

TEST_F(WindowTest, SmallWindowBoundsAreExclusive) {
    // The window's centre square (50, 53) sits at pixel (50, 341), so square
    // (x, y) lands at (x, 394 - y); the picture lies strictly inside
    // (8, 248)-(92, 471).
    struct Case {
        short x, y;
        bool drawn;
    };
    const Case cases[] = {
        {50, 53, true},   {9, 53, true},   {8, 53, false},   {91, 53, true},  {92, 53, false},
        {50, 146, false}, {50, 145, true}, {50, -77, false}, {50, -76, true},
    };
    update_small_win();
    for (const Case& c : cases) {
        set_small_win(c.x, c.y, 12);
        EXPECT_EQ(pixel(c.x, 394 - c.y) == 12, c.drawn) << c.x << ", " << c.y;
    }
    smalltransx = -5;
    smalltransy = 3;
    set_small_win(50, 53, 13);
    EXPECT_EQ(pixel(45, 344), 13) << "the drag offset moves the picture";
}

}  // namespace
