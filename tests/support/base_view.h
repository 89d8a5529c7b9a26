// Where a square of the default sheet (100 x 200) lies on the screen in the
// base view, for scenario tests that click squares. Uses the editor's own
// mapping, so the tests that include it link the editor's code.
#pragma once

#include <string>

#include "sheet/dbase.h"
#include "view/drawing_area.h"

namespace morva_test {

// The pixel of the lower-left corner of the square: the pointer there snaps
// to that square.
inline std::string base_view_pixel(int column, int row) {
    AWID = 100;
    ALEN = 200;
    ASIZE = AWID * ALEN;
    wratio = 0.875;
    set_fwindowviewport();
    short x, y;
    World_To_Screen(column, row, &x, &y);
    return std::to_string(x) + " " + std::to_string(y);
}

}  // namespace morva_test
