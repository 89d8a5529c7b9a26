// The menus' items, each one row of its text, its key and its command, and
// the dispatcher: a selection (menu number, item number), made with the
// pointer or with the item's letter, runs the command of its row.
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

// True while a command runs that was reached by its letter.
static bool command_from_key = false;

// The DRAW menu's row of a drawing tool: its text and its command both come
// from the tool's row in DRAWING_TOOLS.
template <int TOOL>
static constexpr MenuItem tool_item() {
    return {DRAWING_TOOLS[TOOL].name, menu_item_key(DRAWING_TOOLS[TOOL].name),
            [] { draw(DRAWING_TOOLS[TOOL].number); }};
}

// Each item: its text (10 characters, its one capital letter is its key), the
// key, and its command. Quit has none: run_command asks the quit question.
static constexpr MenuItem main_menu[] = {
    {"File      ", 'f', [] { open_menu(MENU_FILE); }},
    {"View      ", 'v', [] { open_menu(MENU_VIEW); }},
    {"Edit      ", 'e', [] { open_menu(MENU_EDIT); }},
    {"Switches  ", 's', [] { open_menu(MENU_SWITCH); }},
    {"Print     ", 'p', [] { open_menu(MENU_PRINT); }},
    {"Draw      ", 'd', [] { open_menu(MENU_DRAW); }},
    {"set-Up    ", 'u', [] { open_menu(MENU_SETUP); }},
    {"Quit      ", 'q', nullptr},
};

static constexpr MenuItem edit_menu[] = {
    {"list Add  ", 'a', [] { build_gp(0); }},     {"list Remov", 'r', [] { build_gp(1); }},
    {"list sHow ", 'h', [] { show_gp(); }},       {"list cLear", 'l', [] { clear_gp(); }},
    {"Move      ", 'm', [] { modify(1); }},       {"Copy      ", 'c', [] { modify(2); }},
    {"Delete    ", 'd', [] { modify(5); }},       {"roTate    ", 't', [] { modify(4); }},
    {"Image     ", 'i', [] { modify(3); }},       {"Scale     ", 's', [] { modify(6); }},
    {"cOlor     ", 'o', [] { change_colors(); }}, {"Go to main", 'g', [] { open_menu(MENU_MAIN); }},
};

static constexpr MenuItem file_menu[] = {
    {"New       ", 'n', [] { newfile(); }},
    {"Load draw ", 'l', [] { loadfile(1); }},
    {"Merge draw", 'm', [] { loadfile(0); }},
    {"Save draw ", 's', [] { savefile(0); }},
    {"save As   ", 'a', [] { savefile(1); }},
    {"save Part ", 'p', [] { save_part(); }},
    {"paleTte   ", 't', [] { loadpalette(); }},
    {"R/c load  ", 'r', [] { loadrowcol(1); }},
    {"r/C merge ", 'c', [] { loadrowcol(0); }},
    {"Offset    ", 'o', [] { load_offset(); }},
    {"Go to main", 'g', [] { open_menu(MENU_MAIN); }},
};

static constexpr MenuItem switch_menu[] = {
    {"grid Lines", 'l',
     [] {
         gridlines = toggled(gridlines);
         redisplay();
     }},
    {"Color     ", 'c',
     [] {
         with_picked_colour([](short colour) {
             curr_color = colour;
             status_line_color(colour);
         });
     }},
    {"Tracking  ", 't',
     [] {
         tracking = toggled(tracking);
         status_line_track();
     }},
    {"cOpies    ", 'o',
     [] {
         copies = toggled(copies);
         status_line_copies();
     }},
    {"Prompts   ", 'p',
     [] {
         mes_on = toggled(mes_on);
         status_line_mes();
     }},
    {"color Filt", 'f', [] { colorfilter(); }},
    {"Swap patrn", 's', [] { modpattern(); }},
    {"Edit patrn", 'e', [] { edit_pattern(); }},
    {"Disk print", 'd',
     [] {
         diskprint = toggled(diskprint);
         status_line_print();
     }},
    // The column numbering changes for the next read-out; nothing is redrawn.
    {"Number dir", 'n', [] { col_direction = toggled(col_direction); }},
    {"Go to main", 'g', [] { open_menu(MENU_MAIN); }},
};

static constexpr MenuItem view_menu[] = {
    {"Zoom in   ", 'z', [] { zoom(); }},
    {"Base      ", 'b',
     [] {
         set_fwindowviewport();
         redisplay();
     }},
    {"Full      ", 'f', [] { full(); }},
    {"Pan       ", 'p', [] { pan(rubber_band(SHAPE_LINE)); }},
    {"faCtor    ", 'c', [] { factorwindow(); }},
    {"Redraw    ", 'r', [] { redisplay(); }},
    {"Go to main", 'g', [] { open_menu(MENU_MAIN); }},
};

// The drawing tools in their table's order, then the text tool.
static constexpr MenuItem draw_menu[] = {
    tool_item<0>(),
    tool_item<1>(),
    tool_item<2>(),
    tool_item<3>(),
    tool_item<4>(),
    tool_item<5>(),
    tool_item<6>(),
    tool_item<7>(),
    {"Text      ", 't', [] { draw_text(); }},
    {"Go to main", 'g', [] { open_menu(MENU_MAIN); }},
};
static_assert(std::size(DRAWING_TOOLS) == 8, "a new tool needs its item in the DRAW menu");

static constexpr MenuItem print_menu[] = {
    {"Row/column", 'r', [] { printrowcol(); }},   {"Header gr ", 'h', [] { printheader(); }},
    {"Block gr  ", 'b', [] { printpattern(1); }}, {"Pattern gr", 'p', [] { printpattern(0); }},
    {"color Filt", 'f', [] { colorfilter(); }},   {"Go to main", 'g', [] { open_menu(MENU_MAIN); }},
};

static constexpr MenuItem setup_menu[] = {
    {"Resize drw", 'r',
     [] {
         // From the menu the resize is asked again while the sheet cannot be
         // had; from its key it runs once.
         if (command_from_key) {
             resize();
             return;
         }
         while (resize() == 0) {
         }
     }},
    {"Mod colors", 'm', [] { modcolor(); }},
    {"swap Patrn", 'p', [] { modpattern(); }},
    {"File name ", 'f', [] { renamedrawing(); }},
    {"Color name", 'c', [] { setcolornames(); }},
    {"Output set", 'o', [] { setprintwidth(); }},
    {"Tablet    ", 't', [] { setup_tablet(); }},
    {"Sml bckgnd", 's',
     [] {
         with_picked_colour([](short colour) {
             smlbackcolor = colour;
             update_small_win();
         });
     }},
    {"Big bckgnd", 'b',
     [] {
         with_picked_colour([](short colour) {
             bigbackcolor = colour;
             update_draw();
         });
     }},
    {"Aspect r. ", 'a', [] { set_aspect_ratio(); }},
    {"Keep setup", 'k', [] { save_config(); }},
    {"Go to main", 'g', [] { open_menu(MENU_MAIN); }},
};

// A row's key is the one capital letter of its text.
template <std::size_t COUNT>
static constexpr bool keys_match_texts(const MenuItem (&items)[COUNT]) {
    for (const MenuItem& item : items)
        if (item.key != menu_item_key(item.text))
            return false;
    return true;
}
static_assert(keys_match_texts(main_menu) && keys_match_texts(edit_menu) &&
              keys_match_texts(file_menu) && keys_match_texts(switch_menu) &&
              keys_match_texts(view_menu) && keys_match_texts(draw_menu) &&
              keys_match_texts(print_menu) && keys_match_texts(setup_menu));

template <std::size_t COUNT>
static constexpr Menu menu(const char* title, const MenuItem (&items)[COUNT]) {
    return {title, items, static_cast<short>(COUNT)};
}

const Menu menus[8] = {
    menu("MAIN", main_menu),     menu("EDIT", edit_menu),   menu("FILE", file_menu),
    menu("SWITCH", switch_menu), menu("VIEW", view_menu),   menu("DRAW", draw_menu),
    menu("PRINT", print_menu),   menu("SETUP", setup_menu),
};

short run_command(short menu, short item, bool from_key) {
    if (menu < 0 || menu > 7 || item < 0 || item >= menus[menu].count)
        return 1;
    const Command command = menus[menu].items[item].command;
    if (command == nullptr)  // "Quit      "
        return confirm_quit() ? 0 : 1;
    command_from_key = from_key;
    command();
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
        if (menu.items[item].key != character)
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
