// Picking places on the sheet: pointer reads in world units, locking a point
// to the centre of a square, the column and row read-out, and the two pick
// loops, the second with a rubber-band preview of the shape being drawn.
#include "view/pick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "sheet/dbase.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"

namespace {

// Only these two limits of the drawing area are tested: the pointer cannot go
// further right or down than the drawing area.
bool over_chart() {
    return mx > 102 && my > 26;
}

void wait_for_release() {
    double x, y;
    short state;
    while (get_coords(&x, &y, &state) != 0) {
    }
}

void handle_waiting_key() {
    if (bioskey(_KEYBRD_READY) != 0) {
        processkey(0);
    }
}

// Hides the pointer, switches its image, shows it again.
void install_image(const unsigned char* image) {
    cursoroff();
    cursor = image;
    cursoron();
}

short whole(double value) {
    return static_cast<short>(std::trunc(value));
}

// The preview is drawn in XOR, so drawing it again takes it off the screen.
void draw_preview(const RubberBand& band, double* xs, double* ys) {
    clipon();
    band.preview(band.shape, xs, ys);
    clipoff();
}

}  // namespace

short get_coords(double* x, double* y, short* state) {
    short b = 0, sx = mx, sy = my;
    mouse(3, &b, &sx, &sy);
    mx = sx;
    my = sy;
    buttons = b;
    Screen_To_World(mx, my, x, y);
    *state = b;
    return b;
}

void snap(double* x, double* y) {
    if (*y < Wyb) {
        *y = Wyb;
    }
    if (*y > Wyt) {
        *y = Wyt - 1;
    }
    if (*x < Wxl) {
        *x = Wxl;
    }
    if (*x > Wxr) {
        *x = Wxr - 1;
    }
    *x = std::trunc(*x + 0.5) + 0.5;
    *y = std::trunc(*y + 0.5) + 0.5;
    if (*x < 0.5) {
        *x = 0.5;
    }
    if (AWID - *x < 0.5) {
        *x = AWID - 0.5;
    }
    if (*y < 0.5) {
        *y = 0.5;
    }
    if (ALEN - *y < 0.5) {
        *y = ALEN - 0.5;
    }
}

// Writes a number of the read-out into its box. A number wider than the box
// (sheets of more than 9999 columns or rows) is cleared and clipped up to the
// edge it may use, so it neither leaves stale digits nor covers its neighbours.
static void show_number(short x, short right_edge, short limit, long value) {
    char number[16];
    std::snprintf(number, sizeof number, "%ld", value);
    const short width = static_cast<short>(8 * std::strlen(number));
    const short right = std::min<short>(limit, std::max<short>(right_edge, x + width - 1));
    _setcolor(1);  // the status bar beside the box, where a wider number may have been
    _rectangle(_GFILLINTERIOR, static_cast<short>(right_edge + 1), 6, limit, 14);
    _setcolor(9);
    _rectangle(_GFILLINTERIOR, x, 6, right, 14);
    _setcolor(7);
    if (right > right_edge) {
        _setcliprgn(x, 6, right, 14);
        text(x, 7, number);
        clipoff();
    } else {
        text(x, 7, number);
    }
}

void show_coords(short column, short row) {
    const long shown_column = col_direction != 0 ? column + 1L : AWID - static_cast<long>(column);
    const long shown_row = row + 1L;
    _setfillmask(nullptr);
    show_number(597, 631, 634, shown_column);  // up to the status bar's bevel
    show_number(528, 562, 565, shown_row);     // up to "COL:"
}

short pickcoord(double* x, double* y, const unsigned char* image, double offset) {
    const unsigned char* previous = cursor;
    install_image(image);
    handle_waiting_key();
    wait_for_release();
    for (;;) {
        handle_waiting_key();
        double wx, wy;
        short state;
        get_coords(&wx, &wy, &state);
        if (state == 2 || state == 3) {
            cursoroff();
            cursor = previous;
            cursoron();
            return 0;
        }
        if (state == 0 && over_chart()) {
            snap(&wx, &wy);
            wx += offset;
            wy += offset;
            World_To_Screen(wx, wy, &mx, &my);
            if (mx != xo || my != yo) {
                movecursor();
                show_coords(whole(wx - offset), whole(wy - offset));
            }
        } else if (state == 1 && over_chart()) {
            snap(&wx, &wy);
            World_To_Screen(wx, wy, &mx, &my);
            movecursor();
            show_coords(whole(wx), whole(wy));
            wait_for_release();
            *x = wx;
            *y = wy;
            cursoroff();
            cursor = previous;
            return 1;  // the pointer stays hidden; the caller shows it
        }
    }
}

short pickdcoord(double* xs, double* ys, const unsigned char* image, const RubberBand& band,
                 short index) {
    int changes = 0;
    double wx, wy;
    short state;
    get_coords(&wx, &wy, &state);
    snap(&wx, &wy);
    World_To_Screen(wx, wy, &mx, &my);
    if (c_off == 0) {
        movecursor();
    }
    const unsigned char* previous = cursor;
    install_image(image);
    for (;;) {
        handle_waiting_key();
        get_coords(&wx, &wy, &state);
        if (state == 0 && over_chart()) {
            snap(&wx, &wy);
            World_To_Screen(wx, wy, &mx, &my);
            if (mx == xo && my == yo) {
                continue;
            }
            // The pointer has moved to another square: take the old preview
            // off, store the point, draw the new preview.
            cursoroff();
            if (changes > 1) {
                draw_preview(band, xs, ys);
            }
            cursoron();
            movecursor();
            band.follow(xs, ys, index, wx, wy);
            cursoroff();
            if (changes != 0) {
                draw_preview(band, xs, ys);
            }
            ++changes;
            cursoron();
            show_coords(whole(wx), whole(wy));
        } else if (state == 1 && over_chart()) {
            wait_for_release();
            cursoroff();
            if (changes > 1) {
                draw_preview(band, xs, ys);
            }
            cursor = previous;
            return 1;
        } else if (state == 2 || state == 3) {
            cursoroff();
            cursor = previous;
            if (changes > 1) {
                draw_preview(band, xs, ys);
            }
            cursoron();
            return 0;
        }
    }
}
