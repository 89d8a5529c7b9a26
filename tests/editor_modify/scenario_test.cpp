// The Edit menu in the running editor: building, showing and clearing the
// edit list, and the edit commands through the pointer and the keys with
// their preview, tracking, confirmation and multiple copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva_test.h"
#include "user_script.h"

namespace {

using morva_test::colour_at;
using morva_test::Dump;
using morva_test::Image;
using morva_test::pixel_x;
using morva_test::pixel_y;
using morva_test::read_dump;
using morva_test::read_png;
using morva_test::run_morva;
using morva_test::Script;

// Each test writes a whole session as a Script of keys, pointer steps, screenshots and dumps, runs
// it once through run_morva, and then examines the files the run left. Dumps show what the sheet
// stores, flags included; screenshots show what the user sees, such as a highlight that the dump
// cannot show. The order of steps inside a script matters, because the edit list made by one
// command is what the next one works on. Checks therefore come after the run, and a script with
// several stages saves a file under its own name at every stage.
constexpr int OCCUPIED = 0x20;
// This bit marks a square as being in the edit list. It lies beside OCCUPIED and above the colour
// in the low four bits, so a listed square of colour 14 is 0x20 + 0x10 + 14 = 0x3e.
constexpr int LISTED = 0x10;

// The squares of a row that are occupied, as (column, flags) from the dump.
struct Cell {
    int column;
    // The whole byte is kept, not just the colour, so a comparison also fails when a square has
    // the right colour but the wrong list flag.
    int byte;
    bool operator==(const Cell&) const = default;
};
// GoogleTest prints cells through this when a comparison fails. The stream goes back to decimal at
// the end, or the column of the next cell in the vector would come out in hexadecimal.
std::ostream& operator<<(std::ostream& out, const Cell& c) {
    return out << "column " << c.column << " byte 0x" << std::hex << c.byte << std::dec;
}
// The scan runs from the left, so the result is in rising column order and expected lists must be
// written that way. Empty squares are skipped, which makes a stray or a missing square change the
// vector's length.
std::vector<Cell> occupied_in_row(const Dump& sheet, int row) {
    std::vector<Cell> cells;
    for (int x = 0; x < sheet.awid; ++x) {
        if (sheet.cell(x, row) & OCCUPIED) {
            cells.push_back({x, sheet.cell(x, row)});
        }
    }
    return cells;
}
// Counts over the whole sheet, to catch squares left in rows that a check with occupied_in_row
// does not look at.
int occupied_count(const Dump& sheet) {
    int count = 0;
    for (const auto cell : sheet.cells) {
        count += (cell & OCCUPIED) != 0;
    }
    return count;
}

// The colour shown in the middle of a square.
int square_colour(const Image& picture, int column, int row) {
    // Adding 0.5 aims at the centre of the square, half a square from its edges, where a neighbour
    // or a border could be hit.
    return colour_at(picture, pixel_x(column + 0.5), pixel_y(row + 0.5));
}

// The colours shown in row 5 at the columns given: {column, colour}.
struct Shown {
    int column;
    int colour;
};
// A fatal assertion in here leaves this helper but not the calling test, which goes on to its next
// check. The text in `what` tells which picture failed.
void expect_row5(const Image& picture, std::initializer_list<Shown> squares, const char* what) {
    ASSERT_FALSE(picture.empty()) << what;
    for (const Shown& s : squares) {
        EXPECT_EQ(square_colour(picture, s.column, 5), s.colour) << what << ", column " << s.column;
    }
}

// For scripts that need one dump and no picture. It returns a value, so ASSERT macros cannot be
// used here: after a failed run the dump is still read and the failure is reported by the EXPECT
// lines.
Dump run_and_dump(const Script& script, const std::string& name = "sheet.dump") {
    const auto run = run_morva(script.text());
    EXPECT_EQ(run.status, 0) << run.err;
    Dump sheet = read_dump(run.file(name));
    EXPECT_TRUE(sheet.valid);
    return sheet;
}

// The value is 0x31, and the unlisted square below is 0x21; the two differ in the LISTED bit
// alone.
constexpr int L1 = OCCUPIED | LISTED | 1;  // a listed square of colour 1
constexpr int U1 = OCCUPIED | 1;           // an unlisted one

// Five squares lie in the area and a sixth at (12, 8) lies outside it as a control. One script
// carries the list through adding, removing, showing and clearing, with a dump after each change.
TEST(EditListScenario, AddRemoveShowAndClear) {
    Script script;
    script.paint_row(10, 14, 5).paint(12, 8);
    // Corners picked right to left: the same area.
    script.key("e").key("a").click(14, 5).move(10, 5).click(10, 5).screenshot("added.png");
    // The picture was taken before this confirmation and the dump is taken after it, so the
    // highlight is seen while the command still waits and the flags once it is done.
    script.confirm().dump("added.dump");
    // The area covers rows 4 to 6 but crosses the bar only at columns 11 and 12, so just those two
    // lose their flag. The Edit commands from here on are given without another "e".
    script.key("r").click(11, 4).move(12, 6).click(12, 6).confirm().dump("removed.dump");
    script.key("h").screenshot("shown.png").confirm();
    script.key("l").dump("cleared.dump");
    // With the list cleared, the same key brings up a message instead of a highlight, and Enter
    // answers it before the last dump.
    script.key("h").screenshot("nolist.png").key("Enter").dump("end.dump");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;

    const Image added = read_png(run.file("added.png"));
    ASSERT_FALSE(added.empty());
    for (int column = 10; column <= 14; ++column) {
        EXPECT_EQ(square_colour(added, column, 5), 7) << "highlighted, column " << column;
    }
    EXPECT_EQ(square_colour(added, 12, 8), 1) << "outside the area";
    EXPECT_EQ(occupied_in_row(read_dump(run.file("added.dump")), 5),
              (std::vector<Cell>{{10, L1}, {11, L1}, {12, L1}, {13, L1}, {14, L1}}));
    EXPECT_EQ(read_dump(run.file("added.dump")).cell(12, 8), U1);

    EXPECT_EQ(occupied_in_row(read_dump(run.file("removed.dump")), 5),
              (std::vector<Cell>{{10, L1}, {11, U1}, {12, U1}, {13, L1}, {14, L1}}));
    // Column 11 was taken off the list, so it shows its own colour 1 between squares highlighted
    // in colour 7.
    expect_row5(read_png(run.file("shown.png")), {{10, 7}, {11, 1}, {14, 7}}, "list shown");

    EXPECT_EQ(occupied_in_row(read_dump(run.file("cleared.dump")), 5),
              (std::vector<Cell>{{10, U1}, {11, U1}, {12, U1}, {13, U1}, {14, U1}}));
    // "There is no list of grid squares to edit!": a white box from (136, 200) to (504, 280).
    const Image nolist = read_png(run.file("nolist.png"));
    ASSERT_FALSE(nolist.empty());
    // This point and the next lie just inside opposite corners of the box. The third lies 4 pixels
    // left of its edge and must not be white, so a screen that is white all over would not pass.
    EXPECT_EQ(colour_at(nolist, 145, 210), 15);
    EXPECT_EQ(colour_at(nolist, 495, 272), 15);
    EXPECT_NE(colour_at(nolist, 132, 240), 15);
    // The five squares of the bar and the one at (12, 8): changing the list never removes a square
    // from the sheet.
    EXPECT_EQ(occupied_count(read_dump(run.file("end.dump"))), 6);
}

// Two squares of colour 1 and two of colour 4 stand side by side, so one area covers both a colour
// that passes the filter and one that does not.
TEST(EditListScenario, ColourFilterWarnsAndKeepsFilteredColoursOut) {
    Script script;
    script.paint_row(10, 11, 5).drawing_colour(4).paint_row(12, 13, 5);
    // Colour 4 switched off in the filter: its swatch, then "OK!".
    script.key("s").key("f").line("move 294 260").settle(3).line("click 294 260");
    script.line("move 360 230").settle(3).line("click 360 230").key("g");
    // The first attempt is given up at the warning; the dump after it proves that Escape lists
    // nothing. The second attempt answers with Enter and picks the area.
    script.key("e").key("a").settle(3).screenshot("warning.png").key("Escape");
    script.dump("cancelled.dump");
    script.key("a").settle(3).key("Enter").click(10, 5).move(13, 5).click(13, 5).confirm();
    script.dump("added.dump");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;

    // "Color filters are on" with "Ok" and "Cancel": the box is 200 wide from x 220.
    const Image warning = read_png(run.file("warning.png"));
    ASSERT_FALSE(warning.empty());
    EXPECT_EQ(colour_at(warning, 228, 210), 15);
    // x 215 is left of the box, which starts at 220, so a white screen cannot be taken for the
    // warning.
    EXPECT_NE(colour_at(warning, 215, 240), 15);
    constexpr int UNLISTED_4 = OCCUPIED | 4;
    EXPECT_EQ(occupied_in_row(read_dump(run.file("cancelled.dump")), 5),
              (std::vector<Cell>{{10, U1}, {11, U1}, {12, UNLISTED_4}, {13, UNLISTED_4}}));
    // All four squares were inside the area, yet columns 12 and 13 keep their unlisted byte 0x24,
    // because colour 4 is filtered out.
    EXPECT_EQ(occupied_in_row(read_dump(run.file("added.dump")), 5),
              (std::vector<Cell>{{10, L1}, {11, L1}, {12, UNLISTED_4}, {13, UNLISTED_4}}));
}

// With the highlight gone the user has only the message strip to go by, so the strip is checked as
// well as the list. The stored result must be the same as with prompts on.
TEST(EditListScenario, WithPromptsOffTheListIsNotHighlighted) {
    Script script;
    // This picture is the baseline: the later check that the message has gone compares the top of
    // the screen with it.
    script.paint_row(10, 14, 5).toggle("p").toggle("t").screenshot("before.png");
    // Taken between the two corner clicks, the moment at which the message has to be visible.
    script.key("e").key("a").click(10, 5).move(14, 5).settle(3).screenshot("second.png");
    // No confirm step comes here: with prompts off, the second corner click completes the addition
    // by itself, as the dump shows.
    script.click(14, 5).screenshot("added.png").dump("added.dump");
    // Without tracking the edit commands say anyway that they wait for the click.
    script.key("m").click(10, 5).move(12, 5).click(12, 5).screenshot("preview.png");
    // Moving still needs its confirmation although nothing is highlighted, unlike adding to the
    // list above.
    script.confirm().dump("moved.dump");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;

    const Image before = read_png(run.file("before.png"));
    const Image second = read_png(run.file("second.png"));
    const Image added = read_png(run.file("added.png"));
    const Image preview = read_png(run.file("preview.png"));
    // Both strips checked below fit 8 pixels a character plus 16: 49 characters give 408, from 116
    // to 524, and 54 give 448, from 96 to 544. The limit of 2000 pixels leaves room for the white
    // letters.
    ASSERT_FALSE(before.empty() || second.empty() || added.empty() || preview.empty());
    // "Highlight & prompts are off, verify with Show lst": 49 characters, a
    // strip from x 116 to 524 in colour 9 with white text.
    EXPECT_GT(morva_test::count_colour(second, 120, 2, 520, 18, 9), 2000);
    EXPECT_EQ(square_colour(added, 10, 5), 1) << "not highlighted";
    EXPECT_EQ(morva_test::differing_pixels(before, added, 0, 0, 639, 20), 0)
        << "the message is gone";
    EXPECT_EQ(occupied_in_row(read_dump(run.file("added.dump")), 5),
              (std::vector<Cell>{{10, L1}, {11, L1}, {12, L1}, {13, L1}, {14, L1}}));

    // "Highlighting is off: right button=ABORT, left=continue": 54 characters,
    // from x 96 to 544.
    EXPECT_GT(morva_test::count_colour(preview, 100, 2, 540, 18, 9), 2000);
    // The bar moves by 2, so its right end would go from column 14 to 16. That square was empty
    // before, and colour 0 there shows that no preview was drawn.
    EXPECT_EQ(square_colour(preview, 16, 5), 0) << "no highlight";
    EXPECT_EQ(occupied_in_row(read_dump(run.file("moved.dump")), 5),
              (std::vector<Cell>{{12, L1}, {13, L1}, {14, L1}, {15, L1}, {16, L1}}));
}

// The bar is 5 long and moves by 2, so columns 12 to 14 are both source and target. Emptying the
// source after writing the result would lose those three squares.
TEST(EditScenario, MovingAListOntoItselfLeavesNothingBehind) {
    Script script;
    script.paint_row(10, 14, 5).list_area(10, 5, 14, 5);
    // The first click is the point to move from and the second where it goes, so the shift is 12 -
    // 10 = 2 columns.
    script.key("e").key("m").click(10, 5).move(12, 5).click(12, 5).screenshot("preview.png");
    script.confirm().dump("sheet.dump").pointer_away().screenshot("after.png");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;

    // The source until confirmed, the result highlighted.
    expect_row5(read_png(run.file("preview.png")), {{10, 1}, {12, 7}, {16, 7}, {17, 0}}, "preview");

    EXPECT_EQ(occupied_in_row(read_dump(run.file("sheet.dump")), 5),
              (std::vector<Cell>{{12, L1}, {13, L1}, {14, L1}, {15, L1}, {16, L1}}));
    // Columns 10 and 11 are empty on the screen too, and column 16 has its own colour instead of
    // the highlight.
    expect_row5(read_png(run.file("after.png")), {{10, 0}, {11, 0}, {16, 1}}, "moved");
}

TEST(EditScenario, TrackingMovesTheResultWithThePointer) {
    Script script;
    script.paint_row(10, 14, 5).list_area(10, 5, 14, 5);
    script.key("e").key("m").click(10, 5).move(12, 5).click(12, 5);
    // The pointer moves on by one column after the target was picked. The result follows it, so
    // the shift on confirming is 13 - 10 = 3 and not the 2 that was clicked.
    script.move(13, 5).confirm().dump("sheet.dump");
    EXPECT_EQ(occupied_in_row(run_and_dump(script), 5),
              (std::vector<Cell>{{13, L1}, {14, L1}, {15, L1}, {16, L1}, {17, L1}}));
}

TEST(EditScenario, KeysAloneMoveWithTracking) {
    Script script;
    script.paint_row(10, 14, 5).list_area(10, 5, 14, 5);
    // Enter picks the square under the pointer, an arrow moves it one square
    // (5 pixels, 1.16 squares here: the pointer starts in the left part of
    // the place that picks column 10, so that three steps stay in step).
    script.move(9.65, 5).key("e").key("m").settle(3).key("Enter").settle(3);
    // From 9.65 two steps lead to about 10.81 and 11.97, nearest to columns 11 and 12, so Enter
    // picks column 12 as the target.
    script.key("Right").key("Right").settle(3).key("Enter").settle(3);
    // The third step reaches about 13.13, column 13, after the target was picked. Tracking carries
    // the result along, and the last Enter confirms a shift of 3.
    script.key("Right")
        .settle(3)
        .key("Enter")
        .dump("sheet.dump")
        .pointer_away()
        .screenshot("after.png");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occupied_in_row(read_dump(run.file("sheet.dump")), 5),
              (std::vector<Cell>{{13, L1}, {14, L1}, {15, L1}, {16, L1}, {17, L1}}));
    expect_row5(read_png(run.file("after.png")), {{12, 0}, {13, 1}, {17, 1}, {18, 0}}, "moved");
}

TEST(EditScenario, WithoutTrackingTheResultStaysWherePicked) {
    Script script;
    script.paint_row(10, 14, 5).list_area(10, 5, 14, 5).toggle("t");
    script.key("e").key("m").click(10, 5).move(12, 5).click(12, 5);
    // The same steps as in the tracking test, but the move to column 13 has no effect: the shift
    // stays at the clicked 2.
    script.move(13, 5).confirm().dump("sheet.dump");
    EXPECT_EQ(occupied_in_row(run_and_dump(script), 5),
              (std::vector<Cell>{{12, L1}, {13, L1}, {14, L1}, {15, L1}, {16, L1}}));
}

TEST(EditScenario, RightClickAbortsAndRestoresTheScreen) {
    Script script;
    script.paint_row(10, 14, 5).list_area(10, 5, 14, 5);
    // The abort comes when the target is picked and the preview is up, the latest point before the
    // sheet would change.
    script.key("e").key("m").click(10, 5).move(12, 5).click(12, 5).abort();
    script.dump("sheet.dump").pointer_away().screenshot("after.png");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occupied_in_row(read_dump(run.file("sheet.dump")), 5),
              (std::vector<Cell>{{10, L1}, {11, L1}, {12, L1}, {13, L1}, {14, L1}}));
    // No highlight left behind.
    expect_row5(read_png(run.file("after.png")), {{12, 1}, {16, 0}}, "aborted");
}

// The distance between the two clicks, 15 - 10 = 5, is applied again for each copy, giving starts
// at columns 15, 20 and 25. The originals stay listed and the copies are not put in the list.
TEST(EditScenario, ThreeCopiesAtFiveColumns) {
    Script script;
    script.paint_row(10, 11, 5).list_area(10, 5, 11, 5);
    // The number prompt must be up before the number is typed: it drops the keys
    // that came before it.
    script.key("e").key("c").settle(3).type("3").key("Enter");
    script.click(10, 5).move(15, 5).click(15, 5).confirm().dump("sheet.dump");
    EXPECT_EQ(occupied_in_row(run_and_dump(script), 5),
              (std::vector<Cell>{
                  {10, L1}, {11, L1}, {15, U1}, {16, U1}, {20, U1}, {21, U1}, {25, U1}, {26, U1}}));
}

TEST(EditScenario, DeleteEmptiesTheListedSquares) {
    Script script;
    script.paint_row(10, 14, 5).list_area(11, 5, 12, 5);
    // Deleting needs no points, so the confirmation follows the command at once. Columns 10, 13
    // and 14 were never listed and must survive.
    script.key("e").key("d").confirm().dump("sheet.dump");
    EXPECT_EQ(occupied_in_row(run_and_dump(script), 5),
              (std::vector<Cell>{{10, U1}, {13, U1}, {14, U1}}));
}

TEST(EditScenario, RotatingABarAboutItsLeftEndStandsItUp) {
    Script script;
    script.paint_row(10, 14, 5).list_area(10, 5, 14, 5).toggle("o");  // copies off
    // The clicks give the centre, a point on the bar and where that point goes. From (14, 5) to
    // (10, 9) about (10, 5) is a quarter turn, so (10 + n, 5) lands on (10, 5 + n).
    script.key("e").key("t").click(10, 5).click(14, 5).move(10, 9).click(10, 9);
    script.confirm().dump("sheet.dump");
    const Dump sheet = run_and_dump(script);
    // The count over the sheet shows that the old bar is gone, which the column check below could
    // not tell.
    EXPECT_EQ(occupied_count(sheet), 5);
    for (int row = 5; row <= 9; ++row) {
        EXPECT_EQ(sheet.cell(10, row), L1) << "row " << row;
    }
}

TEST(EditScenario, MirrorAboutAColumn) {
    Script script;
    script.paint(20, 5).paint(22, 5).paint(25, 6).list_area(15, 5, 25, 6).toggle("o");
    // Two points on column 20 set the axis, and a column c goes to 40 - c: 22 becomes 18, 25
    // becomes 15, and the square on the axis stays where it is. Rows do not change.
    script.key("e").key("i").click(20, 3).move(20, 8).click(20, 8).confirm().dump("sheet.dump");
    const Dump sheet = run_and_dump(script);
    EXPECT_EQ(occupied_in_row(sheet, 5), (std::vector<Cell>{{18, L1}, {20, L1}}));
    EXPECT_EQ(occupied_in_row(sheet, 6), (std::vector<Cell>{{15, L1}}));
}

TEST(EditScenario, ScalingByTwoThenByAHalf) {
    Script script;
    script.paint_row(10, 13, 5).list_area(10, 5, 13, 5).toggle("o");
    // The centre is column 10 and the point beside it goes from distance 1 to distance 2, so the
    // factor is 2: columns 11, 12 and 13 become 12, 14 and 16. The gaps between them stay empty.
    script.key("e").key("s").click(10, 5).click(11, 5).move(12, 5).click(12, 5).confirm();
    script.dump("twice.dump");
    // The spread list is the new list: halving it about the same point.
    script.key("s").click(10, 5).click(12, 5).move(11, 5).click(11, 5).confirm();
    script.dump("half.dump");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occupied_in_row(read_dump(run.file("twice.dump")), 5),
              (std::vector<Cell>{{10, L1}, {12, L1}, {14, L1}, {16, L1}}));
    // Distance 2 became 1, so the columns close up again to where they started, with no square
    // lost on the way.
    EXPECT_EQ(occupied_in_row(read_dump(run.file("half.dump")), 5),
              (std::vector<Cell>{{10, L1}, {11, L1}, {12, L1}, {13, L1}}));
}

TEST(EditScenario, ColourChangeKeepsTheList) {
    Script script;
    script.paint_row(10, 11, 5).drawing_colour(4).paint(12, 5).list_area(10, 5, 11, 5);
    script.drawing_colour(14).key("e").key("o").confirm().dump("first.dump").key("g");
    // Nothing is listed again before this second change, so it can work only if the first one left
    // the list in place.
    script.drawing_colour(2).key("e").key("o").confirm().dump("second.dump");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;
    constexpr int LISTED_14 = OCCUPIED | LISTED | 14;
    constexpr int LISTED_2 = OCCUPIED | LISTED | 2;
    constexpr int UNLISTED_4 = OCCUPIED | 4;
    // The square at column 12 was painted in colour 4 and not listed, so it must keep that colour
    // through both changes.
    EXPECT_EQ(occupied_in_row(read_dump(run.file("first.dump")), 5),
              (std::vector<Cell>{{10, LISTED_14}, {11, LISTED_14}, {12, UNLISTED_4}}));
    EXPECT_EQ(occupied_in_row(read_dump(run.file("second.dump")), 5),
              (std::vector<Cell>{{10, LISTED_2}, {11, LISTED_2}, {12, UNLISTED_4}}));
}

}  // namespace
