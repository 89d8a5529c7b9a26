/*
 * Checks the sheet's cell operations against the cell bits in memory and the pixels on display
 * page 0. Tests either store flag combinations straight into the sheet or go through the painting
 * and erasing calls, then read the result back. Sheet, window and display are globals shared by
 * the tests, and the fixture rebuilds them before each one. A square must be on show before its
 * pixel can be read.
 */
#include <vector>

#include "view_fixture.h"

namespace {

using SheetTest = DefaultSheet;

// Reads the cells directly, so a sheet must be allocated. Counting over all of them also catches a
// store that lands in the wrong square.
int occupied_count() {
    int count = 0;
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        count += (sheet[i] & CELL_OCCUPIED) != 0;
    }
    return count;
}

// The screen pixel at the middle of square (x, y).
int square_pixel(int x, int y) {
    short sx, sy;
    // The half-square offset keeps the probe off the grid line on the left edge. In the base view,
    // square (5, 7) is read at pixel (178, 441).
    World_To_Screen(x + 0.5, y + 0.5, &sx, &sy);
    return display_page(0)[sy * SCREEN_WIDTH + sx];
}

TEST_F(SheetTest, FreshSheetIsEmptyAndEmptyingItChangesNothing) {
    ASSERT_EQ(ASIZE, 20000);
    // The plain pointer aliases the vector's storage, so it is valid only while that storage stays
    // in place.
    EXPECT_EQ(sheet, sheet1.data());
    EXPECT_EQ(sheet1.size(), 20000u);
    EXPECT_EQ(edit_image.size(), 20000u);
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        ASSERT_EQ(sheet[i], 0) << i;
        ASSERT_EQ(edit[i], 0) << i;
    }
    del_all_nodes();
    EXPECT_EQ(occupied_count(), 0);
}

TEST_F(SheetTest, PositionsOffTheSheetStoreNothing) {
    // Columns end at 99 and rows at 199, so 100 and 200 are the first values past each edge.
    const short positions[][2] = {{-1, 0}, {100, 0}, {0, 200}, {0, -1}, {-32768, 32767}};
    for (const auto& p : positions) {
        EXPECT_EQ(addgridpt(p[0], p[1], 5), 0) << p[0] << ", " << p[1];
        EXPECT_EQ(removegridpt(p[0], p[1]), 0) << p[0] << ", " << p[1];
    }
    EXPECT_EQ(occupied_count(), 0);
}

TEST_F(SheetTest, PaintingKeepsTheLowFourBitsAndTakesTheSquareOutOfTheList) {
    sheet[cell_index(5, 7)] = CELL_OCCUPIED | CELL_LISTED | CELL_BIT6 | 9;
    // Only the low four bits of the colour are stored: 0x13 gives 3, replacing the old 9. Bit 6
    // survives while the listed flag goes.
    EXPECT_EQ(addgridpt(5, 7, 0x13), 1);
    EXPECT_EQ(cell(5, 7), CELL_OCCUPIED | CELL_BIT6 | 3);
    EXPECT_EQ(square_pixel(5, 7), 3);

    EXPECT_EQ(addgridpt(6, 7, 0), 1) << "colour 0 is a real, black square";
    EXPECT_EQ(cell(6, 7), CELL_OCCUPIED);
}

TEST_F(SheetTest, ErasingKeepsTheColourFieldAndRepaintsTheBackground) {
    _setcolor(3);
    // The fixture fills the screen with colour 3 and the background is 0, so a repaint would show.
    EXPECT_EQ(removegridpt(20, 20), 0) << "an empty square";
    EXPECT_EQ(square_pixel(20, 20), 3) << "nothing repainted";

    ASSERT_EQ(addgridpt(20, 20, 9), 1);
    // The flags are set after painting because painting clears the listed flag.
    sheet[cell_index(20, 20)] |= CELL_LISTED | CELL_BIT6;
    EXPECT_EQ(square_pixel(20, 20), 9);
    EXPECT_EQ(removegridpt(20, 20), 1);
    EXPECT_EQ(cell(20, 20), 9) << "empty, colour 9 kept";
    EXPECT_EQ(square_pixel(20, 20), bigbackcolor);
    short sx, sy;
    World_To_Screen(20.0, 20.5, &sx, &sy);  // the square's left edge
    EXPECT_EQ(pixel(sx, sy), 8) << "grid line drawn again";
}

TEST_F(SheetTest, RowsJustAboveTheWindowArePaintedRowsFurtherAwayAreOnlyStored) {
    // Wyt is 108.375: rows up to 109 count as on show.
    EXPECT_EQ(addgridpt(10, 109, 4), 1);
    // A return of 0 also means "stored but not painted", so callers can't take it as proof that
    // the sheet is unchanged.
    EXPECT_EQ(addgridpt(10, 110, 4), 0);
    EXPECT_EQ(cell(10, 110), CELL_OCCUPIED | 4) << "stored all the same";
    EXPECT_EQ(removegridpt(10, 110), 0);
    EXPECT_EQ(cell(10, 110), 4) << "emptied all the same";

    // Row 50 spans 50 to 51 and is partly visible above 50.7, so it still counts as on show.
    Set_Window(-12, 112, 50.7, 159.075);  // rows below 50 are not on show
    EXPECT_EQ(addgridpt(3, 49, 2), 0);
    EXPECT_EQ(addgridpt(3, 50, 2), 1);
}

TEST_F(SheetTest, ExtentCoversTheListedSquaresOnly) {
    sheet[cell_index(3, 10)] = CELL_OCCUPIED | CELL_LISTED | 1;
    sheet[cell_index(8, 2)] = CELL_OCCUPIED | CELL_LISTED | 1;
    sheet[cell_index(50, 150)] = CELL_OCCUPIED | 1;  // not listed
    sheet[cell_index(60, 160)] = CELL_LISTED | 1;    // listed flag alone means nothing
    // A square counts only with both flags set, so the extent comes from (3, 10) and (8, 2) alone.
    setgmaxmin();
    EXPECT_EQ(gxmin, 3);
    EXPECT_EQ(gxmax, 8);
    EXPECT_EQ(gymin, 2);
    EXPECT_EQ(gymax, 10);

    // With no list left the values stay and the scan ends at the last cell.
    sheet[cell_index(3, 10)] = sheet[cell_index(8, 2)] = 0;
    setgmaxmin();
    EXPECT_EQ(gxmin, 3);
    EXPECT_EQ(gymax, 10);
}

TEST_F(SheetTest, DeletingTheListEmptiesOnlyListedSquares) {
    sheet[cell_index(1, 1)] = CELL_OCCUPIED | CELL_LISTED | CELL_BIT6 | 5;
    sheet[cell_index(2, 1)] = CELL_OCCUPIED | 6;
    sheet[cell_index(3, 1)] = CELL_LISTED | 7;
    // Clears the occupied and listed flags together, and only where both are set. Bit 6 and the
    // colour stay.
    del_gp();
    EXPECT_EQ(cell(1, 1), CELL_BIT6 | 5);
    EXPECT_EQ(cell(2, 1), CELL_OCCUPIED | 6);
    EXPECT_EQ(cell(3, 1), CELL_LISTED | 7);

    del_all_nodes();
    EXPECT_EQ(cell(2, 1), 6) << "occupied flag gone, colour field kept";
    EXPECT_EQ(cell(1, 1), 5) << "bit 6 cleared";
}

TEST_F(SheetTest, WithoutASheetTheSquareOperationsTouchNothing) {
    release_db();
    EXPECT_EQ(sheet, nullptr);
    EXPECT_EQ(addgridpt(1, 1, 1), 0);
    EXPECT_EQ(removegridpt(1, 1), 0);
    setgmaxmin();
    del_gp();
    del_all_nodes();
    // Redrawing reports 1 even with no sheet to draw.
    EXPECT_EQ(update_draw(), 1);
    update_small_win();
}

}  // namespace

namespace {

TEST_F(SheetTest, AbsurdSizesAreRefusedAfterTheAlertAndLeaveNoSheet) {
    struct Case {
        std::int32_t columns, rows;
    };
    // No columns, more columns than a 16-bit column number reaches, and a
    // product that does not fit 32 bits.
    for (const Case c : {Case{0, 200}, Case{-5, 200}, Case{40000, 10}, Case{32767, 32767 * 3}}) {
        AWID = c.columns;
        ALEN = c.rows;
        // Multiplying as unsigned avoids signed overflow: 32767 x 98301 is 3221028867, which wraps
        // to a negative size.
        ASIZE = static_cast<std::int32_t>(static_cast<std::uint32_t>(AWID) * ALEN);
        // The key must be queued before the call, since the alert is answered inside it.
        ungetch(27);  // answers the alert
        EXPECT_EQ(init_db(), 0) << c.columns << " x " << c.rows;
        EXPECT_EQ(sheet, nullptr);
        EXPECT_EQ(edit, nullptr);
        EXPECT_TRUE(sheet1.empty() && edit_image.empty());
    }
    AWID = 100;
    ALEN = 200;
    ASIZE = 20000;
    EXPECT_EQ(init_db(), 1) << "a sound size is taken again";
}

}  // namespace
