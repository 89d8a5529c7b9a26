// The pure placement rules of the dialogues: the alert's width and left edge,
// the colour picker's corner near the screen edges, and in_box.
#include <gtest/gtest.h>

#include "colour/color.h"
#include "ui/io.h"

namespace {

TEST(AlertLayout, WidthComesFromTheMessageOrTheButtons) {
    struct Case {
        const char *message, *first, *second;
        short width, left;
    };
    const Case cases[] = {
        // The quit question: the message decides (8 x (44 + 5)).
        {"Be sure to save your work before quitting...", "Quit!", "OOPS...", 392, 124},
        // A short message: the buttons decide (84 + 84 + 40).
        {"Out of memory!", "Continue", "Continue", 208, 216},
        // Short message and short buttons: at least 200 wide.
        {"Hi", "A", "B", 200, 220},
    };
    for (const Case& c : cases) {
        const AlertLayout layout = alert_layout(c.message, c.first, c.second);
        EXPECT_EQ(layout.width, c.width) << c.message;
        EXPECT_EQ(layout.left, c.left) << c.message;
    }
}

TEST(AlertLayout, ButtonsSitInsideTheBoxWithEqualGaps) {
    const AlertLayout layout =
        alert_layout("Be sure to save your work before quitting...", "Quit!", "OOPS...");
    EXPECT_EQ(layout.first_width, 60);
    EXPECT_EQ(layout.second_width, 76);
    EXPECT_EQ(layout.gap, (392 - 60 - 76) / 4);
    // The second button ends one gap from the right edge.
    EXPECT_EQ(3 * layout.gap + layout.first_width + layout.second_width + layout.gap, 392);
}

TEST(ColourPicker, GridOpensBesideThePointerAndStaysOnScreen) {
    struct Case {
        short pointer_x, pointer_y, x, y;
    };
    const Case cases[] = {
        {600, 450, 548, 380},  // bottom right: pushed left and up
        {30, 100, 10, 125},    // near the left edge: raised to 10
        {300, 200, 260, 225},  // in the middle: 40 left and 25 below the pointer
        {580, 355, 540, 380},  // x + 90 is exactly 630: not moved; y just too low
        {581, 354, 548, 379},  // x + 90 is 631: moved to 548
    };
    for (const Case& c : cases) {
        short x = 0, y = 0;
        picker_corner(c.pointer_x, c.pointer_y, &x, &y);
        EXPECT_EQ(x, c.x) << c.pointer_x << "," << c.pointer_y;
        EXPECT_EQ(y, c.y) << c.pointer_x << "," << c.pointer_y;
    }
}

TEST(InBox, EdgesBelongToTheBox) {
    EXPECT_EQ(in_box(10, 20, 10, 20, 30, 40), 1);
    EXPECT_EQ(in_box(30, 40, 10, 20, 30, 40), 1);
    EXPECT_EQ(in_box(9, 20, 10, 20, 30, 40), 0);
    EXPECT_EQ(in_box(31, 30, 10, 20, 30, 40), 0);
    EXPECT_EQ(in_box(20, 19, 10, 20, 30, 40), 0);
    EXPECT_EQ(in_box(20, 41, 10, 20, 30, 40), 0);
}

TEST(ColourFilter, OnWhenAnyColourIsOff) {
    for (unsigned char& on : pcolors) on = 1;
    EXPECT_EQ(filter_on(), 0);
    pcolors[15] = 0;
    EXPECT_EQ(filter_on(), 1);
    pcolors[15] = 1;
}

}  // namespace
