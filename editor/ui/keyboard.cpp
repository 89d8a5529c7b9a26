// The keyboard: BIOS key reads, and keys that stand in for the mouse (Enter
// and space the left button, Escape and Backspace the right one, the keypad
// keys pointer steps, digits the step size) before the menu hot keys.
#include "platform/platform.h"
#include "ui/keys.h"

namespace {

constexpr short LEFT_BUTTON = 1;
constexpr short RIGHT_BUTTON = 2;
constexpr short LARGEST_STEP = 10;  // the step set by '0'

}  // namespace

unsigned short bioskey(short command) {
    return _bios_keybrd(command == 0 ? _KEYBRD_READ : _KEYBRD_READY);
}

unsigned short get_key() {
    return _bios_keybrd(_KEYBRD_READ);
}

unsigned short waitforkey() {
    return get_key();
}

void clearkey() {
    drop_waiting_keys();
}

short processkey(short flag) {
    while (bioskey(1) != 0) {
        const unsigned short key = bioskey(0);
        const signed char character = static_cast<signed char>(key & 0xFF);
        if (character == 0) {
            check_move_keys(static_cast<short>(key >> 8));
            continue;
        }
        if (character == 13 || character == 10 || character == 32) {
            sim_button = LEFT_BUTTON;
            return 1;
        }
        if (character == 8 || character == 27) {
            sim_button = RIGHT_BUTTON;
            return 1;
        }
        if (character >= '1' && character <= '9') {
            mouseinc = static_cast<short>(character - '0');
            return 1;
        }
        if (character == '0') {
            mouseinc = LARGEST_STEP;
            return 1;
        }
        return flag == 0 || hot_key == nullptr ? character : hot_key(character);
    }
    return 1;
}
