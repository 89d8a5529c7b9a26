// The dialogues as the running editor shows them: the quit alert, the colour
// picker near the screen edges, the colour filter and the number prompt.
#include <gtest/gtest.h>

#include <string>

#include "ui_scenario.h"

namespace {

using namespace ui_scenario;

TEST(AlertScenario, QuitQuestionIsCentredAndAnsweredByItsKeys) {
    const auto run = run_morva(begin_at(50, 200) +
                               "screenshot before.png\n"
                               "key q\nscreenshot alert.png\n"
                               // Keys without a character answer nothing.
                               "key PgDn\nkey End\nscreenshot still.png\n"
                               "key o\n" +
                               settle(50, 200) +
                               "screenshot after.png\n"
                               "key Q\nkey Q\nscreenshot never.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image before = picture(run, "before.png");
    const Image alert = picture(run, "alert.png");
    ASSERT_FALSE(before.empty() || alert.empty());
    // 392 wide from x 124: outline, then the raised bevel inside it.
    expect_colours(alert,
                   {
                       {124, 240, 0, "left outline"},
                       {125, 240, 7, "left bevel"},
                       {127, 240, 15, "box"},
                       {516, 240, 0, "right outline"},
                       {515, 240, 8, "right bevel"},
                       {513, 240, 15, "box"},
                       {320, 200, 0, "top outline"},
                       {320, 280, 0, "bottom outline"},
                       {123, 240, 9, "left of the box"},
                       // Buttons 64 pixels in from each side: "Quit!" 188..248, "OOPS..." 376..452.
                       {188, 255, 0, "first button's outline"},
                       {200, 266, 7, "first button"},
                       {452, 255, 0, "second button's outline"},
                       {440, 266, 7, "second button"},
                   });
    EXPECT_GT(count_colour(alert, 144, 220, 500, 227, 1), 100) << "the message";
    // The pointer image is drawn at (126, 202) once the alert reads the mouse.
    EXPECT_EQ(differing_pixels(alert, picture(run, "still.png"), 140, 199, 517, 281), 0);
    EXPECT_EQ(before.rgb, picture(run, "after.png").rgb) << "OOPS... puts the screen back";
    EXPECT_FALSE(std::filesystem::exists(run.file("never.png"))) << "Q quits";
}

TEST(ColourPickerScenario, GridOpensNearTheEdgesAndEscapeKeepsTheColour) {
    // The SWITCH menu's Color item by its key, with the pointer at two places.
    const auto run = run_morva(begin_at(50, 200) + "key s\n" + settle(600, 450) + "key c\n" +
                               "screenshot low_right.png\nkey Escape\n" + settle(30, 100) +
                               "screenshot before.png\nkey c\nscreenshot left.png\nkey Escape\n" +
                               settle(30, 100) + "screenshot after.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image low_right = picture(run, "low_right.png");
    const Image left = picture(run, "left.png");
    ASSERT_FALSE(low_right.empty() || left.empty());
    // Colour 4 x column + row in 20-pixel swatches from the grid's corner.
    auto expect_grid = [](const Image& image, int x, int y) {
        expect_colours(image, {
                                  {x, y, 0, "grid corner"},
                                  {x + 30, y + 10, 4, "colour 4 (column 1, row 0)"},
                                  {x + 10, y + 70, 3, "colour 3 (column 0, row 3)"},
                                  {x + 70, y + 10, 12, "colour 12 (column 3, row 0)"},
                                  {x + 50, y + 50, 10, "colour 10 (column 2, row 2)"},
                              });
    };
    expect_grid(low_right, 548, 380);
    expect_grid(left, 10, 125);
    EXPECT_GT(count_colour(low_right, 180, 6, 460, 13, 15), 100) << "Click on the desired color";

    const Image after = picture(run, "after.png");
    EXPECT_EQ(colour_at(after, 377, 6), 1) << "the colour button still shows colour 1";
    EXPECT_EQ(picture(run, "before.png").rgb, after.rgb) << "the panel is back under the grid";
}

TEST(ColourPickerScenario, PickedColourPaintsTheNextSquare) {
    const auto run = run_morva(settle(50, 200) + "key s\n" + settle(600, 450) + "key c\n" +
                               "click 578 390\n" + settle(371, 428) + "click 371 428\n" +
                               settle(50, 200) + "screenshot after.png\ndump sheet.dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Dump sheet = read_dump(run.file("sheet.dump"));
    ASSERT_TRUE(sheet.valid);
    int painted = 0, in_colour_4 = 0;
    for (const auto cell : sheet.cells) {
        painted += (cell & 0x20) != 0;
        in_colour_4 += cell == 0x24;
    }
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(in_colour_4, 1);
    EXPECT_EQ(colour_at(picture(run, "after.png"), 377, 6), 4) << "the colour button shows it";
}

TEST(ColourPickerScenario, RaisedSwatchUnderThePointerStaysClean) {
    // Pick colour 7 with Enter where the pointer rests (582, 450), open the
    // picker again there, so that the pointer image lies on the raised swatch
    // of 7, and move a little within that swatch.
    const auto run = run_morva(
        begin_at(50, 200) + "key s\n" + settle(582, 450) + "key c\nkey Enter\n" + settle(582, 450) +
        "screenshot picked.png\nkey c\n" + settle(585, 453) + "screenshot moved.png\nkey Escape\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image picked = picture(run, "picked.png");
    const Image moved = picture(run, "moved.png");
    ASSERT_FALSE(picked.empty() || moved.empty());
    EXPECT_EQ(colour_at(picked, 377, 6), 7) << "colour 7 was picked";
    // Inside the raised swatch of 7, (568, 440)-(588, 460): the pointer image's
    // strokes at x 585 and y 453 invert it, and nothing is left of the strokes
    // at its first place, x 582 and y 450.
    expect_colours(moved, {
                              {585, 445, 8, "new vertical stroke"},
                              {575, 453, 8, "new horizontal stroke"},
                              {582, 445, 7, "old vertical stroke"},
                              {575, 450, 7, "old horizontal stroke"},
                          });
}

TEST(ColourFilterScenario, SwatchesAndBoxesSwitchColoursAllSwitchesThemOn) {
    // Mark boxes: colour c in column c / 4, row c % 4 at (269 + 37i, 255 + 20j).
    auto mark = [](const Image& image, int colour) {
        const int x = 269 + 37 * (colour / 4), y = 255 + 20 * (colour % 4);
        return count_colour(image, x, y, x + 10, y + 10, 15);
    };
    const auto run =
        run_morva(begin_at(50, 200) + "screenshot before.png\nkey s\nkey f\n" + settle(300, 300) +
                  "screenshot open.png\n"
                  "click 294 280\n"  // the swatch of colour 5
                  "click 311 300\n"  // the mark box of colour 6
                  "move 250 345\nscreenshot off.png\n"
                  "move 280 230\nscreenshot lit.png\n"
                  "click 280 230\nmove 250 345\nscreenshot all.png\n"
                  "click 360 230\nkey g\n" +
                  settle(50, 200) + "screenshot closed.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image open = picture(run, "open.png");
    const Image off = picture(run, "off.png");
    const Image lit = picture(run, "lit.png");
    const Image all = picture(run, "all.png");
    ASSERT_FALSE(open.empty() || off.empty() || lit.empty() || all.empty());
    expect_colours(open, {
                             {240, 250, 0, "box outline"},
                             {241, 250, 7, "raised bevel"},
                             {245, 250, 15, "box"},
                             {257, 260, 0, "swatch of colour 0"},
                             {257, 280, 1, "swatch of colour 1"},
                             {294, 280, 5, "swatch of colour 5"},
                             {370, 320, 15, "swatch of colour 15"},
                             {280, 236, 7, "All, not lit"},
                         });
    EXPECT_GT(count_colour(open, 254, 210, 390, 217, 4), 60) << "Colors to use [*]";
    for (int colour = 0; colour < 16; ++colour) EXPECT_GT(mark(open, colour), 10) << colour;

    EXPECT_EQ(mark(off, 5), 0);
    EXPECT_EQ(mark(off, 6), 0);
    EXPECT_GT(mark(off, 4), 10);
    EXPECT_GT(mark(off, 7), 10);

    EXPECT_EQ(colour_at(lit, 300, 236), 0) << "All lit under the pointer";
    EXPECT_GT(count_colour(lit, 267, 228, 290, 235, 7), 10) << "its text in colour 7";
    EXPECT_EQ(colour_at(lit, 380, 236), 7) << "OK! not lit";

    EXPECT_GT(mark(all, 5), 10);
    EXPECT_GT(mark(all, 6), 10);
    EXPECT_EQ(
        differing_pixels(picture(run, "before.png"), picture(run, "closed.png"), 103, 27, 636, 476),
        0)
        << "OK! closes the box and the chart is as before";
}

// The number prompt through View / faCtor: a factor of 2 doubles the squares,
// 0.2 zooms out past 400 squares and switches the grid lines off, and every
// prompt that gives no usable number leaves the view alone.
TEST(NumberPromptScenario, ScaleFactorTakesOnlyUsableNumbers) {
    struct Case {
        const char* keys;
        const char* what;
        int result;  // 0 unchanged, 1 squares doubled, 2 grid lines off
    };
    const Case cases[] = {
        {"type 2\nkey Enter\n", "2", 1},
        {"type ab2\nkey Enter\n", "letters are dropped", 1},
        {"type 12.5\nkey Enter\n", "12.5", 1},
        {"type 0.2\nkey Enter\n", "0.2", 2},
        {"type -\nkey Enter\n", "a lone minus sign is 0", 0},
        {"key Enter\n", "empty field", 0},
        {"type 2\nkey Escape\n", "Escape", 0},
        {"type 3\nkey Backspace\nkey Backspace\ntype 2\nkey Enter\n", "Backspace", 1},
        {"type 000000002\nkey Enter\n", "nine digits and one key more", 0},
    };
    // One square of colour 1 in the middle of the view, then the prompt.
    const std::string start = begin_at(371, 250) + "click 371 250\n" + settle(50, 200) +
                              "screenshot before.png\nkey v\nkey c\n";
    for (const Case& c : cases) {
        const auto run = run_morva(start + c.keys + "key g\n" + settle(60, 100) + settle(50, 200) +
                                   "screenshot after.png\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const Image before = picture(run, "before.png");
        const Image after = picture(run, "after.png");
        ASSERT_FALSE(before.empty() || after.empty());
        const int square_before = count_colour(before, 103, 27, 636, 476, 1);
        const int square_after = count_colour(after, 103, 27, 636, 476, 1);
        const int grid_after = count_colour(after, 103, 27, 636, 476, 8);
        switch (c.result) {
            case 0:
                EXPECT_EQ(differing_pixels(before, after, 0, 0, 639, 479), 0) << c.what;
                break;
            case 1:
                EXPECT_GT(square_after, 3 * square_before) << c.what;
                EXPECT_GT(grid_after, 0) << c.what;
                break;
            case 2:
                EXPECT_EQ(grid_after, 0) << c.what;
                break;
        }
    }
}

TEST(NumberPromptScenario, FieldShowsNineCharactersAndNoLetters) {
    // "Scale Factor" is 136 wide from x 252: characters at 282 + 8k, y 230.
    const auto run = run_morva(settle(50, 200) +
                               "key v\nkey c\ntype x\nscreenshot letter.png\n"
                               "type 123456789\nscreenshot nine.png\nkey Escape\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image letter = picture(run, "letter.png");
    const Image nine = picture(run, "nine.png");
    ASSERT_FALSE(letter.empty() || nine.empty());
    EXPECT_EQ(count_colour(letter, 275, 223, 365, 247, 7), 0) << "no letter in the field";
    for (int k = 0; k < 9; ++k)
        EXPECT_GT(count_colour(nine, 282 + 8 * k, 230, 289 + 8 * k, 237, 7), 3)
            << "character " << k + 1;
    EXPECT_GT(count_colour(nine, 268, 208, 364, 215, 1), 30) << "the title";
}

// The text prompt through Draw / Text: "Enter the text:" with an empty label
// is 280 wide from x 180; its field takes characters at 200 + 8n, y 230.
TEST(TextPromptScenario, ThirtyCharactersFillTheFieldAndEscapeWaitsForBackspace) {
    const std::string thirty = "type ABCDEFGHIJKLMNOPQRSTUVWXYZabcd\n";
    const std::string open_prompt =
        begin_at(50, 200) + "key d\nkey t\n" + settle(371, 250) + "click 371 250\n";
    const auto run = run_morva(open_prompt + thirty + "type X\nkey Escape\nscreenshot full.png\n" +
                               "key Backspace\nscreenshot back.png\nkey Escape\n" +
                               settle(50, 200) + "screenshot closed.png\ndump sheet.dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image full = picture(run, "full.png");
    const Image back = picture(run, "back.png");
    ASSERT_FALSE(full.empty() || back.empty());
    auto cell = [](const Image& image, int n, int colour) {
        return count_colour(image, 200 + 8 * n, 230, 207 + 8 * n, 237, colour);
    };
    EXPECT_GT(cell(full, 0, 7), 10) << "A";
    EXPECT_GT(cell(full, 29, 7), 10) << "d, the 30th character";
    EXPECT_EQ(cell(full, 30, 7), 64) << "the block cursor, no 31st character";
    EXPECT_EQ(cell(full, 31, 7), 0);
    EXPECT_GT(count_colour(full, 185, 205, 455, 215, 15), 1000)
        << "the box is still up after Escape";
    EXPECT_EQ(cell(back, 29, 7), 64) << "Backspace took the 30th character back";
    EXPECT_EQ(cell(back, 30, 7), 0);
    EXPECT_EQ(count_colour(picture(run, "closed.png"), 185, 205, 455, 215, 15), 0)
        << "Escape closed the box";
    const Dump sheet = read_dump(run.file("sheet.dump"));
    ASSERT_TRUE(sheet.valid);
    for (const auto c : sheet.cells) ASSERT_EQ(c & 0x20, 0) << "no text placed";
}

TEST(TextPromptScenario, KeysWithoutACharacterTypeNothing) {
    // Left is 0 and then its scan code 75, which would read as "K".
    const auto run = run_morva(begin_at(50, 200) + "key d\nkey t\n" + settle(371, 250) +
                               "click 371 250\ntype AB\nkey Left\nkey Home\nscreenshot field.png\n"
                               "key Escape\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image field = picture(run, "field.png");
    ASSERT_FALSE(field.empty());
    auto cell = [&](int n) { return count_colour(field, 200 + 8 * n, 230, 207 + 8 * n, 237, 7); };
    EXPECT_GT(cell(1), 10) << "B";
    EXPECT_EQ(cell(2), 64) << "the block cursor right after B";
    EXPECT_EQ(cell(3), 0);
}

}  // namespace
