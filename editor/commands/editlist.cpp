// The edit list's commands: adding and removing picked areas and showing
// the list (its flags themselves are the sheet's data, sheet/list_flags.h).
#include "commands/editlist.h"

#include <algorithm>
#include <cstdio>

#include "colour/color.h"
#include "draw/tools.h"
#include "sheet/dbase.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/pick.h"

namespace {

constexpr short HIGHLIGHT_COLOUR = 7;

// Paints every listed square between the corners of the extent, whole rows
// between the first and the last, in `colour` or (own_colour) its own colour.
void paint_list(short colour, bool own_colour) {
    const std::int32_t first = std::max<std::int32_t>(cell_index(gxmin, gymin), 0);
    const std::int32_t last = std::min<std::int32_t>(cell_index(gxmax, gymax), ASIZE - 1);
    clipon();
    fill_squares(first, last, CELL_LISTED | CELL_OCCUPIED, own_colour ? -1 : colour);
    clipoff();
}

}  // namespace

void add_to_gp(short x0, short y0, short x1, short y1) {
    mark_listed(x0, y0, x1, y1, true, pcolors);
}

void remove_from_gp(short x0, short y0, short x1, short y1) {
    mark_listed(x0, y0, x1, y1, false, pcolors);
}

short show_gp() {
    cursoroff();
    if (sheet == nullptr || islist() == 0) {
        alert_no_list();
        return 0;
    }
    do {
        mouse(3, &buttons, &mx, &my);
    } while (buttons != 0);
    message("Click mouse button to end list display");

    paint_list(HIGHLIGHT_COLOUR, false);
    // Keys go to the pointer keys only (no menu letters); Enter, blank,
    // Escape and Backspace press a button.
    short pressed = 0;
    do {
        processkey(0);
        mouse(3, &buttons, &mx, &my);
        pressed = buttons;
    } while (pressed == 0);
    cursoroff();  // a pointer key may have shown it again
    paint_list(0, true);

    clearmouse();
    clear_mes();
    return pressed;
}

short build_gp(short mode) {
    if (filter_on() != 0 && alert("Color filters are on", "Ok", "Cancel") == 0) {
        return 0;
    }
    const char* const what = mode == LIST_INCLUDE ? "include" : "exclude";
    constexpr int PROMPT_SIZE = 64;
    char prompt[PROMPT_SIZE];

    std::snprintf(prompt, sizeof prompt, "Pick the first corner of the area to %s", what);
    message(prompt);
    cursoroff();
    double x0 = 0;
    double y0 = 0;
    if (pickcoord(&x0, &y0, pkcursor.data(), 0) == 0) {
        clear_mes();
        return 0;
    }

    clear_mes();
    if (mes_on != 0) {
        std::snprintf(prompt, sizeof prompt, "Pick the opposite corner of the area to %s", what);
        message(prompt);
    } else {
        message_forced("Highlight & prompts are off, verify with Show lst");
    }
    cursoroff();
    // The rubber rectangle: entry 0 is the anchor, entries 1 to 4 the outline.
    constexpr int OUTLINE_POINTS = 5;
    double xs[OUTLINE_POINTS] = {x0, x0, x0, x0, x0};
    double ys[OUTLINE_POINTS] = {y0, y0, y0, y0, y0};
    if (pickdcoord(xs, ys, pkcursor.data(), rubber_band(SHAPE_RECTANGLE), 1) == 0) {
        clear_mes_forced();
        clear_mes();
        return 0;
    }
    clear_mes();
    const double x1 = xs[2];
    const double y1 = ys[2];

    const short left = static_cast<short>(std::min(x0, x1));
    const short right = static_cast<short>(std::max(x0, x1));
    const short bottom = static_cast<short>(std::min(y0, y1));
    const short top = static_cast<short>(std::max(y0, y1));
    if (mode == LIST_INCLUDE) {
        add_to_gp(left, bottom, right, top);
    } else {
        remove_from_gp(left, bottom, right, top);
    }

    if (mes_on != 0) {
        return show_gp();
    }
    clear_mes_forced();
    return 1;
}
