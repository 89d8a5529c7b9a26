// The chart as the running editor shows it: the start screen's base view,
// painting and erasing with the pointer, zoom and full view from the status
// line, the small window's drag and the pan's rubber band.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "morva_test.h"

namespace {

using morva_test::colour_at;
using morva_test::count_colour;
using morva_test::expect_colours;
using morva_test::Image;
using morva_test::read_dump;
using morva_test::read_png;
using morva_test::run_morva;
using morva_test::settle;

TEST(ChartScenario, StartScreenShowsTheDefaultSheetInItsBaseView) {
    // The pointer waits over the menu panel, away from the chart.
    const auto run = run_morva(settle(50, 200) + "screenshot start.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image picture = read_png(run.file("start.png"));
    ASSERT_FALSE(picture.empty());
    // Window x -12..112, y -1..108.375: the sheet spans pixels 155..584 across
    // and ends at row 472 at the bottom; its top lies above the drawing area.
    expect_colours(picture, {
                                {130, 300, 9, "left of column 0"},
                                {154, 300, 9, "just left of column 0"},
                                {610, 300, 9, "right of column 100"},
                                {300, 474, 9, "below row 0"},
                                {155, 300, 8, "the grid line of column 0"},
                                {198, 300, 8, "the grid line of column 10"},
                                {200, 263, 0, "the empty square (10, 50)"},
                                {300, 472, 8, "the grid line of row 0"},
                                {300, 24, 0, "the top of the drawing area, inside the sheet"},
                                {101, 300, 0, "the drawing-area frame outline"},
                                {102, 300, 8, "the frame's sunken bevel"},
                                {50, 100, 1, "the menu panel"},
                                {50, 300, 7, "the small window"},
                                {486, 10, 1, "the status bar"},
                            });
    EXPECT_GT(count_colour(picture, 497, 7, 527, 14, 7), 40) << "\"ROW:\"";
    EXPECT_GT(count_colour(picture, 566, 7, 596, 14, 7), 40) << "\"COL:\"";
}

TEST(ChartScenario, ClickAndDragPaintRightClickErases) {
    // Pixel x 300, 310, 320 lie in columns 34, 36, 38 of row 42; (330, 310) is
    // square (41, 39).
    const auto run = run_morva(settle(300, 300) +
                               "click 300 300\n"
                               "press left\nmove 310 300\nmove 320 300\nmove 330 310\nrelease\n" +
                               settle(310, 300) + "rclick 310 300\n" + settle(50, 200) +
                               "screenshot paint.png\ndump paint.dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto sheet = read_dump(run.file("paint.dump"));
    ASSERT_TRUE(sheet.valid);
    ASSERT_EQ(sheet.awid, 100);
    ASSERT_EQ(sheet.alen, 200);
    EXPECT_EQ(sheet.cell(34, 42), 0x21);
    EXPECT_EQ(sheet.cell(38, 42), 0x21);
    EXPECT_EQ(sheet.cell(41, 39), 0x21);
    EXPECT_EQ(sheet.cell(36, 42), 0x01) << "emptied, its colour field kept";
    // The squares between two readings are painted too: 34..38 of row 42,
    // then the line on to (41, 39).
    for (const auto& [x, y] : {std::pair{35, 42}, {37, 42}, {39, 41}, {40, 40}}) {
        EXPECT_EQ(sheet.cell(x, y), 0x21) << x << "," << y;
    }
    int occupied = 0;
    for (const auto cell : sheet.cells) {
        occupied += (cell & 0x20) != 0;
    }
    EXPECT_EQ(occupied, 7) << "the stroke's squares less the one erased";

    const Image picture = read_png(run.file("paint.png"));
    ASSERT_FALSE(picture.empty());
    // Square (34, 42) covers pixels 301..304 x 294..297; (36, 42) starts at 309.
    expect_colours(picture, {
                                {303, 296, 1, "painted square (34, 42)"},
                                {311, 296, 0, "erased square (36, 42)"},
                                {309, 296, 8, "grid line drawn again over the erased square"},
                                {34, 352, 1, "square (34, 42) in the small window"},
                                {36, 352, 7, "square (36, 42) emptied in the small window"},
                            });
}

TEST(ChartScenario, ZoomFromTheStatusLineThenFullView) {
    // Squares (11, 17), (13, 17), (15, 20); zoom corners at squares (6, 22)
    // and (20, 13) give the window 5..21 across, 12..26.1 up (the shape kept).
    const std::string paint = settle(200, 400) + "click 200 400\nclick 210 400\nclick 220 390\n";
    // A click on the menu panel during the first pick is ignored.
    const std::string zoom =
        "click 415 10\nclick 50 100\nclick 180 380\nclick 240 420\n" + settle(60, 200);
    const auto run = run_morva(paint + zoom + "screenshot zoom.png\nclick 469 10\n" +
                               settle(60, 200) + "screenshot full.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image zoomed = read_png(run.file("zoom.png"));
    ASSERT_FALSE(zoomed.empty());
    // 33.3 pixels a square across, 32.0 down.
    expect_colours(zoomed, {
                               {320, 300, 1, "square (11, 17)"},
                               {386, 300, 1, "square (13, 17)"},
                               {353, 300, 0, "square (12, 17)"},
                               {453, 204, 1, "square (15, 20)"},
                               {120, 300, 0, "column 5 is on the sheet"},
                           });
    // Full view: the drawing's extent 11..15 x 17..20 with two squares around,
    // 9..17 by 15..22.06 in the shape of the zoomed window.
    const Image whole = read_png(run.file("full.png"));
    ASSERT_FALSE(whole.empty());
    expect_colours(whole, {
                              {270, 316, 1, "square (11, 17)"},
                              {403, 316, 1, "square (13, 17)"},
                              {336, 316, 0, "square (12, 17)"},
                              {536, 124, 1, "square (15, 20)"},
                              {470, 124, 0, "square (14, 20)"},
                          });
}

TEST(ChartScenario, SmallWindowFollowsTheDrag) {
    const auto run = run_morva(settle(300, 300) + "click 300 300\n" + settle(50, 300) +
                               "screenshot before.png\n"
                               "press left\nmove 55 305\nmove 70 320\nrelease\n" +
                               settle(60, 200) + "screenshot after.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image before = read_png(run.file("before.png"));
    const Image after = read_png(run.file("after.png"));
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    // Square (34, 42) sits at (34, 352) in the small window, then 20 right and down.
    expect_colours(before, {{34, 352, 1, "square before the drag"}});
    expect_colours(after, {{34, 352, 7, "old place"}, {54, 372, 1, "square after the drag"}});
    EXPECT_EQ(count_colour(after, 9, 249, 91, 470, 15), 0) << "no drag line left behind";
}

TEST(ChartScenario, RubberBandShowsWhilePickingAndLeavesNothingWhenCancelled) {
    const std::string pan_start = "click 433 10\nclick 300 300\n";
    const std::string drag = "move 350 350\nmove 380 370\nmove 400 380\n";
    const auto run = run_morva(settle(400, 380) + "screenshot before.png\n" + pan_start + drag +
                               "screenshot band.png\nrclick 400 380\n" + settle(400, 380) +
                               "screenshot after.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image before = read_png(run.file("before.png"));
    const Image band = read_png(run.file("band.png"));
    const Image after = read_png(run.file("after.png"));
    ASSERT_FALSE(before.empty() || band.empty() || after.empty());
    // The band from (300, 300) to the pointer inverts the black squares it crosses.
    EXPECT_GT(count_colour(band, 320, 310, 380, 365, 15), 20);
    EXPECT_EQ(count_colour(before, 320, 310, 380, 365, 15), 0);
    EXPECT_EQ(before.rgb, after.rgb) << "the screen is as it was before the pan";
}

TEST(ChartScenario, ScaleFactorZoomsOutAndWideWindowsLoseTheirGridLines) {
    // Factor 0.2 about the centre: 620 squares across, so no grid lines, and
    // they stay off when factor 5 brings the base view's size back.
    const std::string factor_out = "click 451 10\ntype 0.2\nkey Enter\n" + settle(60, 200);
    const std::string factor_in = "click 451 10\ntype 5\nkey Enter\n" + settle(60, 200);
    const auto run = run_morva(settle(60, 200) + factor_out + "screenshot out.png\n" + factor_in +
                               "screenshot in.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image out = read_png(run.file("out.png"));
    const Image in = read_png(run.file("in.png"));
    ASSERT_FALSE(out.empty() || in.empty());
    // The sheet now covers pixels 327..412 across and 129..294 down.
    expect_colours(out, {
                            {300, 200, 9, "left of the sheet"},
                            {370, 200, 0, "on the sheet"},
                            {370, 350, 9, "below row 0"},
                            {370, 100, 9, "above row 200"},
                        });
    EXPECT_EQ(count_colour(out, 103, 24, 636, 476, 8), 0) << "no grid lines";
    expect_colours(in, {{130, 300, 9, "left of column 0"}, {300, 300, 0, "on the sheet"}});
    EXPECT_EQ(count_colour(in, 103, 24, 636, 476, 8), 0) << "grid lines stay off";
}

TEST(ChartScenario, AspectRatioSetsTheHeightOfTheBaseView) {
    // Set-up menu by its key, then "Aspect r.": 2 across and 1 down make the
    // base view 1.75 high for every square across: rows 0..217.75 on show,
    // so the top of the sheet (row 200, pixel 61) lies inside the area.
    const std::string tall =
        "key u\nkey a\ntype 2\nkey Enter\ntype 1\nkey Enter\n" + settle(60, 200);
    // 0 for either scale puts the ratio back to the start's.
    const std::string back = "key a\ntype 0\nkey Enter\ntype 1\nkey Enter\n" + settle(60, 200);
    const auto run = run_morva(settle(60, 200) + tall + "screenshot tall.png\n" + back +
                               "screenshot back.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image tall_picture = read_png(run.file("tall.png"));
    const Image back_picture = read_png(run.file("back.png"));
    ASSERT_FALSE(tall_picture.empty() || back_picture.empty());
    expect_colours(tall_picture, {{300, 40, 9, "above the sheet"}, {300, 80, 0, "row 190"}});
    expect_colours(back_picture, {{300, 40, 0, "row 104 of the sheet"}});
}

}  // namespace

namespace {

// The mouse wheel moves the window by an eighth of its size a notch (Shift
// sideways), Ctrl zooms by 1.25 a notch about the pointer; a click after it
// picks the square the screen now shows there. Square (34, 42) is painted at
// pixel (300, 300) first; the base view is 124 squares wide, 109.375 high.
TEST(ChartScenario, TheWheelScrollsAndZoomsAsTheViewCommandsDo) {
    const struct {
        const char* wheel;
        int click_x;            // the second click, on row 300
        double square_x, square_y;  // where it paints, about
    } cases[] = {
        {"wheel up", 300, 34, 42 + 109.375 / 8},
        {"wheel down", 300, 34, 42 - 109.375 / 8},
        {"wheel down shift", 300, 34 + 124.0 / 8, 42},
        {"wheel right", 300, 34 + 124.0 / 8, 42},
        {"wheel up ctrl", 400, 34.5 + (57.1 - 34.5) / 1.25, 42},
        {"wheel down ctrl", 400, 34.5 + (57.1 - 34.5) * 1.25, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wheel);
        const std::string second = std::to_string(c.click_x) + " 300";
        const auto run = run_morva(settle(300, 300) + "click 300 300\n" + settle(300, 300) +
                                   c.wheel + "\n" + settle(c.click_x, 300) + "click " + second +
                                   "\n" + settle(50, 200) + "dump sheet.dump\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const auto sheet = read_dump(run.file("sheet.dump"));
        ASSERT_TRUE(sheet.valid);
        EXPECT_EQ(sheet.cell(34, 42), 0x21) << "the first square";
        std::vector<std::pair<int, int>> others;
        for (int y = 0; y < sheet.alen; ++y)
            for (int x = 0; x < sheet.awid; ++x)
                if ((sheet.cell(x, y) & 0x20) && !(x == 34 && y == 42))
                    others.emplace_back(x, y);
        ASSERT_EQ(others.size(), 1u);
        EXPECT_NEAR(others[0].first, c.square_x, 1);
        EXPECT_NEAR(others[0].second, c.square_y, 1);
    }
}

}  // namespace
