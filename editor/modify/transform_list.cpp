// The square-by-square work of the edit commands: transforming the listed
// squares into the scratch image, repainting the screen under it and
// writing it back into the sheet.
#include <algorithm>

#include "modify/modify.h"
#include "sheet/dbase.h"
#include "sheet/list_flags.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/transform.h"

namespace {

constexpr short HIGHLIGHT_COLOUR = 7;

bool listed(std::uint8_t cell) {
    return (cell & (CELL_LISTED | CELL_OCCUPIED)) == (CELL_LISTED | CELL_OCCUPIED);
}

void widen_box(std::int32_t column, std::int32_t row) {
    minedit = std::min(minedit, row);
    maxedit = std::max(maxedit, row);
    minedx = std::min(minedx, column);
    maxedx = std::max(maxedx, column);
}

// The row lies between the whole parts of the window's bottom and top
// (fillgridptc itself leaves out squares not wholly in the window).
bool row_on_show(std::int32_t row) {
    return row >= 0 && row >= world_whole(Wyb) && row <= world_whole(Wyt);
}

// The whole part of a transformed coordinate + 0.5, truncated towards zero,
// when it names a square of 0..limit - 1 (so -1.5 < value < -0.5 gives 0).
bool target(double value, std::int32_t limit, std::int32_t* square) {
    const double shifted = value + 0.5;
    if (!(shifted > -1.0 && shifted < static_cast<double>(limit))) {
        return false;  // off the sheet (or not a number)
    }
    *square = static_cast<std::int32_t>(shifted);
    return true;
}

// Calls visit(index, column, row) for every scratch cell of the box's rows
// that holds a transformed square.
template <typename Visit>
void each_edit_square(Visit visit) {
    if (edit == nullptr || sheet == nullptr) {
        return;
    }
    const std::int32_t first = std::max<std::int32_t>(minedit, 0);
    const std::int32_t last = std::min<std::int32_t>(maxedit, ALEN - 1);
    for (std::int32_t i = first * AWID; i < (last + 1) * AWID; ++i) {
        if (edit[i] & CELL_OCCUPIED) {
            visit(i, i % AWID, i / AWID);
        }
    }
}

}  // namespace

void ClearCurrVars() {
    currtransx = 0;
    currtransy = 0;
    currrot = 0;
    currscalex = 1;
    currscaley = 1;
}

void reset_edit_box() {
    minedit = ALEN - 1;
    maxedit = 0;
    minedx = AWID - 1;
    maxedx = 0;
}

std::int32_t transform_list(bool highlight) {
    if (edit == nullptr || sheet == nullptr) {
        return 0;
    }
    std::int32_t landed = 0;
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        if (!listed(sheet[i])) {
            continue;
        }
        const std::int32_t column = i % AWID;
        const std::int32_t row = i / AWID;
        widen_box(column, row);
        double tx = 0;
        double ty = 0;
        tform(column, row, &tx, &ty);
        std::int32_t new_column = 0;
        std::int32_t new_row = 0;
        if (!target(tx, AWID, &new_column) || !target(ty, ALEN, &new_row)) {
            continue;  // fell off the sheet: dropped
        }
        widen_box(new_column, new_row);
        std::uint8_t& scratch = edit[cell_index(new_column, new_row)];
        scratch = static_cast<std::uint8_t>((scratch & ~CELL_COLOUR) | CELL_OCCUPIED |
                                            (sheet[i] & CELL_COLOUR));
        ++landed;
        if (highlight && row_on_show(new_row)) {
            fillgridptc(static_cast<short>(new_column), static_cast<short>(new_row),
                        HIGHLIGHT_COLOUR);
        }
    }
    return landed;
}

void transform_copies(short multi, short count, bool highlight) {
    // A copy that lands nothing on the sheet ends the copies: each square's
    // copies on the sheet are a run from the source on, so every later copy
    // lies off it too. A displacement of nothing gives the same copy again.
    for (short j = 0; multi != 0 ? j < count : j == 0; ++j) {
        const std::int32_t landed = transform_list(highlight);
        ttrans(currtransx, currtransy, 1);
        if (landed == 0 || (currtransx == 0 && currtransy == 0)) {
            break;
        }
    }
}

void restore_edit_screen() {
    each_edit_square([](std::int32_t i, std::int32_t column, std::int32_t row) {
        if (!row_on_show(row)) {
            return;
        }
        const short x = static_cast<short>(column);
        const short y = static_cast<short>(row);
        if (sheet[i] & CELL_OCCUPIED) {
            fillgridptc(x, y, static_cast<short>(sheet[i] & CELL_COLOUR));
        } else {
            erase_node(x, y);  // background and, with grid lines on, the outline
        }
    });
}

void apply_edit(short copy_mode, bool paint) {
    each_edit_square([&](std::int32_t i, std::int32_t column, std::int32_t row) {
        std::uint8_t cell = sheet[i];
        if (copy_mode == 0) {
            cell |= CELL_LISTED;
        }
        set_cell(i, static_cast<std::uint8_t>((cell & ~CELL_COLOUR) | CELL_OCCUPIED |
                                              (edit[i] & CELL_COLOUR)));
        if (paint) {
            const short colour = static_cast<short>(edit[i] & CELL_COLOUR);
            fillgridptc(static_cast<short>(column), static_cast<short>(row), colour);
            set_small_win(static_cast<short>(column), static_cast<short>(row), colour);
        }
    });
}

void recolour_edit(short colour, bool paint) {
    const auto field = static_cast<std::uint8_t>(colour & CELL_COLOUR);
    each_edit_square([&](std::int32_t i, std::int32_t column, std::int32_t row) {
        set_cell(i, static_cast<std::uint8_t>((sheet[i] & ~CELL_COLOUR) | CELL_OCCUPIED | field));
        if (paint) {
            fillgridptc(static_cast<short>(column), static_cast<short>(row), field);
            set_small_win(static_cast<short>(column), static_cast<short>(row), field);
        }
    });
}
