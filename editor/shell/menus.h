// The eight menus of the left panel, the event wait and the dispatcher.
#pragma once

inline constexpr short MENU_MAIN = 0;
inline constexpr short MENU_EDIT = 1;
inline constexpr short MENU_FILE = 2;
inline constexpr short MENU_SWITCH = 3;
inline constexpr short MENU_VIEW = 4;
inline constexpr short MENU_DRAW = 5;
inline constexpr short MENU_PRINT = 6;
inline constexpr short MENU_SETUP = 7;
inline constexpr short NO_SELECTION = -99;
inline constexpr int MENU_TEXT_LENGTH = 10;

inline short curr_menu = 0;
inline short curr_choice = 0;
inline short curr_max = 8;

// What a menu item runs.
using Command = void (*)();
// One menu item: its text (10 characters, one capital letter marking its
// key), that key in lower case, and its command (none for Quit).
struct MenuItem {
    const char* text;
    char key;
    Command command;
};
// One menu: its title and its items.
struct Menu {
    const char* title;
    const MenuItem* items;
    short count;
};
// Indexed by menu number (shell/dispatch.cpp).
extern const Menu menus[8];

short get_event(short* menu, short* item);
short process_event(short menu, short item);
// Runs the command of a selection; from_key: reached by its letter (the key
// path of the hot keys) rather than by the pointer. 0 when Quit was confirmed.
short run_command(short menu, short item, bool from_key);
// The hot key of the menu on show, compared without regard to case.
short check_char_key(short character);

void displaymenu(const char* title, const MenuItem* items, short count);
void high_menu(short item, short style);
void clearmenu();
void update_display(short x, short y);
// The item that pointer row y over the panel stands for in a menu of `count`
// items: -1 just above item 0 (row 55), clamped to the first and last item.
short menu_item_at_row(short y, short count);
// The key of an item text: its one capital letter in lower case, 0 when none.
constexpr char menu_item_key(const char* text) {
    for (const char* c = text; *c; ++c)
        if (*c >= 'A' && *c <= 'Z')
            return static_cast<char>(*c - 'A' + 'a');
    return 0;
}
void displaymain();
void displayedit();
void displayfile();
void displayswitch();
void displayview();
void displaydraw();
void displayprint();
void displaysetup();

// The quit question: 1 when the user chose "Quit!".
short confirm_quit();

short toggle_gridpt(short x, short y);
