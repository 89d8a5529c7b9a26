// The edit list's store operations: adding and removing areas under the
// colour filter, clearing the list and the row ranges of the scratch image.
#include "list_fixture.h"

namespace {

using EditListTest = SmallSheet;

TEST_F(EditListTest, AddingAnAreaListsItsOccupiedSquaresOfTheFilteredColours) {
    put({{1, 1, 2, false},
         {2, 1, 4, false},
         {3, 2, 5, false},
         {2, 3, 6, false},  // inside
         {6, 2, 7, false},
         {2, 4, 8, false}});  // outside
    pcolors[4] = 0;
    add_to_gp(1, 1, 3, 3);
    EXPECT_EQ(occupied(), (std::vector<Square>{{1, 1, 2, true},
                                               {2, 1, 4, false},  // colour 4 filtered out
                                               {3, 2, 5, true},
                                               {6, 2, 7, false},
                                               {2, 3, 6, true},
                                               {2, 4, 8, false}}));
    EXPECT_EQ(islist(), 1);
    EXPECT_EQ(gxmin, 1);
    EXPECT_EQ(gxmax, 3);
    EXPECT_EQ(gymin, 1);
    EXPECT_EQ(gymax, 3);
}

TEST_F(EditListTest, RemovingTakesOutOnlyTheAreaAndRecomputesTheExtent) {
    put({{3, 10, 1, true}, {8, 2, 2, true}, {5, 5, 3, true}});
    remove_from_gp(0, 0, 39, 4);
    EXPECT_EQ(occupied(),
              (std::vector<Square>{{8, 2, 2, false}, {5, 5, 3, true}, {3, 10, 1, true}}));
    EXPECT_EQ(gxmin, 3);
    EXPECT_EQ(gxmax, 5);
    EXPECT_EQ(gymin, 5);
    EXPECT_EQ(gymax, 10);

    // An area without listed squares changes nothing but the extent.
    gxmin = gxmax = gymin = gymax = 0;
    remove_from_gp(20, 0, 39, 19);
    EXPECT_EQ(occupied(),
              (std::vector<Square>{{8, 2, 2, false}, {5, 5, 3, true}, {3, 10, 1, true}}));
    EXPECT_EQ(gxmin, 3);
    EXPECT_EQ(gymax, 10);
}

TEST_F(EditListTest, AreasReachingOffTheSheetAreCutToIt) {
    put({{0, 0, 1, false}, {39, 19, 2, false}});
    add_to_gp(-5, -5, 100, 100);
    EXPECT_EQ(occupied(), (std::vector<Square>{{0, 0, 1, true}, {39, 19, 2, true}}));
}

TEST_F(EditListTest, ClearingTheListKeepsTheSquaresAndTheExtent) {
    put({{3, 10, 1, true}, {8, 2, 2, true}});
    setgmaxmin();
    clear_gp();
    EXPECT_EQ(occupied(), (std::vector<Square>{{8, 2, 2, false}, {3, 10, 1, false}}));
    EXPECT_EQ(islist(), 0);
    EXPECT_EQ(gxmin, 3);
    EXPECT_EQ(gymax, 10);
}

TEST_F(EditListTest, ClearEditEmptiesOnlyTheRowsGivenAndKeepsTheColours) {
    for (int y = 0; y < LENGTH; ++y) {
        edit[cell_index(7, y)] = CELL_OCCUPIED | 9;
    }
    clear_edit(3, 5);
    for (int y = 0; y < LENGTH; ++y) {
        const bool cleared = y >= 3 && y <= 5;
        EXPECT_EQ(edit[cell_index(7, y)], cleared ? 9 : (CELL_OCCUPIED | 9)) << "row " << y;
    }

    // Rows of an earlier, larger sheet are cut to this one.
    clear_edit(-10, 1000);
    EXPECT_EQ(scratch_count(), 0);
    clear_edit(15, 3);  // an empty range
}

}  // namespace
