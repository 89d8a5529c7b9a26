// The palette box in the running editor: the sliders' relative drag, "OK!",
// "Cancel" and the right button, and the palette in the settings file.
#include <gtest/gtest.h>

#include <string>

#include "colour_scenario.h"

namespace {

using namespace colour_scenario;

constexpr int RED_WELL = 240, GREEN_WELL = 262;
constexpr int PANEL_X = 7, PANEL_Y = 150;  // inside the menu panel, drawn in colour 1

// The red, green or blue knob at `value` sits with its centre here.
// Inside the swatch of each colour in the box's grid.
constexpr int SWATCH_X[16] = {260, 260, 260, 260, 297, 297, 297, 297,
                              334, 334, 334, 334, 371, 371, 371, 371};
constexpr int SWATCH_Y[16] = {160, 180, 200, 220, 160, 180, 200, 220,
                              160, 180, 200, 220, 160, 180, 200, 220};

int knob_centre(int value) {
    return 262 + 2 * value;
}

// Presses on the knob at `value` of the well at `well`, moves the pointer
// `pixels` to the right one pixel at a time, and lets go.
std::string drag_knob(int well, int value, int pixels) {
    const int x = knob_centre(value), y = well + 10;
    std::string script = settle(x, y) + "press left\n";
    for (int step = 1; step <= pixels; ++step)
        script += "move " + std::to_string(x + step) + " " + std::to_string(y) + "\n";
    return script + "release\n" + settle(300, 200);
}

const std::string open_box = menu_item('u', 'm') + settle(300, 200);
const std::string ok = click(367, 130);
const std::string cancel = click(285, 130);

TEST(PaletteScenario, DraggingTheRedKnobSetsRedAtOnce) {
    struct Case {
        int pixels, red;
    };
    for (const Case& c : {Case{30, 30}, Case{100, 63}}) {
        const auto run = run_morva(begin() + open_box + drag_knob(RED_WELL, 0, c.pixels) +
                                   "screenshot dragged.png\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const Image dragged = picture(run, "dragged.png");
        ASSERT_FALSE(dragged.empty());
        // Colour 1 (blue 42) now has the red: the menu panel shows it.
        Palette palette = standard_palette();
        palette[1] = 0x2A0000 | c.red;
        EXPECT_EQ(colour_at(dragged, PANEL_X, PANEL_Y, palette), 1) << c.pixels << " pixels";
        // The knob stands two pixels further right per unit.
        EXPECT_EQ(colour_at(dragged, knob_centre(c.red), RED_WELL + 10, palette), 15);
        EXPECT_EQ(colour_at(dragged, knob_centre(0), RED_WELL + 10, palette), 0);
    }
}

TEST(PaletteScenario, CancelAndTheRightButtonRestoreEveryColourChanged) {
    struct Case {
        const char* what;
        std::string open, close;
    };
    const Case cases[] = {
        {"menu key, Cancel", "key m\n" + settle(300, 200), cancel},
        {"status button, right button", click(274, 10) + settle(300, 200),
         "rclick 300 200\n" + settle(300, 200)},
    };
    for (const Case& c : cases) {
        // Colour 1's red and colour 4's green are changed, then dropped; the
        // box opened again shows every colour as it was.
        const auto run =
            run_morva(begin() + "key u\n" + settle(50, 200) + "screenshot before.png\n" + c.open +
                      drag_knob(RED_WELL, 0, 20) + click(293, 160) + drag_knob(GREEN_WELL, 0, 20) +
                      "screenshot changed.png\n" + c.close + settle(50, 200) +
                      "screenshot after.png\nkey m\n" + settle(50, 200) + "screenshot again.png\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const Image before = picture(run, "before.png");
        const Image changed = picture(run, "changed.png");
        const Image after = picture(run, "after.png");
        const Image again = picture(run, "again.png");
        ASSERT_FALSE(before.empty() || changed.empty() || after.empty() || again.empty()) << c.what;
        Palette palette = standard_palette();
        palette[1] = 0x2A0014;  // red 20
        palette[4] = 0x00142A;  // green 20
        EXPECT_EQ(colour_at(changed, PANEL_X, PANEL_Y, palette), 1) << c.what;
        EXPECT_EQ(colour_at(changed, SWATCH_X[1], SWATCH_Y[1], palette), 1) << c.what;
        EXPECT_EQ(colour_at(changed, SWATCH_X[4], SWATCH_Y[4], palette), 4) << c.what;
        for (int colour = 0; colour < 16; ++colour)
            EXPECT_EQ(colour_at(again, SWATCH_X[colour], SWATCH_Y[colour]), colour)
                << c.what << ": colour " << colour;
        EXPECT_EQ(differing_pixels(before, after, 238, 100, 402, 320), 0) << c.what;
    }
}

TEST(PaletteScenario, OkConfirmsThePaletteThatKeepSetupWrites) {
    // Red 30 confirmed; a later change of it cancelled goes back to 30.
    const auto run =
        run_morva(begin() + open_box + drag_knob(RED_WELL, 0, 30) + ok + "key m\n" +
                  settle(300, 200) + drag_knob(RED_WELL, 30, 10) + cancel + keep_setup());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto config = file_bytes(run.file("morva.cfg"));
    ASSERT_EQ(config.size(), 610u);
    const std::vector<std::uint8_t> colour_0(config.begin(), config.begin() + 4);
    const std::vector<std::uint8_t> colour_1(config.begin() + 4, config.begin() + 8);
    const std::vector<std::uint8_t> colour_2(config.begin() + 8, config.begin() + 12);
    EXPECT_EQ(colour_0, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(colour_1, (std::vector<std::uint8_t>{30, 0, 42, 0}));  // red, green, blue, 0
    EXPECT_EQ(colour_2, (std::vector<std::uint8_t>{0, 42, 0, 0}));
}

TEST(PaletteScenario, PressingTheBarAwayFromItsKnobChangesNothing) {
    const auto run = run_morva(begin() + open_box + "screenshot open.png\n" +
                               click(330, RED_WELL + 10) + settle(330, RED_WELL + 10) +
                               "press left\nmove 340 250\nmove 350 250\n"
                               "release\n" +
                               settle(300, 200) + "screenshot after.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image open = picture(run, "open.png");
    const Image after = picture(run, "after.png");
    ASSERT_FALSE(open.empty() || after.empty());
    EXPECT_EQ(differing_pixels(open, after, 0, 0, 639, 479), 0);
    EXPECT_EQ(colour_at(after, PANEL_X, PANEL_Y), 1);
}

}  // namespace
