// The dispatcher: a selection (menu number, item number), made with the
// pointer or with the item's letter, runs its command.
#include <iterator>

#include "colour/color.h"
#include "colour/palette.h"
#include "colour/patterns.h"
#include "commands/editlist.h"
#include "commands/file_commands.h"
#include "commands/tablet.h"
#include "commands/view_commands.h"
#include "draw/shapes.h"
#include "draw/tools.h"
#include "modify/modify.h"
#include "print/listing.h"
#include "print/print.h"
#include "print/symbol_panels.h"
#include "sheet/dbase.h"
#include "shell/config.h"
#include "shell/menus.h"
#include "shell/undo.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/pick.h"
#include "view/screen.h"
#include "view/transform.h"

static short toggled(short value) {
    return value == 0 ? 1 : 0;
}

// Opens menu `number` in the panel in place of the one on show.
static void open_menu(short number) {
    static void (*const show[8])() = {displaymain, displayedit, displayfile,  displayswitch,
                                      displayview, displaydraw, displayprint, displaysetup};
    clearmenu();
    show[number]();
}

// A colour from the picker, or -1 when the user cancelled it.
template <typename Apply>
static void with_picked_colour(Apply apply) {
    const short colour = pickcolor();
    if (colour != -1)
        apply(colour);
}

// One command a menu item, in the order of the menu's items.
using Command = void (*)();

// True while a command runs that was reached by its letter.
static bool command_from_key = false;

static const Command main_commands[] = {
    [] { open_menu(MENU_FILE); },  [] { open_menu(MENU_VIEW); },
    [] { open_menu(MENU_EDIT); },  [] { open_menu(MENU_SWITCH); },
    [] { open_menu(MENU_PRINT); }, [] { open_menu(MENU_DRAW); },
    [] { open_menu(MENU_SETUP); }, nullptr,  // Quit: run_command asks the quit question
};

static const Command edit_commands[] = {
    [] { build_gp(0); }, [] { build_gp(1); }, [] { show_gp(); },       [] { clear_gp(); },
    [] { modify(1); },   [] { modify(2); },   [] { modify(5); },       [] { modify(4); },
    [] { modify(3); },   [] { modify(6); },   [] { change_colors(); }, [] { open_menu(MENU_MAIN); },
};

static const Command file_commands[] = {
    [] { newfile(); },     [] { loadfile(1); },          [] { loadfile(0); },
    [] { savefile(0); },   [] { savefile(1); },          [] { save_part(); },
    [] { loadpalette(); }, [] { loadrowcol(1); },        [] { loadrowcol(0); },
    [] { load_offset(); }, [] { open_menu(MENU_MAIN); },
};

static const Command switch_commands[] = {
    [] {
        gridlines = toggled(gridlines);
        redisplay();
    },
    [] {
        with_picked_colour([](short colour) {
            curr_color = colour;
            status_line_color(colour);
        });
    },
    [] {
        tracking = toggled(tracking);
        status_line_track();
    },
    [] {
        copies = toggled(copies);
        status_line_copies();
    },
    [] {
        mes_on = toggled(mes_on);
        status_line_mes();
    },
    [] { colorfilter(); },
    [] { modpattern(); },
    [] { edit_pattern(); },
    [] {
        diskprint = toggled(diskprint);
        status_line_print();
    },
    // The column numbering changes for the next read-out; nothing is redrawn.
    [] { col_direction = toggled(col_direction); },
    [] { open_menu(MENU_MAIN); },
};

static const Command view_commands[] = {
    [] { zoom(); },
    [] {
        set_fwindowviewport();
        redisplay();
    },
    [] { full(); },
    [] { pan(rubber_band(SHAPE_LINE)); },
    [] { factorwindow(); },
    [] { redisplay(); },
    [] { open_menu(MENU_MAIN); },
};

static const Command draw_commands[] = {
    [] { draw(SHAPE_LINE); },     [] { draw(SHAPE_RECTANGLE); }, [] { draw(SHAPE_CIRCLE); },
    [] { draw(SHAPE_POLYGON); },  [] { draw(SHAPE_ARC); },       [] { draw(SHAPE_ELLIPSE); },
    [] { draw(SHAPE_BEZIER); },   [] { draw(TOOL_FILL); },       [] { draw_text(); },
    [] { open_menu(MENU_MAIN); },
};

static const Command print_commands[] = {
    [] { printrowcol(); },   [] { printheader(); }, [] { printpattern(1); },
    [] { printpattern(0); }, [] { colorfilter(); }, [] { open_menu(MENU_MAIN); },
};

static const Command setup_commands[] = {
    [] {
        // From the menu the resize is asked again while the sheet cannot be
        // had; from its key it runs once.
        if (command_from_key) {
            resize();
            return;
        }
        while (resize() == 0) {
        }
    },
    [] { modcolor(); },
    [] { modpattern(); },
    [] { renamedrawing(); },
    [] { setcolornames(); },
    [] { setprintwidth(); },
    [] { setup_tablet(); },
    [] {
        with_picked_colour([](short colour) {
            smlbackcolor = colour;
            update_small_win();
        });
    },
    [] {
        with_picked_colour([](short colour) {
            bigbackcolor = colour;
            update_draw();
        });
    },
    [] { set_aspect_ratio(); },
    [] { save_config(); },
    [] { open_menu(MENU_MAIN); },
};

// Indexed by menu number; each table has as many commands as its menu has items.
static const Command* const menu_commands[8] = {main_commands,   edit_commands, file_commands,
                                                switch_commands, view_commands, draw_commands,
                                                print_commands,  setup_commands};
static_assert(std::size(main_commands) == 8 && std::size(edit_commands) == 12 &&
              std::size(file_commands) == 11 && std::size(switch_commands) == 11 &&
              std::size(view_commands) == 7 && std::size(draw_commands) == 10 &&
              std::size(print_commands) == 6 && std::size(setup_commands) == 12);

short run_command(short menu, short item, bool from_key) {
    if (menu < 0 || menu > 7 || item < 0 || item >= menus[menu].count)
        return 1;
    if (menu == MENU_MAIN && item == 7)  // "Quit      "
        return confirm_quit() ? 0 : 1;
    command_from_key = from_key;
    menu_commands[menu][item]();
    command_from_key = false;
    end_step();  // whatever the command changed is one step of the undo history
    return 1;
}

short process_event(short menu, short item) {
    setswindow();
    cursoroff();
    if (menu == MENU_EDIT)
        tinit();
    if (run_command(menu, item, false) == 0)
        return 0;
    clearmouse();
    cursoron();
    return 1;
}

short check_char_key(short character) {
    if (character == UNDO_KEY)
        return (undo_command(), 1);
    if (character == REDO_KEY)
        return (redo_command(), 1);
    if (character >= 'A' && character <= 'Z')
        character = static_cast<short>(character - 'A' + 'a');
    // In EDIT every key resets the transformation, whether it names an item or not.
    if (curr_menu == MENU_EDIT)
        tinit();
    const Menu& menu = menus[curr_menu];
    for (short item = 0; item < menu.count; ++item) {
        if (menu_item_key(menu.items[item]) != character)
            continue;
        // The view commands run with the pointer hidden throughout.
        if (curr_menu == MENU_VIEW)
            cursoroff();
        const short shown_menu = curr_menu;
        const short result = run_command(curr_menu, item, true);
        if (shown_menu == MENU_VIEW)
            cursoron();
        return result;
    }
    return 1;
}
