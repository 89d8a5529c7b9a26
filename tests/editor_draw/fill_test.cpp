// The area fill: which squares it fills, in which order, and how it stops.
#include <cstdint>
#include <vector>

#include "draw/shapes.h"
#include "sheet_fixture.h"

namespace {

// The fill as a plain recursion, the way it is described to the user, with
// a stop after a given number of runs; it checks the order of the real one.
struct ReferenceFill {
    int seed;
    int runs_left;
    bool stopped = false;

    bool fillable(int x, int y) const {
        if (stopped || x < 0 || x >= AWID || y < 0 || y >= ALEN) {
            return false;
        }
        const std::uint8_t c = sheet[cell_index(x, y)];
        return seed < 0 ? !(c & CELL_OCCUPIED) : (c & CELL_OCCUPIED) && (c & CELL_COLOUR) == seed;
    }
    void place(int x, int y) const {
        sheet[cell_index(x, y)] = static_cast<std::uint8_t>(CELL_OCCUPIED | curr_color);
    }
    bool fill(int x, int y) {
        if (stopped)
            return false;
        if (runs_left-- == 0) {
            stopped = true;
            return false;
        }
        if (x < 0 || x >= AWID || y < 0 || y >= ALEN || seed == curr_color)
            return false;
        int l = x;
        while (fillable(l, y)) place(l--, y);
        int r = x + 1;
        while (fillable(r, y)) place(r++, y);
        const int m = (l + r) / 2;
        for (int d : {-1, 1}) {
            int v = y + d;
            while (fillable(m, v)) v += d;
            v = (y + v) / 2;
            if (fillable(m, v) && !fill(m, v))
                return false;
        }
        for (int row : {y - 1, y + 1}) {
            for (int k = l + 1; k <= r - 1 && k < AWID; ++k) {
                if (fillable(k, row) && !fill(k, row))
                    return false;
            }
        }
        return true;
    }
};

int stop_after = -1;  // runs the test's stop check lets through; -1 never stops
int checks = 0;
short counted_stop() {
    ++checks;
    return stop_after >= 0 && checks > stop_after;
}

class FillTest : public SheetTest {
  protected:
    void SetUp() override {
        SheetTest::SetUp();
        fill_stop_check = counted_stop;
        stop_after = -1;
        checks = 0;
        fabort = 0;
    }
    void TearDown() override {
        fill_stop_check = nullptr;
        SheetTest::TearDown();
    }

    // A maze of walls in colours 2 and 5 with some squares of colour 3.
    static void draw_maze() {
        std::uint32_t state = 12345;
        for (int y = 0; y < ALEN; ++y) {
            for (int x = 0; x < AWID; ++x) {
                state = state * 1103515245u + 12345u;
                const unsigned roll = (state >> 16) % 100;
                if (roll < 30)
                    put(x, y, roll < 15 ? 2 : 5);
                else if (roll < 36)
                    put(x, y, 3);
            }
        }
    }
};

TEST_F(FillTest, EmptySquareOfAnEmptySheetFillsTheSheet) {
    curr_color = 4;
    EXPECT_EQ(gfill(17, 23, FILL_EMPTY), 1);
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        ASSERT_EQ(sheet[i], CELL_OCCUPIED | 4) << i;
    }
}

TEST_F(FillTest, SeedInTheDrawingColourChangesNothing) {
    put(5, 5, 3);
    put(6, 5, 3);
    curr_color = 3;
    EXPECT_EQ(gfill(5, 5, 3), 0);
    EXPECT_EQ(occupied(), (Squares{{5, 5}, {6, 5}}));
}

TEST_F(FillTest, RegionsTouchingAtACornerStaySeparate) {
    // Two 2 x 2 blocks of colour 6 meeting corner to corner.
    for (int x : {0, 1}) {
        for (int y : {0, 1}) {
            put(10 + x, 10 + y, 6);
            put(12 + x, 12 + y, 6);
        }
    }
    curr_color = 9;
    EXPECT_EQ(gfill(10, 10, 6), 1);
    EXPECT_EQ(cell(11, 11), CELL_OCCUPIED | 9);
    EXPECT_EQ(cell(12, 12), CELL_OCCUPIED | 6);
    EXPECT_EQ(cell(13, 13), CELL_OCCUPIED | 6);
}

TEST_F(FillTest, EmptyRegionIsFilledUpToItsBorderOfAnyColours) {
    // A 6 x 4 room walled in colours 1, 2 and 3, with a colour 3 square outside.
    for (int x = 4; x <= 11; ++x) {
        put(x, 4, 1);
        put(x, 9, 2);
    }
    for (int y = 5; y <= 8; ++y) {
        put(4, y, 3);
        put(11, y, 2);
    }
    put(20, 20, 3);
    const Squares walls = occupied();
    curr_color = 7;
    EXPECT_EQ(gfill(6, 6, FILL_EMPTY), 1);
    Squares expected = walls;
    for (int x = 5; x <= 10; ++x) {
        for (int y = 5; y <= 8; ++y) {
            expected.insert({x, y});
            EXPECT_EQ(cell(x, y), CELL_OCCUPIED | 7);
        }
    }
    EXPECT_EQ(occupied(), expected);
    EXPECT_EQ(cell(20, 20), CELL_OCCUPIED | 3);
    EXPECT_EQ(cell(4, 6), CELL_OCCUPIED | 3);
}

TEST_F(FillTest, FillsRunByRunInTheOrderOfTheRecursion) {
    // Stopped after n runs, the fill leaves exactly what the recursion
    // leaves; never stopped, the same whole region.
    for (int runs : {0, 1, 2, 3, 7, 20, 61, 150, 400, -1}) {
        make_sheet(37, 29);
        draw_maze();
        ReferenceFill reference{FILL_EMPTY, runs};
        const short expected_result = reference.fill(18, 14) ? 1 : 0;
        if (runs >= 0 && runs <= 150) {
            ASSERT_TRUE(reference.stopped) << "the maze should take more runs than " << runs;
        }
        const std::vector<std::uint8_t> expected(sheet, sheet + ASIZE);

        make_sheet(37, 29);
        draw_maze();
        stop_after = runs;
        checks = 0;
        fabort = 0;
        const short result = gfill(18, 14, FILL_EMPTY);
        EXPECT_EQ(result, expected_result) << runs;
        EXPECT_EQ(std::vector<std::uint8_t>(sheet, sheet + ASIZE), expected) << runs;
    }
}

TEST_F(FillTest, StopKeepsTheSquaresFilledSoFar) {
    stop_after = 5;
    EXPECT_EQ(gfill(0, 0, FILL_EMPTY), 0);
    EXPECT_EQ(fabort, 1);
    const std::size_t filled = occupied().size();
    EXPECT_GE(filled, static_cast<std::size_t>(AWID));  // the first run at least
    EXPECT_LT(filled, static_cast<std::size_t>(ASIZE));
    // A stopped fill stays stopped until the tool clears the flag.
    stop_after = -1;
    EXPECT_EQ(gfill(0, 39, FILL_EMPTY), 0);
    EXPECT_EQ(occupied().size(), filled);
}

TEST_F(FillTest, LargeEmptySheetIsFilledWhole) {
    make_sheet(4000, 4000);
    EXPECT_EQ(gfill(1234, 2345, FILL_EMPTY), 1);
    std::int32_t filled = 0;
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        filled += (sheet[i] & CELL_OCCUPIED) != 0;
    }
    EXPECT_EQ(filled, ASIZE);
}

TEST_F(FillTest, OneSquareWideSerpentineIsFilledWhole) {
    // Walls in every odd column, open at the top and the bottom in turn: the
    // region is one long path of runs a square wide, one call deep per square.
    make_sheet(401, 400);
    for (int x = 1; x < AWID; x += 2) {
        const int gap = (x / 2) % 2 == 0 ? ALEN - 1 : 0;
        for (int y = 0; y < ALEN; ++y) {
            if (y != gap)
                put(x, y, 2);
        }
    }
    curr_color = 5;
    EXPECT_EQ(gfill(0, 0, FILL_EMPTY), 1);
    for (int x = 0; x < AWID; x += 2) {
        for (int y = 0; y < ALEN; ++y) {
            ASSERT_EQ(cell(x, y), CELL_OCCUPIED | 5) << x << "," << y;
        }
    }
}

}  // namespace
