// The chart the fill is measured on: an empty 2000 x 2000 sheet in its base
// view, filled from one square in colour 4, against the same squares painted
// one by one with addgridpt.
#pragma once

#include <cstdint>

#include "draw/shapes.h"
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "sheet/history.h"
#include "ui/status.h"
#include "view/drawing_area.h"

namespace fill_bench {

inline constexpr std::int32_t SHEET_SIZE = 2000;
inline constexpr short FILL_COLOUR = 4;

// A fresh empty sheet in the base view; false when it cannot be allocated.
inline bool empty_sheet() {
    history_clear();  // each fill is noted for undo from a fresh step
    AWID = SHEET_SIZE;
    ALEN = SHEET_SIZE;
    ASIZE = SHEET_SIZE * SHEET_SIZE;
    if (init_db() == 0) {
        return false;
    }
    wratio = 0.875;
    set_fwindowviewport();  // too wide for grid lines
    show_add = 1;
    _setactivepage(0);
    curr_color = FILL_COLOUR;
    return true;
}

// The fill as the tool starts it, from the middle of the sheet.
__attribute__((noinline)) inline short fill_sheet() {
    fabort = 0;
    return gfill(SHEET_SIZE / 2, SHEET_SIZE / 2, FILL_EMPTY);
}

// Every square of the sheet painted in a plain loop: the least a fill can cost.
__attribute__((noinline)) inline void paint_sheet() {
    for (std::int32_t y = 0; y < ALEN; ++y) {
        for (std::int32_t x = 0; x < AWID; ++x) {
            addgridpt(static_cast<short>(x), static_cast<short>(y), FILL_COLOUR);
        }
    }
}

inline std::int64_t squares_filled() {
    std::int64_t count = 0;
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        count += (sheet[i] & CELL_OCCUPIED) != 0;
    }
    return count;
}

}  // namespace fill_bench
