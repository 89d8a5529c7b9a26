// The mapping between world coordinates (squares, y upwards) and screen
// pixels.
#include "world/window.h"

#include <cmath>

namespace {

// Wider windows than this many squares are drawn without grid lines.
constexpr double GRID_LINE_LIMIT = 400.0;

// Truncation toward zero, held to the 16-bit range so that points far
// outside the window do not wrap around onto the screen.
short to_pixel(double value) {
    if (!(value > -32768.0)) {
        return -32768;
    }
    if (value > 32767.0) {
        return 32767;
    }
    return static_cast<short>(value);
}

// A degenerate window or viewport (no width or no height) keeps the old
// coefficients, so that no pixel maps to an infinite world point.
void compute_mapping() {
    if (Wxr == Wxl || Wyt == Wyb || Vxr == Vxl || Vyt == Vyb) {
        return;
    }
    WVxm = static_cast<double>(Vxr - Vxl) / (Wxr - Wxl);
    WVxa = Vxl - Wxl * WVxm;
    WVym = static_cast<double>(Vyt - Vyb) / (Wyt - Wyb);
    WVya = Vyb - Wyb * WVym;
}

}  // namespace

short world_pixel_x(double x) {
    return to_pixel(WVxm * x + WVxa + 0.5);
}

short world_pixel_y(double y) {
    return to_pixel(WVym * y + WVya + 0.5);
}

short rnd(double value) {
    // Kept from the original: a negative value always goes one further down,
    // so -2.0 gives -3. Values beyond the 16-bit range are clamped.
    if (value >= 32767.0)
        return 32767;
    if (value <= -32767.0)
        return -32768;
    const short whole = static_cast<short>(value);
    return value >= 0 ? whole : static_cast<short>(whole - 1);
}

void World_To_Screen(double x, double y, short* sx, short* sy) {
    *sx = world_pixel_x(x);
    *sy = world_pixel_y(y);
}

void Screen_To_World(short sx, short sy, double* x, double* y) {
    *x = (sx - WVxa) / WVxm;
    *y = (sy - WVya) / WVym;
}

void Set_Window(double xl, double xr, double yb, double yt) {
    Wxl = xl;
    Wxr = xr;
    Wyb = yb;
    Wyt = yt;
    compute_mapping();
    if (Wxr - Wxl > GRID_LINE_LIMIT) {
        gridlines = 0;
    }
    double x0, y0, x1, y1;
    Screen_To_World(0, 0, &x0, &y0);
    Screen_To_World(1, 1, &x1, &y1);
    Wxpix = std::fabs(x1 - x0) * 0.5;
    Wypix = std::fabs(y1 - y0) * 0.5;
}

void Set_Viewport(short vxl, short vxr, short vyt, short vyb) {
    Vxl = vxl;
    Vxr = vxr;
    Vyt = vyt;
    Vyb = vyb;
    compute_mapping();
}

void set_draw_window(double xl, double yb, double xr, double yt) {
    Set_Viewport(103, 636, 24, 476);
    Set_Window(xl, xr, yb, yt);
}
