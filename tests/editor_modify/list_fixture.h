// A small sheet of 40 x 20 squares in its base view, with helpers to lay
// down squares and to read back every occupied square with its flags.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "colour/color.h"
#include "commands/editlist.h"
#include "modify/modify.h"
#include "sheet/dbase.h"
#include "ui/io.h"
#include "view/drawing_area.h"
#include "view/transform.h"

// One occupied square as the sheet holds it.
struct Square {
    int x;
    int y;
    int colour;
    bool listed;
    bool operator==(const Square&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Square& s) {
    return out << "(" << s.x << ", " << s.y << ") colour " << s.colour
               << (s.listed ? " listed" : "");
}

class SmallSheet : public ::testing::Test {
  protected:
    static constexpr int WIDTH = 40;
    static constexpr int LENGTH = 20;

    void SetUp() override {
        AWID = WIDTH;
        ALEN = LENGTH;
        ASIZE = AWID * ALEN;
        release_db();
        ASSERT_EQ(init_db(), 1);
        for (auto& on : pcolors) {
            on = 1;
        }
        mes_on = 1;
        set_fwindowviewport();
        tinit();
        ClearCurrVars();
        minedit = maxedit = 0;
        reset_edit_box();
    }

    static void put(const std::vector<Square>& squares) {
        for (const Square& s : squares) {
            sheet[cell_index(s.x, s.y)] = static_cast<std::uint8_t>(
                CELL_OCCUPIED | (s.listed ? CELL_LISTED : 0) | (s.colour & CELL_COLOUR));
        }
    }

    // Every occupied square in index order.
    static std::vector<Square> occupied() {
        std::vector<Square> squares;
        for (std::int32_t i = 0; i < ASIZE; ++i) {
            if (sheet[i] & CELL_OCCUPIED) {
                squares.push_back(
                    {i % AWID, i / AWID, sheet[i] & CELL_COLOUR, (sheet[i] & CELL_LISTED) != 0});
            }
        }
        return squares;
    }

    static int scratch_count() {
        int count = 0;
        for (std::int32_t i = 0; i < ASIZE; ++i) {
            count += (edit[i] & CELL_OCCUPIED) != 0;
        }
        return count;
    }
};
