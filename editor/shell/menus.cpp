// The eight menus of the left panel: the panel and its highlight (the items
// themselves are shell/dispatch.cpp's rows).
#include "shell/menus.h"

#include <cstring>

#include "platform/platform.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/graphout.h"

// ---------------------------------------------------------------------------
// The panel.
// ---------------------------------------------------------------------------

void clearmenu() {
    cursoroff();
    raised_rect(4, 25, 96, 244, 1, 2, 0, 0);  // the panel, flat
    raised_rect(10, 31, 90, 51, 1, 1, 0, 0);  // the title box
    cursoron();
}

void displaymenu(const char* title, const MenuItem* items, short count) {
    cursoroff();
    _setcolor(7);
    // Titles of up to 9 characters are centred in a 72-pixel field.
    const short title_x =
        static_cast<short>(15 + ((9 - static_cast<int>(std::strlen(title))) * 8) / 2);
    text(title_x, 38, title);
    for (short k = 0; k < count; ++k) text(12, static_cast<short>(61 + 15 * k), items[k].text);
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

// A menu that opens under a pointer resting on the panel (the click that
// opened it) frames the item under the pointer, not item 0: a second click
// that does not move then runs what it is on.
static void show_menu(short number) {
    const Menu& menu = menus[number];
    curr_menu = number;
    curr_max = menu.count;
    curr_choice = mx < 103 ? menu_item_at_row(my, menu.count) : 0;
    displaymenu(menu.title, menu.items, menu.count);
    high_menu(curr_choice, 0);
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
