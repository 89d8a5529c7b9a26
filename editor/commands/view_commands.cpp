// The commands that change which part of the sheet the drawing area shows:
// aspect ratio, zoom, pan and scale factor (the base view and the full view
// are the view's own, view/drawing_area.h).
#include "commands/view_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "sheet/dbase.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/pick.h"
#include "view/screen.h"
#include "view/transform.h"

namespace {

constexpr double BASE_HEIGHT_FACTOR = 0.875;  // wratio of square screen squares

// Copies the number just typed into a scale text, cut to its 9 characters.
void keep_scale_text(char* scale) {
    std::snprintf(scale, SCALE_TEXT_SIZE, "%s", num_str);
}

// Widens a rectangle to the shape (width / height) of the current window,
// growing it to the right or upwards only.
void ratiobox(double xl, double& xr, double yb, double& yt) {
    const double dx = std::fabs(xr - xl);
    const double dy = std::fabs(yt - yb);
    // The window's own shape is the yardstick, so the zoomed area keeps the squares' proportions
    // on the screen. In a window 40 wide and 20 high r is 2: an area 12 by 12 is widened to 24 by
    // 12, and one 30 by 10 is heightened to 30 by 15.
    const double r = (Wxr - Wxl) / (Wyt - Wyb);
    if (dx < 1e-6 || dy < 1e-6) {
        return;
    }
    if (dy * r > dx) {
        xr = xl + dy * r;
    } else {
        yt = yb + dx / r;
    }
}

}  // namespace

short set_aspect_ratio() {
    double horizontal = 0.0;
    double vertical = 0.0;
    const std::string horizontal_prompt = std::string("Horizontal scale [") + hscale + "]";
    if (getnumber(&horizontal, horizontal_prompt.c_str()) == 0) {
        return 0;
    }
    // Stored before the next prompt, because num_str holds only the number typed last.
    keep_scale_text(hscale);
    const std::string vertical_prompt = std::string("Vertical scale [") + vscale + "]";
    if (getnumber(&vertical, vertical_prompt.c_str()) == 0) {
        return 0;
    }
    keep_scale_text(vscale);
    xratio = horizontal;
    yratio = vertical;
    // A zero or negative scale falls back to square squares, which also keeps a zero vertical
    // scale out of the division. Scales 7 and 14 give 0.5 * 0.875 = 0.4375.
    if (xratio > 0 && yratio > 0) {
        wratio = xratio / yratio * BASE_HEIGHT_FACTOR;
    } else {
        wratio = BASE_HEIGHT_FACTOR;
    }
    set_fwindowviewport();
    redisplay();
    return 1;
}

short zoom() {
    double x1, y1, x2, y2;
    message("Pick upper left corner of zoom area");
    if (pickcoord(&x1, &y1, ulcursor.data(), -0.5) == 0) {
        clear_mes();
        return 0;
    }
    clear_mes();
    message("Pick lower right corner of zoom area");
    if (pickcoord(&x2, &y2, lrcursor.data(), 0.5) == 0) {
        clear_mes();
        return 0;
    }
    clear_mes();
    // Either diagonal will do, since the picks are sorted here. The margin of one makes the area
    // at least 2 by 2 even when both picks coincide, so ratiobox never meets an empty side; picks
    // at 10.5 and 20.5 give 9 to 21.
    const double xl = std::trunc(std::fmin(x1, x2)) - 1;
    double xr = std::trunc(std::fmax(x1, x2)) + 1;
    const double yb = std::trunc(std::fmin(y1, y2)) - 1;
    double yt = std::trunc(std::fmax(y1, y2)) + 1;
    ratiobox(xl, xr, yb, yt);
    set_draw_window(xl, yb, xr, yt);
    redisplay();
    return 1;
}

short pan(const RubberBand& line) {
    double xs[2], ys[2];
    message("Pick the reference point");
    if (pickcoord(&xs[0], &ys[0], pkcursor.data(), 0.0) == 0) {
        clear_mes();
        return 0;
    }
    clear_mes();
    // The second point starts on the reference, so the rubber band begins with no length.
    xs[1] = xs[0];
    ys[1] = ys[0];
    message("Pick the new location for reference");
    if (pickdcoord(xs, ys, pkcursor.data(), line, 1) == 0) {
        clear_mes();
        return 0;
    }
    clear_mes();
    const double dx = xs[1] - xs[0];
    const double dy = ys[1] - ys[0];
    // Opposite edges take the same offset, so the window moves without changing its size or scale.
    Set_Window(Wxl + dx, Wxr + dx, Wyb + dy, Wyt + dy);
    redisplay();
    return 1;
}

short scroll_window(int across, int up) {
    if (across == 0 && up == 0) {
        return 0;
    }
    const double dx = (Wxr - Wxl) / 8 * across;
    const double dy = (Wyt - Wyb) / 8 * up;
    Set_Window(Wxl + dx, Wxr + dx, Wyb + dy, Wyt + dy);
    redisplay();
    return 1;
}

short zoom_window_about(int notches, double x, double y) {
    constexpr double NOTCH_FACTOR = 1.25;
    constexpr double NARROWEST = 2;      // squares across
    constexpr double WIDEST_SHEETS = 32;  // the sheet's larger side, times
    // Two notches in give 1 / 1.5625 = 0.64 of the width, two out 1.5625 times it.
    const double f = std::pow(NOTCH_FACTOR, -notches);  // the window's new size, relative
    const double width = (Wxr - Wxl) * f;
    const double widest = WIDEST_SHEETS * std::max({AWID, ALEN, std::int32_t{1}});
    // Written as a negated range so that a width that is not a number is refused too.
    if (notches == 0 || !(width >= NARROWEST && width <= widest)) {
        return 0;
    }
    // Each edge's distance from (x, y) shrinks or grows by f, which holds that point still. With
    // edges 0 and 100, x = 25 and f = 0.8 they become 5 and 85, and 25 is still a quarter of the
    // way across.
    Set_Window(x + (Wxl - x) * f, x + (Wxr - x) * f, y + (Wyb - y) * f, y + (Wyt - y) * f);
    redisplay();
    return 1;
}

short factorwindow() {
    double n = 0.0;
    if (getnumber(&n, "Scale Factor") == 0) {
        return 0;
    }
    // The window scales inversely to the typed number: 2 halves it and so enlarges the drawing.
    // Only numbers between 0.1 and 100 pass the test below; 0 gives infinity and is refused with
    // the negatives.
    const double f = 1.0 / n;
    if (!(f > 0.01 && f < 10.0)) {
        return 0;
    }
    const double cx = (Wxl + Wxr) / 2;
    const double cy = (Wyb + Wyt) / 2;
    // The centre is moved to the origin, scaled about and moved back; scaling alone would also
    // shift the window. Edges 0 and 80 with f = 0.5 become 20 and 60.
    tinit();
    ttrans(-cx, -cy, 1);
    tscale(f, f, 0);
    ttrans(cx, cy, 0);
    double xl, yb, xr, yt;
    tform(Wxl, Wyb, &xl, &yb);
    tform(Wxr, Wyt, &xr, &yt);
    Set_Window(xl, xr, yb, yt);
    redisplay();
    return 1;
}
