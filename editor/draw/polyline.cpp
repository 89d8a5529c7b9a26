// Polylines of world points: a quick XOR preview on the screen, or a chain of
// whole squares placed on the sheet or erased on the screen.
#include <cstdlib>

#include "draw/draw.h"
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "view/drawing_area.h"
#include "view/graphout.h"

namespace {

constexpr short PREVIEW_COLOUR = 15;  // XOR with 15 inverts what lies under the line

short preview(const double* xs, const double* ys, short n) {
    const short colour = _getcolor();
    _setcolor(PREVIEW_COLOUR);
    short last_x, last_y;
    World_To_Screen(xs[0], ys[0], &last_x, &last_y);
    for (short i = 1; i < n; ++i) {
        short x, y;
        World_To_Screen(xs[i], ys[i], &x, &y);
        // Vertices within a pixel of the last one drawn are skipped.
        if (std::abs(x - last_x) > 1 || std::abs(y - last_y) > 1) {
            tline(last_x, last_y, x, y);
            last_x = x;
            last_y = y;
        }
    }
    _setcolor(colour);
    return n;
}

}  // namespace

void dpoint(short x, short y) {
    if (drawmode == DRAW_PLACE) {
        addgridpt(x, y, curr_color);
    } else if (drawmode == DRAW_ERASE) {
        erase_node(x, y);
    }
}

void pMove_Abs(short x, short y) {
    lx = x;
    ly = y;
}

void pLine_Abs(short x2, short y2) {
    step_line(lx, ly, x2, y2, dpoint);
    lx = x2;
    ly = y2;
}

short Polyline_Abs(const double* xs, const double* ys, short n) {
    if (n < 2) {
        return 0;
    }
    if (drawmode == DRAW_PREVIEW) {
        return preview(xs, ys, n);
    }
    cursoroff();
    pMove_Abs(rnd(xs[0]), rnd(ys[0]));
    for (short i = 1; i < n; ++i) {
        pLine_Abs(rnd(xs[i]), rnd(ys[i]));
    }
    cursoron();
    return n;
}
