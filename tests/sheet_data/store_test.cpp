// The sheet's store without a screen: what each square operation tells the
// screen (SheetScreen), and that it changes the same cells with or without
// one listening.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sheet/dbase.h"
#include "sheet/history.h"
#include "sheet/list_flags.h"

namespace {

// What the store told the screen, one line a call.
std::vector<std::string> told;
// Rows below this number count as on show. SetUp's 10000 lies beyond the sheet's 8 rows, so every
// row is on show until a test lowers it.
short first_row_off_show = 10000;

// A negative colour leaves the number out of the line; colour 0 is a real colour and is still
// written.
void note(const char* what, short x, short y, int colour = -1) {
    char line[64];
    if (colour >= 0)
        std::snprintf(line, sizeof line, "%s %d,%d %d", what, x, y, colour);
    else
        std::snprintf(line, sizeof line, "%s %d,%d", what, x, y);
    told.push_back(line);
}

// The entries are matched to SheetScreen's members by position, so their order must follow its
// declaration. The functions capture nothing and work through `told` and `first_row_off_show`.
const SheetScreen listening = {
    [](short y) { return y < first_row_off_show; },
    [](short x, short y, short colour) { note("painted", x, y, colour); },
    [](short x, short y) { note("emptied", x, y); },
    [] { told.push_back("deleting"); },
    [](short x, short y) { note("deleted", x, y); },
    [] { told.push_back("no memory"); },
    [](std::uint64_t squares) { told.push_back("worked " + std::to_string(squares)); },
};

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AWID = 10;
        ALEN = 8;
        // Set by hand, so it must stay AWID * ALEN: 10 * 8 = 80. cells() copies this many bytes.
        ASIZE = 80;
        ASSERT_EQ(init_db(), 1);
        history_clear();
        told.clear();
        first_row_off_show = 10000;
    }
    void TearDown() override {
        // Without this the next test would start with a screen listening, and
        // TheCellsChangeAlikeWithOrWithoutAScreen needs its first edit() to run unheard.
        sheet_screen = {};
        show_add = 1;
        history_clear();
    }

    // The operations of a paint stroke, a fill and the EDIT menu's delete.
    static void edit() {
        addgridpt(1, 1, 0x13);  // the listed bit of the colour is not stored
        addgridpt(2, 6, 4);
        add_grid_run(3, 5, 2, 9);
        removegridpt(1, 1);
        removegridpt(0, 0);  // empty already: nothing happens
        addgridpt(-1, 3, 2);
        // The listed bit is set straight in the cell, on a square of the run above, so del_gp has
        // one square to delete.
        sheet[cell_index(4, 2)] |= CELL_LISTED;
        del_gp();
    }
    static std::vector<std::uint8_t> cells() { return {sheet, sheet + ASIZE}; }
};

TEST_F(StoreTest, TheCellsChangeAlikeWithOrWithoutAScreen) {
    edit();
    const std::vector<std::uint8_t> unseen = cells();
    EXPECT_TRUE(told.empty());
    // 0x13 was cut to colour 3 when stored; emptying then took only the occupied bit away.
    EXPECT_EQ(unseen[cell_index(1, 1)], 0x03) << "emptied, its colour field kept";
    EXPECT_EQ(unseen[cell_index(2, 6)], CELL_OCCUPIED | 4);
    EXPECT_EQ(unseen[cell_index(3, 2)], CELL_OCCUPIED | 9);
    EXPECT_EQ(unseen[cell_index(4, 2)], 9) << "deleted with the list";

    // A new sheet, so that the second edit() starts from the same state as the first.
    ASSERT_EQ(init_db(), 1);
    sheet_screen = listening;
    edit();
    EXPECT_TRUE(cells() == unseen);
}

TEST_F(StoreTest, TheScreenHearsOfEverySquareOnARowOnShowAndOfNothingElse) {
    sheet_screen = listening;
    // Rows 0 to 4 are on show, which leaves out the square at 2,6 alone.
    first_row_off_show = 5;
    EXPECT_EQ(addgridpt(1, 1, 0x13), 1);
    EXPECT_EQ(addgridpt(2, 6, 4), 0) << "stored, but on a row not on show";
    add_grid_run(3, 5, 2, 9);
    EXPECT_EQ(removegridpt(1, 1), 1);
    EXPECT_EQ(removegridpt(0, 0), 0);
    // With this 0 the square at 7,3 is stored and the call still returns 1, but no "painted 7,3 5"
    // appears in the list below.
    show_add = 0;
    EXPECT_EQ(addgridpt(7, 3, 5), 1);
    sheet[cell_index(4, 2)] |= CELL_LISTED;
    del_gp();
    const std::vector<std::string> expected = {
        "worked 1",      "painted 1,1 3", "worked 1",      "worked 3",
        "painted 3,2 9", "painted 4,2 9", "painted 5,2 9", "worked 1",
        "emptied 1,1",   "worked 1",      "deleting",      "deleted 4,2",
    };
    EXPECT_EQ(told, expected);

    // Emptied so that the refusal's single line can be compared alone.
    told.clear();
    EXPECT_EQ(replace_db(40000, 5), 0);
    EXPECT_EQ(told, std::vector<std::string>{"no memory"});
    EXPECT_EQ(AWID, 10) << "the sheet in use is kept";
}

TEST_F(StoreTest, AnAreaListsItsOccupiedSquaresOfTheColoursThatPassOnly) {
    add_grid_run(0, 9, 3, 2);
    add_grid_run(0, 9, 4, 5);
    addgridpt(4, 6, 2);
    // Indexed by colour number: colour 2 of row 3 passes, colour 5 of row 4 does not.
    unsigned char passes[16] = {};
    passes[2] = 1;
    mark_listed(-5, 3, 3, 6, true, passes);  // reaches off the sheet's left edge
    for (short x = 0; x < 10; ++x) {
        EXPECT_EQ((sheet[cell_index(x, 3)] & CELL_LISTED) != 0, x <= 3) << x;
        EXPECT_EQ(sheet[cell_index(x, 4)] & CELL_LISTED, 0) << "colour 5 is filtered out";
    }
    EXPECT_EQ(sheet[cell_index(2, 5)], 0) << "an empty square is not listed";
    EXPECT_EQ(islist(), 1);
    EXPECT_EQ(gxmin, 0);
    // The square at 4,6 has a passing colour but lies one column right of the area, so it widens
    // neither this bound nor gymax.
    EXPECT_EQ(gxmax, 3);
    EXPECT_EQ(gymin, 3);
    EXPECT_EQ(gymax, 3);
    // The same call with false takes squares off the list. From column 2 on they go, while columns
    // 0 and 1 stay listed; row 9 is again off the sheet.
    mark_listed(2, 0, 9, 9, false, passes);
    EXPECT_NE(sheet[cell_index(1, 3)] & CELL_LISTED, 0);
    EXPECT_EQ(sheet[cell_index(2, 3)] & CELL_LISTED, 0);
    clear_gp();
    EXPECT_EQ(islist(), 0);
}

}  // namespace
