// The status line's buttons and the tablet calibration in the running editor.
#include <gtest/gtest.h>

#include <string>

#include "screen_text.h"
#include "ui/font.h"
#include "ui/io.h"
#include "ui_scenario.h"

namespace {

using namespace ui_scenario;

// The pixels of the 8 x 8 cell at (x, y) that differ from `code` drawn in
// `colour` over `background`.
int glyph_mismatches(const Image& image, int x, int y, int code, int colour, int background) {
    // Counts mismatches over the whole cell, from 0 to 64, so background pixels in the wrong
    // colour fail a test just as missing glyph pixels do.
    int wrong = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            // Bit 7 of a row byte is the leftmost pixel. The top row of 'A', 0x38, sets columns 2
            // to 4.
            const bool set = (ascii[code][row] & (0x80 >> column)) != 0;
            wrong += colour_at(image, x + column, y + row) != (set ? colour : background);
        }
    return wrong;
}

// The strip of a message shows where the status bar had its own colour 1.
bool message_showing(const Image& image) {
    // One pixel decides: colour 7 means that a message strip covers the bar.
    return colour_at(image, 300, 1) == 7;
}

// All three rounds share one run, because each click on the face flips the state left by the last:
// on at the start, off after the first click, on again after the second.
TEST(StatusScenario, FaceSwitchesPromptsAndMessagesWithThem) {
    // Zoom's first message, cancelled with Escape, with prompts on, off, on.
    const std::string zoom = "click 418 10\n" + settle(300, 300) +
                             "screenshot zoom_%.png\nkey Escape\n" + settle(310, 10);
    // Fills the one '%' of the script with a name, so each round keeps its own picture: "on" gives
    // zoom_on.png. It works on a copy, which leaves the template whole for the next round.
    auto with = [&](const char* name) {
        std::string text = zoom;
        text.replace(text.find('%'), 1, name);
        return text;
    };
    // Each zoom round ends with the pointer at (310, 10), where the click on the face follows. The
    // pointer is then parked at (50, 200) before the face is pictured.
    const auto run = run_morva(begin_at(50, 200) + with("on") + "click 310 10\n" + settle(50, 200) +
                               "screenshot straight.png\n" + with("off") + "click 310 10\n" +
                               settle(50, 200) + "screenshot smile.png\n" + with("again"));
    ASSERT_EQ(run.status, 0) << run.err;
    const Image straight = picture(run, "straight.png");
    const Image smile = picture(run, "smile.png");
    ASSERT_FALSE(straight.empty() || smile.empty());
    expect_colours(straight, {
                                 {308, 12, 9, "straight mouth"},
                                 {310, 12, 9, "straight mouth"},
                                 {312, 12, 9, "straight mouth"},
                                 {308, 11, 14, "no smile"},
                                 {309, 9, 9, "eye"},
                                 {312, 9, 9, "eye"},
                             });
    // (310, 12) tells the faces apart: it is mouth colour 9 in the straight face, but face colour
    // 14 here, where the mouth dips to row 13 in the middle.
    expect_colours(smile, {
                              {308, 11, 9, "smile"},
                              {309, 12, 9, "smile"},
                              {310, 13, 9, "smile"},
                              {313, 11, 9, "smile"},
                              {310, 12, 14, "no straight mouth"},
                          });
    EXPECT_TRUE(message_showing(picture(run, "zoom_on.png")));
    EXPECT_FALSE(message_showing(picture(run, "zoom_off.png")));
    EXPECT_TRUE(message_showing(picture(run, "zoom_again.png")));
}

// Four buttons are clicked once before switched.png, but only tracking (346) and the grid (364) a
// second time. In back.png printing and copies are therefore still switched, and only the other
// two are checked there.
TEST(StatusScenario, SwitchButtonsShowTheirState) {
    const auto run =
        run_morva(begin_at(240, 10) + "screenshot start.png\n" + "click 247 10\n" +
                  settle(240, 10) + "screenshot between.png\n" + click(346, 10) + click(238, 10) +
                  click(327, 10) + click(364, 10) + "screenshot switched.png\n" + click(346, 10) +
                  click(364, 10) + "screenshot back.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image start = picture(run, "start.png");
    const Image switched = picture(run, "switched.png");
    const Image back = picture(run, "back.png");
    ASSERT_FALSE(start.empty() || switched.empty() || back.empty());

    // The pointer rests at (240, 10) for both pictures, so the whole screen can be compared
    // without the pointer itself making a difference.
    EXPECT_EQ(differing_pixels(start, picture(run, "between.png"), 0, 0, 639, 479), 0)
        << "a click between two buttons does nothing";

    EXPECT_EQ(glyph_mismatches(start, 343, 7, ICON_TRACKING_ON, 15, 9), 0) << "tracking on";
    EXPECT_EQ(glyph_mismatches(switched, 343, 7, ICON_TRACKING_OFF, 15, 9), 0) << "tracking off";
    EXPECT_EQ(glyph_mismatches(back, 343, 7, ICON_TRACKING_ON, 15, 9), 0) << "tracking on again";

    EXPECT_EQ(glyph_mismatches(start, 235, 7, 'P', 15, 9), 0) << "printing to the printer";
    EXPECT_EQ(glyph_mismatches(switched, 235, 7, 'D', 15, 9), 0) << "printing to disk";

    // Copies: the second circle (329, 11)-(334, 16) goes with the switch.
    EXPECT_GT(count_colour(start, 331, 13, 334, 16, 15), 0);
    EXPECT_EQ(count_colour(switched, 331, 13, 334, 16, 15), 0);

    // The grid button switches the chart's grid lines.
    EXPECT_GT(count_colour(start, 160, 30, 580, 470, 8), 1000);
    EXPECT_EQ(count_colour(switched, 160, 30, 580, 470, 8), 0);
    EXPECT_GT(count_colour(back, 160, 30, 580, 470, 8), 1000);
}

// The touches go top left, bottom left, bottom right, and are deliberately not square to each
// other. The first gives the top (60), the second the left edge and bottom (140 and 400), the
// third the right edge (600); the first x, 150, and the last y, 410, have no effect.
TEST(TabletScenario, ThreeCornersAndTheCountsMapTheChart) {
    // The corners are the ends of the first press of each; a button still held
    // from the menu click is not taken as the first corner.
    const auto run =
        run_morva(begin_at(50, 200) + "key u\n" + settle(50, 160) +
                  "press left\nmove 55 160\nmove 150 60\nrelease\n"  // Tablet, by the pointer
                  "click 150 60\nclick 140 400\nclick 600 410\n"
                  "type 20\nkey Enter\ntype 30\nkey Enter\n" +
                  settle(300, 250) + "screenshot tablet.png\n" + settle(147, 395) +
                  "click 147 395\n" + settle(50, 200) + "dump sheet.dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image tablet = picture(run, "tablet.png");
    ASSERT_FALSE(tablet.empty());
    // Viewport 140..600 across, 60..400 down; 30 columns of 15.3 pixels.
    expect_colours(tablet, {
                               {120, 250, 9, "left of the viewport"},
                               {620, 250, 9, "right of the viewport"},
                               {300, 45, 9, "above the viewport"},
                               {300, 440, 9, "below the viewport"},
                               {140, 250, 8, "grid line of column 0"},
                               {600, 250, 8, "grid line of column 30"},
                               {300, 60, 8, "grid line of row 20"},
                               {200, 400, 8, "grid line of row 0"},
                               {148, 250, 0, "inside column 0"},
                           });
    // 30 columns have 31 edges. Row 250 lies between horizontal grid lines, which are 340 / 20 =
    // 17 pixels apart (247 and 264); on one of them the whole width would count. The scan starts
    // and ends 10 pixels outside the viewport to catch stray lines.
    EXPECT_EQ(count_colour(tablet, 130, 250, 610, 250, 8), 31) << "31 vertical grid lines";

    const Dump sheet = read_dump(run.file("sheet.dump"));
    ASSERT_TRUE(sheet.valid);
    // The click at (147, 395) is 7 pixels right of the left edge and 5 above the bottom, inside a
    // first square of about 15 by 17 pixels.
    EXPECT_EQ(sheet.cell(0, 0), 0x21) << "the square at the lower-left corner of the area";
}

TEST(TabletScenario, ARefusedCalibrationSaysSoAndKeepsTheMapping) {
    // Corners touched in the wrong order are refused at once; 0 rows after
    // the numbers. Either way an alert
    // says so, and once it is answered the screen is as before.
    struct Case {
        const char* what;
        // Played right after the key that starts the calibration. The swapped corners need no
        // typed counts, while the case of 0 rows still answers the column question before the
        // refusal.
        std::string touches;
        const char* text;
    };
    const Case cases[] = {
        {"top and bottom swapped", "click 150 400\nclick 140 60\nclick 600 410\n",
         "Calibration refused: corners out of order"},
        // The chart would be mirrored.
        {"left and right swapped", "click 600 60\nclick 600 400\nclick 140 410\n",
         "Calibration refused: corners out of order"},
        {"no rows",
         "click 150 60\nclick 140 400\nclick 600 410\ntype 0\nkey Enter\ntype 30\nkey Enter\n",
         "Calibration refused: no rows or columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pointer settles at (600, 410) before each picture, wherever the last touch was, so
        // that before.png and after.png differ only if the alert or the calibration left something
        // behind.
        const auto run = run_morva(begin_at(50, 200) + "key u\n" + settle(600, 410) +
                                   "screenshot before.png\nkey t\n" + c.touches + settle(600, 410) +
                                   "screenshot alert.png\nkey Enter\n" + settle(600, 410) +
                                   "screenshot after.png\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const Image alert = picture(run, "alert.png");
        ASSERT_FALSE(alert.empty());
        // The box depends on the text: 41 characters give a width of 8 x (41 + 5) = 368 and a left
        // edge of 136, so the message starts at x = 156.
        const AlertLayout box = alert_layout(c.text, "Continue", "Continue");
        EXPECT_EQ(morva_test::text_mismatches(alert, box.left + 20, 220, c.text, 1), 0);
        EXPECT_EQ(
            differing_pixels(picture(run, "before.png"), picture(run, "after.png"), 0, 0, 639, 479),
            0);
    }
}

// The row count has already been accepted when Escape comes, so this checks that half an answer is
// not applied. The click afterwards tests the mapping itself, which an unchanged screen alone
// would not prove.
TEST(TabletScenario, EscapeAtTheColumnCountChangesNothing) {
    const auto run = run_morva(begin_at(50, 200) + "key u\n" + settle(600, 410) +
                               "screenshot before.png\nkey t\n"
                               "click 150 60\nclick 140 400\nclick 600 410\n"
                               "type 20\nkey Enter\nkey Escape\n" +
                               settle(600, 410) + "screenshot after.png\n" + settle(371, 250) +
                               "click 371 250\n" + settle(50, 200) + "screenshot painted.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image before = picture(run, "before.png");
    const Image after = picture(run, "after.png");
    ASSERT_FALSE(before.empty() || after.empty());
    // Both pictures have the pointer at (600, 410), and the test square is painted only after
    // them.
    EXPECT_EQ(differing_pixels(before, after, 0, 0, 639, 479), 0);
    // The base view still maps the chart: (371, 250) is square (50, 54).
    EXPECT_GT(count_colour(picture(run, "painted.png"), 365, 243, 377, 257, 1), 4);
}

}  // namespace
