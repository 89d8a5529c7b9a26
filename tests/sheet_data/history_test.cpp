// The undo history on the sheet itself: steps put back exactly and done
// again, their cost in memory, the limit, whole-sheet steps and the unsaved
// mark.
#include "sheet/history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "sheet/dbase.h"

namespace {

class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override { make_sheet(100, 200); }
    void TearDown() override { make_sheet(100, 200); }

    static void make_sheet(std::int32_t columns, std::int32_t rows) {
        history_clear();
        AWID = columns;
        ALEN = rows;
        ASIZE = columns * rows;
        ASSERT_EQ(init_db(), 1);
        history_clear();
        history_mark_saved();
    }

    static std::vector<std::uint8_t> cells() { return {sheet, sheet + ASIZE}; }
    static HistoryChange undo() { return history_undo(nullptr); }
    static HistoryChange redo() { return history_redo(nullptr); }
};

// Ways a step changes squares, each undone and redone byte for byte.
struct Pattern {
    const char* name;
    void (*change)();
};

const Pattern patterns[] = {
    {"scattered squares",
     [] {
         std::mt19937 random(7);
         for (int i = 0; i < 500; ++i)
             set_cell(static_cast<std::int32_t>(random() % ASIZE),
                      static_cast<std::uint8_t>(CELL_OCCUPIED | (random() % 16)));
     }},
    {"a row from the left and one from the right",
     [] {
         for (std::int32_t x = 0; x < AWID; ++x) set_cell(cell_index(x, 3), 0x25);
         for (std::int32_t x = AWID - 1; x >= 0; --x) set_cell(cell_index(x, 9), 0x2A);
     }},
    {"a square changed three times, one changed and changed back",
     [] {
         set_cell(55, 0x21);
         set_cell(55, 0x32);
         set_cell(55, 0x03);
         set_cell(56, 0x21);
         set_cell(56, 0x00);
     }},
    // As a fill lays its runs down: over listed squares and kept colours,
    // across a page of the noted-squares bitmap (row 40 spans square 4096),
    // over squares and next to squares already changed in the step.
    {"runs of a row laid down whole",
     [] {
         show_add = 0;
         set_cell(cell_index(30, 40), 0x2E);
         set_cell(cell_index(9, 41), 0x2E);
         add_grid_run(0, 99, 40, 5);
         add_grid_run(10, 60, 41, 6);
         add_grid_run(61, 61, 41, 7);
         add_grid_run(62, 99, 41, 8);
         add_grid_run(0, 8, 41, 9);
         show_add = 1;
     }},
    {"every square, in runs of mixed bytes",
     [] {
         for (std::int32_t i = 0; i < ASIZE; ++i)
             set_cell(i, static_cast<std::uint8_t>(CELL_OCCUPIED | ((i / 3) % 16)));
     }},
};

TEST_F(HistoryTest, EachStepIsUndoneAndRedoneExactly) {
    // A sheet with something on it first, its listed flags and kept colours too.
    for (std::int32_t i = 0; i < ASIZE; i += 7)
        set_cell(i, static_cast<std::uint8_t>(i % 3 == 0 ? 0x39 : 0x04));
    history_end_step();
    for (const Pattern& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        const std::vector<std::uint8_t> before = cells();
        pattern.change();
        history_end_step();
        const std::vector<std::uint8_t> after = cells();
        ASSERT_NE(before, after);
        EXPECT_TRUE(undo().done);
        EXPECT_EQ(cells(), before);
        EXPECT_TRUE(redo().done);
        EXPECT_EQ(cells(), after);
    }
    // Undone all the way back, then nothing is left.
    for (std::size_t i = 0; i <= std::size(patterns); ++i) EXPECT_TRUE(undo().done);
    EXPECT_FALSE(undo().done);
    for (const std::uint8_t cell : cells()) ASSERT_EQ(cell, 0);
}

TEST_F(HistoryTest, ChangingNothingIsNoStepAndANewStepDropsTheRedo) {
    set_cell(10, 0x21);
    set_cell(10, 0x00);
    history_end_step();
    EXPECT_EQ(history_undo_steps(), 0u);

    set_cell(10, 0x21);
    history_end_step();
    set_cell(11, 0x22);
    history_end_step();
    EXPECT_TRUE(undo().done);
    EXPECT_EQ(history_redo_steps(), 1u);
    set_cell(12, 0x23);
    history_end_step();
    EXPECT_FALSE(redo().done);
    EXPECT_EQ(sheet[11], 0);
}

TEST_F(HistoryTest, AStepCostsItsSquaresNotTheSheet) {
    make_sheet(4000, 4000);
    // A diagonal stroke of 2000 squares, one square a row.
    for (std::int32_t k = 0; k < 2000; ++k) set_cell(cell_index(k, k), 0x21);
    history_end_step();
    EXPECT_LT(history_bytes(), 2000u * 6 + 1024) << "about the squares, far from 16 MB";
    // A fill of a million squares in one colour, row by row from the middle out.
    for (std::int32_t y = 0; y < 1000; ++y) {
        for (std::int32_t x = 500; x >= 0; --x) set_cell(cell_index(x, y + 2000), 0x23);
        for (std::int32_t x = 501; x < 1000; ++x) set_cell(cell_index(x, y + 2000), 0x23);
    }
    history_end_step();
    EXPECT_LT(history_bytes(), 2000u * 6 + 1024 + 1000 * 16);
    EXPECT_TRUE(undo().done);
    EXPECT_EQ(sheet[cell_index(3, 2003)], 0x00);
    EXPECT_TRUE(undo().done);
    EXPECT_EQ(sheet[cell_index(5, 5)], 0x00);
}

TEST_F(HistoryTest, TheOldestStepsGoPastTheLimit) {
    // Loads of 2000 x 2000 sheets of other dimensions each time: every step
    // keeps the 4 MB sheet it replaced.
    make_sheet(2000, 2000);
    constexpr int LOADS = 24;
    for (int load = 1; load <= LOADS; ++load) {
        ASSERT_EQ(replace_db(2000 + load % 2, 2000), 1);
        set_cell(0, static_cast<std::uint8_t>(CELL_OCCUPIED | (load % 16)));
        history_end_step();
        EXPECT_LE(history_bytes(), HISTORY_LIMIT);
    }
    const std::size_t kept = history_undo_steps();
    EXPECT_LT(kept, static_cast<std::size_t>(LOADS));
    EXPECT_GE(kept, 14u);
    for (std::size_t k = 1; k <= kept; ++k) {
        ASSERT_TRUE(undo().done);
        EXPECT_EQ(sheet[0], CELL_OCCUPIED | ((LOADS - k) % 16)) << k;
        EXPECT_EQ(AWID, 2000 + static_cast<int>(LOADS - k) % 2);
    }
    EXPECT_FALSE(undo().done);
}

TEST_F(HistoryTest, AStepPastTheLimitCannotBeUndoneNorTheOnesBefore) {
    make_sheet(4000, 4000);
    set_cell(0, 0x21);
    history_end_step();
    // Eight million squares apart from each other: more than the limit holds
    // while they are noted.
    for (std::int32_t i = 0; i < ASIZE; i += 2) set_cell(i, 0x2F);
    history_end_step();
    EXPECT_FALSE(undo().done);
    EXPECT_TRUE(history_unsaved());
    set_cell(1, 0x25);
    history_end_step();
    EXPECT_TRUE(undo().done) << "later steps are kept again";

    // A sheet larger than the limit, replaced whole.
    make_sheet(9000, 8000);
    set_cell(0, 0x21);
    history_end_step();
    ASSERT_EQ(replace_db(10, 10), 1);
    history_end_step();
    EXPECT_FALSE(undo().done);
}

TEST_F(HistoryTest, AReallocatedSheetIsPutBackWithItsDimensions) {
    for (std::int32_t i = 0; i < ASIZE; i += 3) set_cell(i, 0x27);
    history_end_step();
    const std::vector<std::uint8_t> before = cells();
    // As loading does: a sheet of new dimensions, squares placed on it.
    ASSERT_EQ(replace_db(30, 40), 1);
    set_cell(5, 0x2C);
    history_end_step();
    const HistoryChange change = undo();
    EXPECT_TRUE(change.done && change.dimensions_changed);
    EXPECT_EQ(AWID, 100);
    EXPECT_EQ(ALEN, 200);
    EXPECT_EQ(ASIZE, 20000);
    EXPECT_EQ(cells(), before);
    EXPECT_NE(edit, nullptr);
    EXPECT_TRUE(redo().dimensions_changed);
    EXPECT_EQ(AWID, 30);
    EXPECT_EQ(sheet[5], 0x2C);

    // The same dimensions again: only the squares that differ are kept.
    make_sheet(4000, 4000);
    set_cell(17, 0x21);
    history_end_step();
    ASSERT_EQ(replace_db(4000, 4000), 1);
    set_cell(18, 0x22);
    history_end_step();
    EXPECT_LT(history_bytes(), 1024u);
    EXPECT_TRUE(undo().done);
    EXPECT_EQ(sheet[17], 0x21);
    EXPECT_EQ(sheet[18], 0x00);
}

// The settings beside the squares, as a stand-in for the drawing's colours.
HistorySettings settings_now;

TEST_F(HistoryTest, AStepPutsBackItsSettingsWithItsSquares) {
    settings_now = {{1, 2, 3}, {9}, {}, 0};
    history_keep_settings([] { return settings_now; },
                          [](const HistorySettings& settings) { settings_now = settings; });
    // Squares and settings in one step, then settings alone (the symbol
    // shapes, which the file does not hold), then the sheet replaced whole.
    set_cell(4, 0x21);
    settings_now.drawing[0] = 7;
    history_end_step();
    settings_now.symbols[0] = 8;
    history_end_step();
    EXPECT_TRUE(history_unsaved());
    ASSERT_EQ(replace_db(30, 40), 1);
    settings_now.drawing[1] = 6;
    history_end_step();

    HistoryChange change = undo();
    EXPECT_TRUE(change.dimensions_changed && change.settings_changed);
    EXPECT_EQ(settings_now, (HistorySettings{{7, 2, 3}, {8}, {}, 0}));
    EXPECT_EQ(sheet[4], 0x21);
    change = undo();
    EXPECT_TRUE(change.settings_changed);
    EXPECT_EQ(change.squares, 0);
    EXPECT_EQ(settings_now.symbols, std::vector<std::uint8_t>{9});
    EXPECT_TRUE(history_unsaved());
    change = undo();
    EXPECT_EQ(change.squares, 1);
    EXPECT_EQ(settings_now, (HistorySettings{{1, 2, 3}, {9}, {}, 0}));
    EXPECT_EQ(sheet[4], 0x00);
    EXPECT_FALSE(history_unsaved());

    for (int k = 0; k < 3; ++k) EXPECT_TRUE(redo().done);
    EXPECT_EQ(settings_now, (HistorySettings{{7, 6, 3}, {8}, {}, 0}));
    EXPECT_EQ(AWID, 30);
    history_keep_settings(nullptr, nullptr);
}

TEST_F(HistoryTest, TheUnsavedMarkFollowsTheStepsBackToTheSavedSheet) {
    EXPECT_FALSE(history_unsaved());
    set_cell(1, 0x21);
    history_end_step();
    EXPECT_TRUE(history_unsaved());
    undo();
    EXPECT_FALSE(history_unsaved()) << "back to the sheet as saved";
    redo();
    history_mark_saved();
    EXPECT_FALSE(history_unsaved());
    undo();
    EXPECT_TRUE(history_unsaved());
    redo();
    EXPECT_FALSE(history_unsaved());
}

}  // namespace
