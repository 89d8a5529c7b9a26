// The event wait of the main loop: pointer moves over the panel track the
// highlight, a left press on the panel selects, presses on the status line go
// to its buttons, and presses in the drawing area paint or erase squares.
#include "draw/draw.h"
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "shell/menus.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "view/pick.h"
#include "view/window.h"

static bool in_drawing_area(short x, short y) {
    return x > 102 && x < 637 && y > 26 && y < 477;
}

short confirm_quit() {
    return alert("Be sure to save your work before quitting...", "Quit!", "OOPS...");
}

short toggle_gridpt(short x, short y) {
    // The world window with its right edge included and its top edge excluded.
    if (!(Wxl <= x && x <= Wxr && Wyb <= y && y < Wyt))
        return 0;
    if (drawmode == 1) {
        addgridpt(x, y, curr_color);
        return 2;
    }
    removegridpt(x, y);
    return 1;
}

// Puts the pointer on the centre of the square under (wx, wy) and shows its
// coordinates; true when that moved the pointer.
static bool follow_square(double* wx, double* wy) {
    snap(wx, wy);
    World_To_Screen(*wx, *wy, &mx, &my);
    if (mx == xo && my == yo)
        return false;
    movecursor();
    show_coords(static_cast<short>(*wx), rnd(*wy));
    return true;
}

static void toggle_square(double wx, double wy) {
    cursoroff();
    toggle_gridpt(static_cast<short>(wx), rnd(wy));
    cursoron();
}

// A press in the drawing area: paints (left) or erases (right) the square
// under the pointer and every further square the pointer is dragged onto,
// each once, until the button is let go. Keys are not read meanwhile.
static void paint_stroke(double wx, double wy, short button_state) {
    snap(&wx, &wy);
    World_To_Screen(wx, wy, &mx, &my);
    movecursor();
    show_coords(static_cast<short>(wx), rnd(wy));
    toggle_square(wx, wy);
    while (button_state == 1 || button_state == 2) {
        drawmode = button_state;
        short state = 0;
        button_state = get_coords(&wx, &wy, &state);
        if (in_drawing_area(mx, my) && follow_square(&wx, &wy))
            toggle_square(wx, wy);
    }
    drawmode = 0;
}

short get_event(short* menu, short* item) {
    double wx = 0, wy = 0;
    short state = 0;
    clearmouse();
    if (c_off)
        cursoron();
    while (get_coords(&wx, &wy, &state) != 0) {
    }

    for (;;) {
        // The window was closed once: ask before ending.
        if (platform_close_pending()) {
            if (confirm_quit())
                return 0;
            platform_clear_close();
        }
        if (bioskey(1)) {
            if (processkey(1) == 0)
                return 0;
            // A command run by its key may leave the pointer hidden.
            if (c_off)
                cursoron();
        }

        const short b = get_coords(&wx, &wy, &state);
        if (b == 0) {
            if (mx < 103 || my < 27) {
                if (mx != xo || my != yo) {
                    movecursor();
                    if (mx < 103)
                        update_display(mx, my);
                }
            } else if (in_drawing_area(mx, my)) {
                follow_square(&wx, &wy);
            }
            continue;
        }
        if (b != 1 && b != 2) {  // both buttons
            drawmode = 0;
            continue;
        }
        drawmode = b;
        if (b == 1 && (my < 21 || (mx < 93 && my > 248))) {
            check_buttons(mx, my);
            return 1;
        }
        if (b == 1 && mx < 103) {
            *menu = curr_menu;
            *item = curr_choice;
            return 1;
        }
        if (in_drawing_area(mx, my)) {
            paint_stroke(wx, wy, b);
            continue;
        }
        drawmode = 0;  // a right press over the panel, or outside every region
    }
}
