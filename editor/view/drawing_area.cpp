// The clip rectangle of the drawing area, the panel origins, and the base and
// full views of the sheet.
#include "view/drawing_area.h"

#include <algorithm>

#include "platform/platform.h"
#include "sheet/dbase.h"
#include "view/screen.h"

// Limits painting to the part of the window the sheet covers, and sets the mapping windows and
// panel origins that drawing works from. The clip is global state, so painters bracket their work
// with clipon and clipoff, which restores the whole screen. The full view takes the extent of the
// occupied squares from MaxMinDrawing, fits a window of the current shape around it and repaints.
void clipon() {
    short window_left, window_bottom, window_right, window_top;
    World_To_Screen(Wxl, Wyb, &window_left, &window_bottom);
    World_To_Screen(Wxr, Wyt, &window_right, &window_top);
    short sheet_left, sheet_bottom, sheet_right, sheet_top;
    World_To_Screen(0.0, 0.0, &sheet_left, &sheet_bottom);
    World_To_Screen(AWID, ALEN, &sheet_right, &sheet_top);

    // Each edge of the sheet that falls inside the window narrows the clip.
    const auto inside = [](short edge, short low, short high) { return low < edge && edge < high; };
    const short left = inside(sheet_left, window_left, window_right) ? sheet_left : window_left;
    const short right = inside(sheet_right, window_left, window_right) ? sheet_right : window_right;
    // Screen rows grow downwards, so the window's top is the low end of this range.
    const short bottom =
        inside(sheet_bottom, window_top, window_bottom) ? sheet_bottom : window_bottom;
    const short top = inside(sheet_top, window_top, window_bottom) ? sheet_top : window_top;
    // However the viewport was set (a tablet calibration), squares are never
    // drawn outside the drawing area.
    _setcliprgn(std::max<short>(left, 103), std::max<short>(top, 24), std::min<short>(right, 636),
                std::min<short>(bottom, 476));
}

void clipoff() {
    _setcliprgn(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
}

void setmwindow() {
    vpx = 0;
    vpy = 21;
}

void setswindow() {
    vpx = 0;
    vpy = 0;
}

void setgwindow() {
    vpx = 101;
    vpy = 21;
}

short set_fwindowviewport() {
    // With AWID 200 the margins are 25 a side: x runs from -25 to 225, and the height is 250 *
    // wratio.
    const std::int32_t m8 = AWID / 8;
    const std::int32_t m4 = AWID / 4;
    set_draw_window(-m8, -1.0, static_cast<double>(AWID) + m8,
                    static_cast<double>(AWID + m4) * wratio - 1.0);
    return 1;
}

short full() {
    short xmin, ymin, xmax, ymax;
    MaxMinDrawing(&xmin, &ymin, &xmax, &ymax);
    if (xmin == xmax && ymin == ymax) {
        return 0;
    }
    double xl = xmin - 2.0, xr = xmax + 2.0, yb = ymin - 2.0, yt = ymax + 2.0;
    const double w = xr - xl;
    const double h = yt - yb;
    const double r = (Wxr - Wxl) / (Wyt - Wyb);
    // Only one side grows, so no occupied square is cut off. For columns 10 to 29 and rows 0 to 9,
    // w is 23 and h is 13; with r = 2, h * r is 26, so xr moves from 31 to 34.
    if (h * r < w) {
        yt = yb + w / r;
    } else {
        xr = xl + h * r;
    }
    // A window wider than the sheet is centred on it.
    const double d = (xr - xl - AWID) * 0.5;
    // Both edges move but the width stays, which keeps the shape: -2 to 118 on 100 columns becomes
    // -10 to 110.
    if (d > 0) {
        xl = -d;
        xr = AWID + d;
    }
    Set_Window(xl, xr, yb, yt);
    redisplay();
    return 1;
}

void MaxMinDrawing(short* xmin, short* ymin, short* xmax, short* ymax) {
    *xmin = *xmax = 0;
    *ymin = *ymax = static_cast<short>(ALEN);
    if (sheet == nullptr) {
        return;
    }
    bool first = true;
    for (std::int32_t index = 0; index < ASIZE; ++index) {
        if ((sheet[index] & CELL_OCCUPIED) == 0) {
            continue;
        }
        // Squares are stored row by row, so with AWID 100 index 250 is column 50, row 2. Rows
        // therefore never decrease during the scan: the first occupied square fixes ymin and the
        // latest one is ymax, while columns need comparing.
        const short x = static_cast<short>(index % AWID);
        const short y = static_cast<short>(index / AWID);
        if (first) {
            *xmin = *xmax = x;
            *ymin = *ymax = y;
            first = false;
            continue;
        }
        *ymax = y;
        *xmin = std::min(*xmin, x);
        *xmax = std::max(*xmax, x);
    }
}
