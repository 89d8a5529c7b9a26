// A default sheet of 100 x 200 squares shown in its base view, on a cleared
// software display.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/platform.h"
#include "sheet/dbase.h"
#include "view/drawing_area.h"
#include "view/graphout.h"

class DefaultSheet : public ::testing::Test {
  protected:
    void SetUp() override {
        AWID = 100;
        ALEN = 200;
        // The three size globals must agree before the sheet is allocated, and the width and ratio
        // must be set before the base view is computed from them.
        ASIZE = AWID * ALEN;
        ASSERT_EQ(init_db(), 1);
        gridlines = 1;
        show_add = 1;
        bigbackcolor = 0;
        smlbackcolor = 7;
        wratio = 0.875;
        smalltransx = smalltransy = 0;
        set_fwindowviewport();
        _setactivepage(0);
        _setvisualpage(0);
        // Write mode, fill mask and clipping left by an earlier test would alter the fill below.
        _setwritemode(_GPSET);
        _setfillmask(nullptr);
        clipoff();
        _setcolor(3);
        _rectangle(_GFILLINTERIOR, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    }

    // Pages are stored row by row; coordinates are not range-checked.
    static int pixel(int x, int y) { return display_page(0)[y * SCREEN_WIDTH + x]; }
    static std::uint8_t cell(int x, int y) { return sheet[cell_index(x, y)]; }
};
