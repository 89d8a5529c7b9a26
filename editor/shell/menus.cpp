// The eight menus of the left panel: their tables, the panel and its highlight.
#include "shell/menus.h"

#include <cstring>
#include <iterator>

#include "draw/tools.h"
#include "platform/platform.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/graphout.h"

// Each item text is 10 characters; its one capital letter is its key.
static const char* const main_menu[] = {
    "File      ", "View      ", "Edit      ", "Switches  ",
    "Print     ", "Draw      ", "set-Up    ", "Quit      ",
};
// An item's position is its number and selects the entry of edit_commands in shell/dispatch.cpp,
// so both must be reordered together; the assertion there compares only the lengths. Capitals must
// differ within a menu, because the first match wins: "roTate" uses T since R belongs to "list
// Remov".
static const char* const edit_menu[] = {
    "list Add  ", "list Remov", "list sHow ", "list cLear", "Move      ", "Copy      ",
    "Delete    ", "roTate    ", "Image     ", "Scale     ", "cOlor     ", "Go to main",
};
static const char* const file_menu[] = {
    "New       ", "Load draw ", "Merge draw", "Save draw ", "save As   ", "save Part ",
    "paleTte   ", "R/c load  ", "r/C merge ", "Offset    ", "Go to main",
};
static const char* const switch_menu[] = {
    "grid Lines", "Color     ", "Tracking  ", "cOpies    ", "Prompts   ", "color Filt",
    "Swap patrn", "Edit patrn", "Disk print", "Number dir", "Go to main",
};
static const char* const view_menu[] = {
    "Zoom in   ", "Base      ", "Full      ", "Pan       ",
    "faCtor    ", "Redraw    ", "Go to main",
};
// The drawing tools in their table's order, then the text tool.
static const char* const draw_menu[] = {
    DRAWING_TOOLS[0].name, DRAWING_TOOLS[1].name, DRAWING_TOOLS[2].name, DRAWING_TOOLS[3].name,
    DRAWING_TOOLS[4].name, DRAWING_TOOLS[5].name, DRAWING_TOOLS[6].name, DRAWING_TOOLS[7].name,
    "Text      ",          "Go to main",
};
static_assert(std::size(DRAWING_TOOLS) == 8, "a new tool needs its item in the DRAW menu");
static const char* const print_menu[] = {
    "Row/column", "Header gr ", "Block gr  ", "Pattern gr", "color Filt", "Go to main",
};
// Keys need to be unique only within their own menu: the pattern swap answers to P here, where S
// is taken by "Sml bckgnd", but to S in the SWITCH menu.
static const char* const setup_menu[] = {
    "Resize drw", "Mod colors", "swap Patrn", "File name ", "Color name", "Output set",
    "Tablet    ", "Sml bckgnd", "Big bckgnd", "Aspect r. ", "Keep setup", "Go to main",
};

// The order must follow the MENU_ constants. Each count must equal the length of its item table,
// since it bounds the drawing loop, the key search and the range check in run_command().
const Menu menus[8] = {
    {"MAIN", main_menu, 8},      {"EDIT", edit_menu, 12},   {"FILE", file_menu, 11},
    {"SWITCH", switch_menu, 11}, {"VIEW", view_menu, 7},    {"DRAW", draw_menu, 10},
    {"PRINT", print_menu, 6},    {"SETUP", setup_menu, 12},
};

// ---------------------------------------------------------------------------
// The panel.
// ---------------------------------------------------------------------------

void clearmenu() {
    cursoroff();
    raised_rect(4, 25, 96, 244, 1, 2, 0, 0);  // the panel, flat
    raised_rect(10, 31, 90, 51, 1, 1, 0, 0);  // the title box
    cursoron();
}

// Draws over whatever is there, so open_menu() calls clearmenu() first. The selection state is
// left to show_menu().
void displaymenu(const char* title, const char* const* items, short count) {
    cursoroff();
    _setcolor(7);
    // Titles of up to 9 characters are centred in a 72-pixel field.
    const short title_x =
        static_cast<short>(15 + ((9 - static_cast<int>(std::strlen(title))) * 8) / 2);
    // "MAIN" has 4 characters, so it starts at 15 + (5 * 8) / 2 = 35.
    text(title_x, 38, title);
    for (short k = 0; k < count; ++k) text(12, static_cast<short>(61 + 15 * k), items[k]);
    cursoron();
}

// style 0 draws the highlight frame, style 2 removes it.
void high_menu(short item, short style) {
    // menu_item_at_row() can give -1, which has no row to frame.
    if (item < 0)
        return;
    const bool was_shown = hide_pointer();
    // The 15-pixel pitch matches displaymenu(): item 2 has its text at row 91 and its frame from
    // 87 to 102.
    raised_rect(8, static_cast<short>(57 + 15 * item), 93, static_cast<short>(72 + 15 * item), 1,
                style, 0, 1);
    restore_pointer(was_shown);
}

short menu_item_at_row(short y, short count) {
    if (y < 55)
        return 0;
    // For 8 items the limit is row 160, the last row of item 6; everything below it counts as item
    // 7.
    if (y > 15 * count + 40)
        return static_cast<short>(count - 1);
    // Rows 56-70 give item 0, 71-85 item 1, ...; row 55 gives -1.
    return static_cast<short>(static_cast<int>((y - 48) / 15.0 + 0.5) - 1);
}

// Redraws only when the pointer reaches another item. A candidate of -1 is stored too, leaving no
// item framed, and run_command() ignores such a selection.
void update_display(short, short y) {
    const short candidate = menu_item_at_row(y, curr_max);
    if (candidate == curr_choice)
        return;
    // The old frame must go before curr_choice is overwritten, as that is the only record of where
    // it stands.
    high_menu(curr_choice, 2);
    curr_choice = candidate;
    high_menu(curr_choice, 0);
}

// Sets the state that the pointer and key handling read: curr_menu for key lookup, curr_max for
// the row limit, and curr_choice in step with the frame drawn on item 0.
static void show_menu(short number) {
    const Menu& menu = menus[number];
    curr_menu = number;
    curr_choice = 0;
    curr_max = menu.count;
    displaymenu(menu.title, menu.items, menu.count);
    high_menu(0, 0);
}

void displaymain() {
    show_menu(MENU_MAIN);
}
void displayedit() {
    show_menu(MENU_EDIT);
}
void displayfile() {
    show_menu(MENU_FILE);
}
void displayswitch() {
    show_menu(MENU_SWITCH);
}
void displayview() {
    show_menu(MENU_VIEW);
}
void displaydraw() {
    show_menu(MENU_DRAW);
}
void displayprint() {
    show_menu(MENU_PRINT);
}
void displaysetup() {
    show_menu(MENU_SETUP);
}

// Returns lower case because check_char_key() folds the typed letter the same way before
// comparing: "roTate" gives 't'.
char menu_item_key(const char* text) {
    for (const char* c = text; *c; ++c)
        if (*c >= 'A' && *c <= 'Z')
            return static_cast<char>(*c - 'A' + 'a');
    return 0;
}
