// The dispatcher: a selection (menu number, item number), made with the
// pointer or with the item's letter, runs its command.
#include "colour/color.h"
#include "draw/shapes.h"
#include "modify/modify.h"
#include "sheet/editlist.h"
#include "morva.h"
#include "shell/config.h"
#include "shell/later_commands.h"
#include "shell/menus.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "ui/tablet.h"
#include "view/graphout.h"
#include "view/pick.h"
#include "view/transform.h"
#include "view/window.h"

static short toggled(short value) { return value == 0 ? 1 : 0; }

// Opens menu `number` in the panel in place of the one on show.
static void open_menu(short number) {
    static void (*const show[8])() = {displaymain, displayedit,  displayfile,  displayswitch,
                                      displayview, displaydraw,  displayprint, displaysetup};
    clearmenu();
    show[number]();
}

// A colour from the picker, or -1 when the user cancelled it.
template <typename Apply>
static void with_picked_colour(Apply apply) {
    const short colour = pickcolor();
    if (colour != -1) apply(colour);
}

static short run_main(short item) {
    static const short opens[7] = {MENU_FILE, MENU_VIEW, MENU_EDIT, MENU_SWITCH,
                                   MENU_PRINT, MENU_DRAW, MENU_SETUP};
    if (item < 7) {
        open_menu(opens[item]);
        return 1;
    }
    return confirm_quit() ? 0 : 1;
}

static void run_edit(short item) {
    switch (item) {
    case 0: build_gp(0); break;
    case 1: build_gp(1); break;
    case 2: show_gp(); break;
    case 3: clear_gp(); break;
    case 4: modify(1); break;
    case 5: modify(2); break;
    case 6: modify(5); break;
    case 7: modify(4); break;
    case 8: modify(3); break;
    case 9: modify(6); break;
    case 10: change_colors(); break;
    case 11: open_menu(MENU_MAIN); break;
    }
}

static void run_file(short item) {
    switch (item) {
    case 0: newfile(); break;
    case 1: loadfile(1); break;
    case 2: loadfile(0); break;
    case 3: savefile(0); break;
    case 4: savefile(1); break;
    case 5: save_part(); break;
    case 6: loadpalette(); break;
    case 7: loadrowcol(1); break;
    case 8: loadrowcol(0); break;
    case 9: load_offset(); break;
    case 10: open_menu(MENU_MAIN); break;
    }
}

static void run_switch(short item) {
    switch (item) {
    case 0:
        gridlines = toggled(gridlines);
        redisplay();
        break;
    case 1:
        with_picked_colour([](short colour) {
            curr_color = colour;
            status_line_color(colour);
        });
        break;
    case 2:
        tracking = toggled(tracking);
        status_line_track();
        break;
    case 3:
        copies = toggled(copies);
        status_line_copies();
        break;
    case 4:
        mes_on = toggled(mes_on);
        status_line_mes();
        break;
    case 5: colorfilter(); break;
    case 6: modpattern(); break;
    case 7: edit_pattern(); break;
    case 8:
        diskprint = toggled(diskprint);
        status_line_print();
        break;
    case 9: col_direction = toggled(col_direction); break;  // shows at the next read-out
    case 10: open_menu(MENU_MAIN); break;
    }
}

static void run_view(short item) {
    switch (item) {
    case 0: zoom(); break;
    case 1:
        set_fwindowviewport();
        redisplay();
        break;
    case 2: full(); break;
    case 3: pan(); break;
    case 4: factorwindow(); break;
    case 5: redisplay(); break;
    case 6: open_menu(MENU_MAIN); break;
    }
}

static void run_draw(short item) {
    static const short tools[8] = {SHAPE_LINE,    SHAPE_RECTANGLE, SHAPE_CIRCLE, SHAPE_POLYGON,
                                   SHAPE_ARC,     SHAPE_ELLIPSE,   SHAPE_BEZIER, TOOL_FILL};
    if (item < 8)
        draw(tools[item]);
    else if (item == 8)
        draw_text();
    else
        open_menu(MENU_MAIN);
}

static void run_print(short item) {
    switch (item) {
    case 0: printrowcol(); break;
    case 1: printheader(); break;
    case 2: printpattern(1); break;
    case 3: printpattern(0); break;
    case 4: colorfilter(); break;
    case 5: open_menu(MENU_MAIN); break;
    }
}

static void run_setup(short item, bool from_key) {
    switch (item) {
    case 0:
        // From the menu the resize is asked again while the sheet cannot be
        // had; from its key it runs once.
        if (from_key)
            resize();
        else
            while (resize() == 0) {
            }
        break;
    case 1: modcolor(); break;
    case 2: modpattern(); break;
    case 3: renamedrawing(); break;
    case 4: setcolornames(); break;
    case 5: setprintwidth(); break;
    case 6: setup_tablet(); break;
    case 7:
        with_picked_colour([](short colour) {
            smlbackcolor = colour;
            update_small_win();
        });
        break;
    case 8:
        with_picked_colour([](short colour) {
            bigbackcolor = colour;
            update_draw();
        });
        break;
    case 9: set_aspect_ratio(); break;
    case 10: save_config(); break;
    case 11: open_menu(MENU_MAIN); break;
    }
}

short run_command(short menu, short item, bool from_key) {
    if (menu < 0 || menu > 7 || item < 0 || item >= menus[menu].count) return 1;
    switch (menu) {
    case MENU_MAIN: return run_main(item);
    case MENU_EDIT: run_edit(item); break;
    case MENU_FILE: run_file(item); break;
    case MENU_SWITCH: run_switch(item); break;
    case MENU_VIEW: run_view(item); break;
    case MENU_DRAW: run_draw(item); break;
    case MENU_PRINT: run_print(item); break;
    case MENU_SETUP: run_setup(item, from_key); break;
    }
    return 1;
}

short process_event(short menu, short item) {
    setswindow();
    cursoroff();
    if (menu == MENU_EDIT) tinit();
    if (run_command(menu, item, false) == 0) return 0;
    clearmouse();
    cursoron();
    return 1;
}

short check_char_key(short character) {
    if (character >= 'A' && character <= 'Z') character = static_cast<short>(character - 'A' + 'a');
    // In EDIT every key resets the transformation, whether it names an item or not.
    if (curr_menu == MENU_EDIT) tinit();
    const Menu& menu = menus[curr_menu];
    for (short item = 0; item < menu.count; ++item) {
        if (menu_item_key(menu.items[item]) != character) continue;
        // The view commands run with the pointer hidden throughout.
        if (curr_menu == MENU_VIEW) cursoroff();
        const short shown_menu = curr_menu;
        const short result = run_command(curr_menu, item, true);
        if (shown_menu == MENU_VIEW) cursoron();
        return result;
    }
    return 1;
}
