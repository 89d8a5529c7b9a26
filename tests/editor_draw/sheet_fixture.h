// A small sheet kept off the screen, for tests that lay shapes down as squares.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "draw/draw.h"
#include "sheet/dbase.h"
#include "ui/status.h"

using Square = std::pair<int, int>;  // column, row
using Squares = std::set<Square>;

// Gives each test an empty 40 by 40 sheet in the program's globals and reads it back as a set of
// squares. SetUp calls make_sheet, which a test may call again to start over; shapes then write
// into sheet and occupied() collects them.
class SheetTest : public ::testing::Test {
  protected:
    void SetUp() override { make_sheet(40, 40); }
    void TearDown() override {
        // These globals outlive the test, so painting and the 100 by 200 sheet are put back.
        show_add = 1;
        AWID = 100;
        ALEN = 200;
        ASIZE = AWID * ALEN;
        init_db();
    }

    static void make_sheet(std::int32_t columns, std::int32_t rows) {
        AWID = columns;
        ALEN = rows;
        ASIZE = columns * rows;
        ASSERT_EQ(init_db(), 1);
        show_add = 0;  // store squares without painting them
        curr_color = 1;
        drawmode = DRAW_PLACE;
    }

    static Squares occupied() {
        Squares found;
        for (std::int32_t i = 0; i < ASIZE; ++i) {
            if (sheet[i] & CELL_OCCUPIED) {
                // Squares are stored row by row: at 40 columns, index 85 is column 5, row 2.
                found.insert({static_cast<int>(i % AWID), static_cast<int>(i / AWID)});
            }
        }
        return found;
    }

    static std::uint8_t cell(int x, int y) { return sheet[cell_index(x, y)]; }
    static void put(int x, int y, int colour) {
        sheet[cell_index(x, y)] = static_cast<std::uint8_t>(CELL_OCCUPIED | colour);
    }
};
