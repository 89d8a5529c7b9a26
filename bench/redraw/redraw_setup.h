// The charts the redraw is measured on, all fully occupied: a sheet seen one
// pixel per square, the default sheet in its base view, and a 4000 x 4000
// sheet (a converted photograph) in its base view and in its full view.
#pragma once

#include <cstdint>

#include "morva.h"
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "view/drawing_area.h"
#include "view/graphout.h"

namespace redraw_bench {

// The drawing area is 534 x 453 pixels; a sheet that fills it at one pixel a
// square.
inline constexpr std::int32_t PIXEL_SHEET_WIDTH = 533;
inline constexpr std::int32_t PIXEL_SHEET_ROWS = 452;

inline void fill_sheet() {
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        sheet[i] = static_cast<std::uint8_t>(CELL_OCCUPIED | (i % 16));
    }
}

inline bool allocate(std::int32_t columns, std::int32_t rows) {
    AWID = columns;
    ALEN = rows;
    ASIZE = columns * rows;
    if (init_db() == 0) {
        return false;
    }
    fill_sheet();
    _setactivepage(0);
    return true;
}

// One pixel per square: 533 squares across 533 pixels, 452 rows over 452.
inline bool one_pixel_per_square() {
    if (!allocate(PIXEL_SHEET_WIDTH, PIXEL_SHEET_ROWS)) {
        return false;
    }
    set_draw_window(0, 0, PIXEL_SHEET_WIDTH, PIXEL_SHEET_ROWS);
    return true;
}

// The sheet of a fresh start, 100 x 200, in the base view with grid lines.
inline bool default_view() {
    if (!allocate(100, 200)) {
        return false;
    }
    wratio = 0.875;
    set_fwindowviewport();
    gridlines = 1;
    return true;
}

// The default sheet zoomed in to `pixels` pixels a square, with grid lines.
inline bool zoomed_view(int pixels) {
    if (!default_view()) {
        return false;
    }
    set_draw_window(10, 10, 10 + 533.0 / pixels, 10 + 452.0 / pixels);
    gridlines = 1;
    return true;
}

// A 4000 x 4000 sheet, about nine squares to a pixel each way.
inline constexpr std::int32_t LARGE_SHEET = 4000;

inline bool large_base_view() {
    if (!allocate(LARGE_SHEET, LARGE_SHEET)) {
        return false;
    }
    wratio = 0.875;
    set_fwindowviewport();  // wider than 400 squares: no grid lines
    return true;
}

// The full view of the same sheet: the whole drawing, two squares around it.
inline bool large_full_view() {
    if (!large_base_view()) {
        return false;
    }
    full();
    return true;
}

// The 4000 x 4000 sheet in its base view with only `per_mille` squares in a
// thousand occupied, at random.
inline bool sparse_base_view(int per_mille) {
    if (!large_base_view()) {
        return false;
    }
    std::uint32_t state = 12345;
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        state = state * 1664525u + 1013904223u;
        sheet[i] = (state >> 8) % 1000 < static_cast<std::uint32_t>(per_mille)
                       ? static_cast<std::uint8_t>(CELL_OCCUPIED | (i % 16))
                       : 0;
    }
    return true;
}

// The squares a redraw paints: occupied and wholly inside the window.
inline std::int64_t squares_drawn() {
    std::int64_t count = 0;
    for (std::int32_t y = 0; y < ALEN; ++y) {
        for (std::int32_t x = 0; x < AWID; ++x) {
            const bool inside = Wxl <= x && Wxr - x >= 1 && Wyb <= y && Wyt - y >= 1;
            count += inside && (sheet[cell_index(x, y)] & CELL_OCCUPIED) != 0;
        }
    }
    return count;
}

}  // namespace redraw_bench
