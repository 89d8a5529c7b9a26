// The clip rectangle of the drawing area and the panel origins.
#include "view/drawing_area.h"

#include <algorithm>

#include "platform/platform.h"
#include "sheet/dbase.h"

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
