// The small window in the lower part of the menu panel: one pixel per square
// around the centre of the drawing area, moved by dragging it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/platform.h"
#include "sheet/dbase.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/graphout.h"

namespace {

// The picture inside the well, bounds exclusive.
constexpr int SMALL_LEFT = 8, SMALL_RIGHT = 92, SMALL_TOP = 248, SMALL_BOTTOM = 471;
constexpr int SMALL_CENTRE_X = 50, SMALL_CENTRE_Y = 341;

// The square whose pixel lies at the centre of the small window.
void small_centre(std::int64_t& cx, std::int64_t& cy) {
    cx = world_whole(Wxl) + world_whole((Wxr - Wxl) * 0.5);
    cy = world_whole(Wyb) + world_whole((Wyt - Wyb) * 0.5);
}

}  // namespace

void set_small_win(short x, short y, short colour) {
    std::int64_t cx, cy;
    small_centre(cx, cy);
    const std::int64_t px = x - cx + SMALL_CENTRE_X + smalltransx;
    const std::int64_t py = cy - y + SMALL_CENTRE_Y + smalltransy;
    if (px > SMALL_LEFT && px < SMALL_RIGHT && py > SMALL_TOP && py < SMALL_BOTTOM) {
        _setcolor(colour);
        _setpixel(static_cast<short>(px), static_cast<short>(py));
    }
}

void update_small_win() {
    _setfillmask(nullptr);
    _setcolor(smlbackcolor);
    _rectangle(_GFILLINTERIOR, SMALL_LEFT, SMALL_TOP, SMALL_RIGHT, SMALL_BOTTOM);
    if (sheet == nullptr) {
        return;
    }
    // Rows are kept to the sheet before they are turned into squares, so a
    // huge window cannot overflow the product.
    auto sheet_row = [](std::int64_t row) { return std::clamp<std::int64_t>(row, 0, ALEN); };
    const std::int64_t first = sheet_row(world_whole(Wyb) - SMALL_ROW_REACH) * AWID;
    const std::int64_t last =
        std::min<std::int64_t>(ASIZE, sheet_row(world_whole(Wyt) + SMALL_ROW_REACH) * AWID);
    if (first >= last) {
        return;
    }
    // Only the rows and columns that land inside the well are visited, each
    // square on its own pixel; every row of the picture is written at once.
    std::int64_t cx, cy;
    small_centre(cx, cy);
    const std::int64_t row_low =
        std::max(first / AWID, cy + SMALL_CENTRE_Y + smalltransy - (SMALL_BOTTOM - 1));
    const std::int64_t row_high =
        std::min((last - 1) / AWID, cy + SMALL_CENTRE_Y + smalltransy - (SMALL_TOP + 1));
    const std::int64_t column_low =
        std::max<std::int64_t>(0, cx - SMALL_CENTRE_X - smalltransx + (SMALL_LEFT + 1));
    const std::int64_t column_high =
        std::min<std::int64_t>(AWID - 1, cx - SMALL_CENTRE_X - smalltransx + (SMALL_RIGHT - 1));
    if (row_low > row_high || column_low > column_high) {
        return;
    }
    const std::int64_t left = column_low - cx + SMALL_CENTRE_X + smalltransx;
    const auto count = static_cast<short>(column_high - column_low + 1);
    std::uint8_t picture[SMALL_RIGHT - SMALL_LEFT];
    short last_colour = -1;  // the colour the last square drawn leaves current
    for (std::int64_t y = row_low; y <= row_high; ++y) {
        const std::uint8_t* cells = sheet + y * AWID;
        bool any = false;
        for (std::int64_t x = column_low; x <= column_high; ++x) {
            const std::uint8_t cell = cells[x];
            const bool occupied = (cell & CELL_OCCUPIED) != 0;
            picture[x - column_low] =
                static_cast<std::uint8_t>(occupied ? cell & CELL_COLOUR : smlbackcolor & 15);
            if (occupied) {
                any = true;
                last_colour = cell & CELL_COLOUR;
            }
        }
        if (any) {
            const std::int64_t py = cy - y + SMALL_CENTRE_Y + smalltransy;
            display_put_row(static_cast<short>(left), static_cast<short>(py), count, picture);
        }
    }
    if (last_colour >= 0) {
        _setcolor(last_colour);
    }
}

void move_small_win() {
    const short start_x = mx;
    const short start_y = my;
    short end_x = mx, end_y = my;
    bool line_shown = false;
    cursoroff();
    const short colour = _getcolor();
    _setcolor(15);
    short state = 0, x = mx, y = my;
    mouse(3, &state, &x, &y);
    while (state != 0) {
        if (x != end_x || y != end_y) {
            if (line_shown) {
                tline(start_x, start_y, end_x, end_y);
            }
            end_x = x;
            end_y = y;
            tline(start_x, start_y, end_x, end_y);
            line_shown = true;
        }
        mouse(3, &state, &x, &y);
    }
    if (line_shown) {
        tline(start_x, start_y, end_x, end_y);
    }
    _setcolor(colour);
    smalltransx = static_cast<short>(smalltransx + (end_x - start_x));
    smalltransy = static_cast<short>(smalltransy + (end_y - start_y));
    update_small_win();
    cursoron();
}

void reset_small_win() {
    smalltransx = 0;
    smalltransy = 0;
    update_small_win();
}
