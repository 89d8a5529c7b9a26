// The event wait of the main loop: pointer moves over the panel track the
// highlight, a left press on the panel selects, presses on the status line go
// to its buttons, and presses in the drawing area paint or erase squares.
#include "draw/draw.h"
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "shell/desktop.h"
#include "shell/menus.h"
#include "shell/recovery.h"
#include "shell/status_clicks.h"
#include "shell/undo.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "view/drawing_area.h"
#include "view/pick.h"

static bool in_drawing_area(short x, short y) {
    return x > 102 && x < 637 && y > 26 && y < 477;
}

short confirm_quit() {
    // Without a recovery copy to fall back on, the question says what is at stake.
    if (recovery_copy_missing())
        return alert("Unsaved work will be lost: the recovery copy could not be written", "Quit!",
                     "OOPS...");
    return alert("Be sure to save your work before quitting...", "Quit!", "OOPS...");
}

short toggle_gridpt(short x, short y) {
    // The world window with its right edge included and its top edge excluded.
    if (!(Wxl <= x && x <= Wxr && Wyb <= y && y < Wyt))
        return 0;
    if (drawmode == 1) {
        // A square already in the drawing colour is left alone (no repaint).
        const auto painted = static_cast<std::uint8_t>(CELL_OCCUPIED | (curr_color & CELL_COLOUR));
        if (sheet == nullptr || !on_sheet(x, y) ||
            (sheet[cell_index(x, y)] & (CELL_OCCUPIED | CELL_LISTED | CELL_COLOUR)) != painted)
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

struct Square {
    short x, y;
};

static Square square_at(double wx, double wy) {
    return {static_cast<short>(wx), rnd(wy)};
}

// Paints or erases every square on the straight line from `from` to `to`
// (the squares a line of the line tool would take), so a fast stroke leaves
// no gaps between two readings of the pointer.
static void toggle_line(Square from, Square to) {
    cursoroff();
    step_line(from.x, from.y, to.x, to.y, [](short x, short y) { toggle_gridpt(x, y); });
    cursoron();
}

// A press in the drawing area: paints (left) or erases (right) the square
// under the pointer and every further square the pointer is dragged across,
// until the button is let go. Keys are not read meanwhile. The whole stroke
// is one step of the undo history.
static void paint_stroke(double wx, double wy, short button_state) {
    snap(&wx, &wy);
    World_To_Screen(wx, wy, &mx, &my);
    movecursor();
    show_coords(static_cast<short>(wx), rnd(wy));
    Square last = square_at(wx, wy);
    toggle_line(last, last);
    while (button_state == 1 || button_state == 2) {
        drawmode = button_state;
        short state = 0;
        button_state = get_coords(&wx, &wy, &state);
        if (in_drawing_area(mx, my) && follow_square(&wx, &wy)) {
            const Square next = square_at(wx, wy);
            toggle_line(last, next);
            last = next;
        }
    }
    drawmode = 0;
    end_step();
}

short get_event(short* menu, short* item) {
    double wx = 0, wy = 0;
    short state = 0;
    clearmouse();
    if (c_off)
        cursoron();
    while (get_coords(&wx, &wy, &state) != 0) {
    }
    short read_x = mx, read_y = my;  // the pointer as last read, before snapping

    for (;;) {
        recovery_report();
        // The window was closed once: ask before ending.
        if (platform_close_pending()) {
            if (confirm_quit())
                return 0;
            platform_clear_close();
        }
        if (bioskey(1)) {
            clear_waiting_message();
            hot_key = check_char_key;
            if (processkey(1) == 0)
                return 0;
            // A command run by its key may leave the pointer hidden.
            if (c_off)
                cursoron();
        }

        const short b = get_coords(&wx, &wy, &state);
        take_desktop_input();
        // A message that waits for the next input goes with a press or a move.
        if (b != 0 || mx != read_x || my != read_y)
            clear_waiting_message();
        read_x = mx;
        read_y = my;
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
            end_step();  // the merge button changes the sheet
            return 1;
        }
        if (b == 1 && mx < 103) {
            // The press acts on the item under it. The frame may not have
            // followed the pointer there: the wait for the buttons' release
            // at the top sleeps until the next input, which is often the
            // pointer's move onto the next item, and takes that reading
            // itself, so the press can be the first reading seen here.
            update_display(mx, my);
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
