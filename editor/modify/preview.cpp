// The preview and confirmation of the edit commands: the transformed list is
// highlighted (in place, or following the pointer) until the user clicks,
// left to confirm, right to abort.
#include "modify/modify.h"
#include "sheet/dbase.h"
#include "sheet/list_flags.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/pick.h"
#include "view/transform.h"

namespace {

constexpr short LEFT = 1;
constexpr short RIGHT = 2;

void wait_no_button() {
    do {
        mouse(3, &buttons, &mx, &my);
    } while (buttons != 0);
}

bool in_drawing_area(short x, short y) {
    return x > 102 && x < 637 && y > 26 && y < 477;
}

}  // namespace

short show_edit(short multi, short count) {
    buttons = 1;
    wait_no_button();
    if (islist() == 0) {
        alert_no_list();
        return 0;
    }
    processkey(0);
    cursoroff();
    clipon();
    clear_edit(minedit, maxedit);

    const bool highlight = mes_on != 0;
    transform_copies(multi, count, highlight);

    if (!highlight) {
        clipoff();
        message_forced("Highlighting is off: right button=ABORT, left=continue");
    }
    buttons = 0;
    while (buttons == 0) {
        processkey(0);
        mouse(3, &buttons, &mx, &my);
    }
    const short pressed = buttons;

    if (highlight) {
        cursoroff();  // a pointer key may have shown it again
        restore_edit_screen();
    }
    clipoff();
    if (!highlight) {
        clear_mes_forced();
    }
    if (pressed == RIGHT) {
        clear_edit(minedit, maxedit);
    }
    clearmouse();
    return pressed;
}

short show_trans(short show) {
    wait_no_button();
    if (show != 0) {
        clear_edit(minedit, maxedit);
        transform_list(true);
    } else {
        restore_edit_screen();
    }
    return 1;
}

short show_edit_track() {
    cursoroff();
    clipon();
    show_trans(1);
    wait_no_button();

    // The result moves by the squares the snapped pointer moves, counted from
    // the last point picked, where the picks put it.
    double last_x = lastpickx;
    double last_y = lastpicky;
    short pressed = 0;
    for (;;) {
        processkey(0);
        double wx = 0;
        double wy = 0;
        const short state = get_coords(&wx, &wy, &buttons);
        if (state == LEFT || state == RIGHT) {
            pressed = state;
            break;
        }
        if (state != 0 || !in_drawing_area(mx, my)) {
            continue;
        }
        snap(&wx, &wy);
        World_To_Screen(wx, wy, &mx, &my);
        if (mx == xo && my == yo) {
            continue;
        }
        if (wx != last_x || wy != last_y) {
            cursoroff();  // a pointer key may have shown it again
            show_trans(0);
            ttrans(wx - last_x, wy - last_y, 0);
            last_x = wx;
            last_y = wy;
            show_trans(1);
        }
        movecursor();  // the pointer stays hidden; only its place follows
    }

    cursoroff();
    show_trans(0);
    clipoff();
    if (pressed == RIGHT) {
        clear_edit(minedit, maxedit);
    }
    clearmouse();
    return pressed;
}
