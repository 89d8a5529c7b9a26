// The status line's click table: each button's switch or command. The
// buttons themselves (their places and faces) are ui/status.cpp's.
#include "shell/status_clicks.h"

#include "colour/color.h"
#include "colour/palette.h"
#include "commands/file_commands.h"
#include "commands/view_commands.h"
#include "draw/tools.h"
#include "ui/io.h"
#include "ui/status.h"
#include "view/drawing_area.h"
#include "view/screen.h"

namespace {

// Any non-zero value goes to 0, so a switch that holds something other than 1 still turns off:
// flip(3) is 0, flip(0) is 1.
short flip(short value) {
    return value == 0 ? 1 : 0;
}

}  // namespace

void check_buttons(short x, short y) {
    // Tested in this order; the buttons do not overlap, so one press runs at
    // most one action.
    struct Click {
        short left;
        void (*action)();
    };
    // The actions capture nothing, which lets them convert to plain function pointers; an action
    // that needs x or y would not fit this table.
    static constexpr Click clicks[] = {
        {REDRAW_X, [] { redisplay(); }},
        {GRID_X,
         [] {
             // The grid runs through the drawing, so the whole picture is drawn again; the
             // tracking, copies, message and print switches refresh only their part of the status
             // line.
             gridlines = flip(gridlines);
             redisplay();
         }},
        {COLOUR_X,
         [] {
             const short colour = pickcolor();
             // With -1 from the picker the current colour and its display stay as they were.
             if (colour == -1)
                 return;
             curr_color = colour;
             status_line_color(curr_color);
         }},
        {TRACK_X,
         [] {
             tracking = flip(tracking);
             status_line_track();
         }},
        {COPIES_X,
         [] {
             copies = flip(copies);
             status_line_copies();
         }},
        {MES_X,
         [] {
             mes_on = flip(mes_on);
             status_line_mes();
         }},
        {ZOOM_X, [] { zoom(); }},
        {PAN_X, [] { pan(rubber_band(SHAPE_LINE)); }},
        {FACTOR_X, [] { factorwindow(); }},
        {FULL_X, [] { full(); }},
        {FILTER_X, [] { colorfilter(); }},
        {MODCOL_X, [] { modcolor(); }},
        {PRINT_X,
         [] {
             diskprint = flip(diskprint);
             status_line_print();
         }},
        {MERGE_X, [] { loadfile(0); }},
    };
    for (const Click& click : clicks) {
        if (on_status_button(x, y, click.left)) {
            click.action();
            return;
        }
    }
    // Reached only when no button took the press. The box spans x 8 to 92 and y 224 to 471.
    if (in_box(x, y, 8, 224, 92, 471))
        move_small_win();
}
