// The edit list's flags on the sheet: setting and clearing them over an area,
// clearing them all, and clearing rows of the scratch image.
#include "sheet/list_flags.h"

#include <algorithm>

#include "sheet/dbase.h"

void mark_listed(short x0, short y0, short x1, short y1, bool include,
                 const unsigned char* passes) {
    if (sheet == nullptr) {
        return;
    }
    const std::int32_t first_col = std::max<std::int32_t>(x0, 0);
    const std::int32_t last_col = std::min<std::int32_t>(x1, AWID - 1);
    const std::int32_t first_row = std::max<std::int32_t>(y0, 0);
    const std::int32_t last_row = std::min<std::int32_t>(y1, ALEN - 1);
    for (std::int32_t y = first_row; y <= last_row; ++y) {
        for (std::int32_t x = first_col; x <= last_col; ++x) {
            const std::int32_t index = cell_index(x, y);
            const std::uint8_t cell = sheet[index];
            if ((cell & CELL_OCCUPIED) == 0 || passes[cell & CELL_COLOUR] == 0) {
                continue;
            }
            set_cell(index, include ? static_cast<std::uint8_t>(cell | CELL_LISTED)
                                    : static_cast<std::uint8_t>(cell & ~CELL_LISTED));
        }
    }
    setgmaxmin();
}

void clear_gp() {
    if (sheet == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        set_cell(i, static_cast<std::uint8_t>(sheet[i] & ~CELL_LISTED));
    }
}

void clear_edit(std::int32_t first, std::int32_t last) {
    if (edit == nullptr) {
        return;
    }
    // The rows come from the last command; the sheet may have shrunk since.
    first = std::max<std::int32_t>(first, 0);
    last = std::min<std::int32_t>(last, ALEN - 1);
    if (first > last) {
        return;
    }
    const std::int32_t end = (last + 1) * AWID;
    for (std::int32_t i = first * AWID; i < end; ++i) {
        edit[i] &= static_cast<std::uint8_t>(~CELL_OCCUPIED);
    }
}
