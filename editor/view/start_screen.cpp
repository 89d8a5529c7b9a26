// The screen as the editor starts: panels, status bar, main menu, the chart
// in its base view, the small window and the status buttons, composed on the
// hidden page and then shown at once.
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/screen.h"

namespace {

void draw_panels() {
    setmwindow();
    raised_rect(0, 21, 100, 479, 1, 0, 0, 0);  // left menu panel
    raised_rect(5, 245, 95, 474, 9, 1, 0, 0);  // small-window well
    raised_rect(10, 31, 90, 51, 1, 1, 0, 0);   // menu title box
    setswindow();
    raised_rect(0, 0, 639, 20, 1, 1, 2, 0);  // top status bar
    setgwindow();
    raised_rect(101, 21, 639, 479, 9, 1, 0, 0);  // drawing-area frame
    setswindow();
}

}  // namespace

short init_display(void (*draw_main_menu)()) {
    if (!alloc_mesbuf()) {
        return 0;
    }
    _setvisualpage(1);
    _setactivepage(0);

    _setbkcolor(0);
    _setviewport(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    _setfillmask(nullptr);
    makecursor();
    _setcolor(9);
    _rectangle(_GFILLINTERIOR, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);

    draw_panels();
    display_name();
    _setcolor(7);
    text(566, 7, "COL:");
    text(497, 7, "ROW:");
    draw_main_menu();

    set_fwindowviewport();
    clipon();
    gridlines = 1;
    update_draw();
    clipoff();
    update_small_win();

    curr_color = 1;
    draw_status_buttons();

    set_spider_shape();
    c_off = 1;
    _setvisualpage(0);
    return 1;
}
