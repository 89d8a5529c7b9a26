// The six editing commands of the Edit menu: move, copy, mirror ("Image"),
// rotate, delete and scale of the edit list. Each asks for its points, builds
// its transformation, previews the result and applies it when confirmed.
#include "modify/modify.h"

#include <algorithm>
#include <cmath>

#include "draw/tools.h"
#include "sheet/dbase.h"
#include "sheet/list_flags.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "view/pick.h"
#include "view/transform.h"

namespace {

constexpr short CONFIRMED = 1;
constexpr short DELETED = 2;
constexpr int RUBBER_POINTS = 5;  // room for any rubber-band shape

struct Point {
    double x = 0;  // the picked square's centre
    double y = 0;
    // The lower-left corner of the picked square, which the commands use.
    double column() const { return std::trunc(x); }
    double row() const { return std::trunc(y); }
};

// Shows the prompt and waits for a pick with the pick pointer image.
bool pick(const char* prompt, Point* point) {
    message(prompt);
    cursoroff();
    const bool picked = pickcoord(&point->x, &point->y, pkcursor.data(), 0) != 0;
    clear_mes();
    lastpickx = point->x;
    lastpicky = point->y;
    return picked;
}

// The same with a rubber line from the anchor to the pointer.
bool pick_from(const char* prompt, const Point& anchor, Point* point) {
    message(prompt);
    cursoroff();
    double xs[RUBBER_POINTS] = {anchor.x, anchor.x};
    double ys[RUBBER_POINTS] = {anchor.y, anchor.y};
    const bool picked = pickdcoord(xs, ys, pkcursor.data(), rubber_band(SHAPE_LINE), 1) != 0;
    clear_mes();
    point->x = lastpickx = xs[1];
    point->y = lastpicky = ys[1];
    return picked;
}

// The number of passes of a multiple copy, held to what a pass count can be.
short copy_count(double wanted) {
    const double whole = std::trunc(wanted);
    return static_cast<short>(std::clamp(whole, 0.0, 32767.0));
}

// Asks for the points of the command and builds its transformation; false
// when the user cancelled or the points give no transformation.
bool ask_transformation(short kind, short* count) {
    Point a;
    Point b;
    Point c;
    switch (kind) {
        case MODIFY_MOVE:
        case MODIFY_COPY: {
            if (kind == MODIFY_COPY && copies != 0) {
                double wanted = 0;
                if (getnumber(&wanted, "Number of copies?") == 0) {
                    return false;
                }
                *count = copy_count(wanted);
            }
            const char* first = kind == MODIFY_MOVE ? "Pick the MOVE reference point"
                                                    : "Pick the COPY reference point";
            if (!pick(first, &a) || !pick_from("Pick the new location for reference", a, &b)) {
                return false;
            }
            build_move(a.column(), a.row(), b.column(), b.row());
            return true;
        }
        case MODIFY_ROTATE:
            if (!pick("Pick the pivot point", &a) ||
                !pick("Pick the first ROTATE reference point", &b) ||
                !pick_from("Pick the second ROTATE reference point", a, &c)) {
                return false;
            }
            return build_rotate(a.column(), a.row(), b.column(), b.row(), c.column(), c.row()) != 0;
        case MODIFY_IMAGE:
            if (!pick("Pick the first image line end point", &a) ||
                !pick_from("Pick the second image line end point", a, &b)) {
                return false;
            }
            build_mirror(a.column(), a.row(), b.column(), b.row());
            return true;
        case MODIFY_SCALE:
            if (!pick("Pick the stationary point", &a) || !pick("Pick the handle point", &b) ||
                !pick_from("Pick the new handle location point", a, &c)) {
                return false;
            }
            return build_scale(a.column(), a.row(), b.column(), b.row(), c.column(), c.row()) != 0;
        case MODIFY_DELETE:
            return true;  // the list in place
        default:
            return false;
    }
}

// Ends a command: the scratch image emptied, the parameters reset.
void finish_command() {
    clear_edit(minedit, maxedit);
    ClearCurrVars();
    clearmouse();
}

}  // namespace

short modify(short kind) {
    clearmouse();
    if (islist() == 0) {
        alert_no_list();
        return 0;
    }
    if (kind < MODIFY_MOVE || kind > MODIFY_SCALE) {
        return 0;
    }
    short count = 1;
    if (!ask_transformation(kind, &count)) {
        clear_mes();
        ClearCurrVars();
        return 0;
    }
    const short copy_mode =
        kind == MODIFY_COPY ? 1 : (kind == MODIFY_MOVE || kind == MODIFY_DELETE ? 0 : copies);

    clear_edit(minedit, maxedit);
    reset_edit_box();
    movecursor();
    cursoroff();
    message(CONFIRM_PROMPT);

    const bool multi = kind == MODIFY_COPY && copies != 0;
    const short result = tracking == 0 || kind == MODIFY_DELETE || multi
                             ? show_edit(multi ? 1 : 0, count)
                             : show_edit_track();
    clear_mes();
    if (result != CONFIRMED) {
        finish_command();
        return 1;
    }

    if (kind == MODIFY_DELETE || copy_mode == 0) {
        del_gp();
    }
    if (kind == MODIFY_DELETE) {
        // The scratch image holds the deleted squares; empty it now rather
        // than leave it for the next command.
        finish_command();
        return DELETED;
    }

    // The rows written become the list's extent.
    gxmin = 0;
    gxmax = static_cast<short>(AWID - 1);
    gymin = static_cast<short>(minedit);
    gymax = static_cast<short>(maxedit);
    show_add = 1;
    movecursor();
    cursoroff();
    apply_edit(copy_mode, true);
    cursoron();

    finish_command();
    return CONFIRMED;
}
