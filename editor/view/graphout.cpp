// Drawing in world units, the squares of the sheet, the chart redraw, the
// XOR rubber line and the framed boxes of every panel and dialogue.
#include "view/graphout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/platform.h"
#include "sheet/dbase.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/pick.h"

namespace {

constexpr short BACKGROUND_COLOUR = 9;  // the screen around the sheet
constexpr short GRID_COLOUR = 8;

struct PixelRectangle {
    short left, top, right, bottom;
};

// Pixels of a world rectangle, ordered for the graphics library.
PixelRectangle to_pixels(double x1, double y1, double x2, double y2) {
    short sx1, sy1, sx2, sy2;
    World_To_Screen(x1, y1, &sx1, &sy1);
    World_To_Screen(x2, y2, &sx2, &sy2);
    return {std::min(sx1, sx2), std::min(sy1, sy2), std::max(sx1, sx2), std::max(sy1, sy2)};
}

bool wholly_in_window(short x, short y) {
    return Wxl <= x && Wxr - x >= 1 && Wyb <= y && Wyt - y >= 1;
}

void fill_square(short x, short y) {
    FillRect(x, y, x + 1 - Wxpix, y + 1 - Wypix);
}

// Lines between pixels, leaving out a plain line that is the last one
// again: drawing it once more would change nothing.
class LinePen {
  public:
    void line(short x1, short y1, short x2, short y2) {
        const std::array<short, 4> ends = {x1, y1, x2, y2};
        if (plain_ && drawn_ && ends == last_) {
            return;
        }
        _moveto(x1, y1);
        _lineto(x2, y2);
        last_ = ends;
        drawn_ = true;
    }

  private:
    bool plain_ = display_write_mode() == _GPSET;
    bool drawn_ = false;
    std::array<short, 4> last_ = {};
};

// The grid lines of the sheet in the current colour. Where many lines fall
// on the same pixels (squares narrower than a pixel) they are drawn once.
void grid_lines(double gx, double gy, double xl, double xr, double yb, double yt) {
    LinePen vertical;
    const short bottom = world_pixel_y(yb), top = world_pixel_y(yt);
    for (double x = gx; x <= xr; x += 1.0) {
        const short sx = world_pixel_x(x);
        vertical.line(sx, bottom, sx, top);
    }
    LinePen horizontal;
    const short left = world_pixel_x(xl), right = world_pixel_x(xr);
    for (double y = gy; y <= yt; y += 1.0) {
        const short sy = world_pixel_y(y);
        horizontal.line(left, sy, right, sy);
    }
}

}  // namespace

void Move_Abs(double x, double y) {
    short sx, sy;
    World_To_Screen(x, y, &sx, &sy);
    _moveto(sx, sy);
}

void Line_Abs(double x, double y) {
    short sx, sy;
    World_To_Screen(x, y, &sx, &sy);
    _lineto(sx, sy);
}

void Rect(double x1, double y1, double x2, double y2) {
    const PixelRectangle r = to_pixels(x1, y1, x2, y2);
    _rectangle(_GBORDER, r.left, r.top, r.right, r.bottom);
}

void FillRect(double x1, double y1, double x2, double y2) {
    cursoroff();
    const PixelRectangle r = to_pixels(x1, y1, x2, y2);
    _rectangle(_GFILLINTERIOR, r.left, r.top, r.right, r.bottom);
    // A plain solid fill has already set every pixel of the outline.
    if (display_fill_masked() || display_write_mode() != _GPSET) {
        _rectangle(_GBORDER, r.left, r.top, r.right, r.bottom);
    }
}

void fillgridptc(short x, short y, short colour) {
    if (!wholly_in_window(x, y)) {
        return;
    }
    _setcolor(colour);
    fill_square(x, y);
}

short erase_node(short x, short y) {
    if (x < 0 || x >= AWID || !wholly_in_window(x, y)) {
        return 0;
    }
    _setcolor(bigbackcolor);
    fill_square(x, y);
    if (gridlines != 0) {
        _setcolor(GRID_COLOUR);
        Rect(x, y, x + 1, y + 1);
    }
    return 0;
}

short update_draw() {
    // The visible part of the sheet, widened to whole squares.
    double xl = Wxl, yb = Wyb, xr = Wxr, yt = Wyt;
    snap(&xl, &yb);
    snap(&xr, &yt);
    xl -= 0.5;
    xr += 0.5;
    yb -= 0.5;
    yt += 0.5;
    const double gx = std::trunc(xl);
    const double gy = std::trunc(yb);

    _setfillmask(nullptr);
    _setcolor(BACKGROUND_COLOUR);
    FillRect(Wxl, Wyb, Wxr, Wyt);

    // The sheet itself; nothing of it when the window lies beside the sheet.
    const double left = Wxl >= 0 ? Wxl : xl;
    const double right = Wxr <= AWID ? Wxr : xr;
    clipon();
    if (left < right && yb < yt && Wxr > 0 && Wxl < AWID && Wyt > 0 && Wyb < ALEN) {
        _setcolor(bigbackcolor);
        FillRect(left, yb, right, yt);

        if (gridlines != 0) {
            _setcolor(GRID_COLOUR);
            grid_lines(gx, gy, xl, xr, yb, yt);
        }

        // Only the rows of the window are visited.
        if (sheet != nullptr) {
            const std::int64_t first =
                static_cast<std::int64_t>(std::trunc(static_cast<double>(AWID) * yb));
            const std::int64_t last = std::min<std::int64_t>(
                static_cast<std::int64_t>(std::trunc(static_cast<double>(AWID) * (yt + 1))), ASIZE);
            fill_squares(first, last - 1, CELL_OCCUPIED, -1);
        }
    }
    clipoff();
    return 1;
}

short tline(short x1, short y1, short x2, short y2) {
    _setwritemode(_GXOR);
    _moveto(x1, y1);
    _lineto(x2, y2);
    _setwritemode(_GPSET);
    return 1;
}
