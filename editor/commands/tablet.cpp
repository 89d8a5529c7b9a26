// Calibrating a digitizer tablet that works as a mouse to a paper chart on it:
// three touched corners become the viewport and the typed numbers of rows and
// columns the world window, so the puck points at the same square as on paper.
// A SETUP command: it repaints the drawing area on the new mapping. The puck
// itself is read as the pointer is (ui/pointer.cpp).
#include "commands/tablet.h"

#include "platform/platform.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/screen.h"

namespace {

struct Corner {
    short x, y;
};

// Waits for a touch with the message showing; a button still held from
// before does not count.
Corner touch_corner(const char* prompt) {
    message(prompt);
    clearmouse();
    cursoron();
    do {
        mouse(3, &buttons, &mx, &my);
    } while (buttons == 0);
    cursoroff();
    clear_mes();
    return {mx, my};
}

}  // namespace

short setup_tablet() {
    cursoroff();
    const Corner upper_left = touch_corner(" Select upper left corner of area to digitize");
    const Corner lower_left = touch_corner(" Select lower left corner of area to digitize");
    const Corner lower_right = touch_corner(" Select lower right corner of area to digitize");
    const short top = upper_left.y, left = lower_left.x, bottom = lower_left.y,
                right = lower_right.x;
    // An area without width or height, or corners touched in the wrong order
    // (a mirrored chart), gives no mapping: the old one stays, and the user
    // is told so before digitising on through it.
    if (right <= left || bottom <= top) {
        alert("Calibration refused: corners out of order", "Continue", "Continue");
        return 0;
    }

    double rows = 0, columns = 0;
    if (getnumber(&rows, "Number of rows?") == 0)
        return 0;
    if (getnumber(&columns, "Number of columns?") == 0)
        return 0;
    if (rows <= 0 || columns <= 0) {
        alert("Calibration refused: no rows or columns", "Continue", "Continue");
        return 0;
    }

    _setcliprgn(103, 27, 636, 476);
    _setcolor(9);
    FillRect(Wxl, Wyb, Wxr, Wyt);
    Set_Viewport(left, right, top, bottom);
    Set_Window(0, columns, 0, rows);
    redisplay();
    clipoff();
    return 1;
}
