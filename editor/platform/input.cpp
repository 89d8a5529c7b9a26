// The mouse driver and the BIOS keyboard on top of the back ends, and the
// start and stop of the back end in use.

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

// Minus 1 marks the slot as empty. ungetch stores only 0 to 255, so a character can never look
// like an empty slot.
int pushed_back = -1;   // the character ungetch put back
int pending_scan = -1;  // the scan code getch owes after returning 0
// Kept whether or not a back end is running, so a title set before the start is handed over by
// platform_start. reset_input_state leaves it alone.
std::string window_title = "morva";

// The hook runs before the back end and may throw EndProgram, in which case the back end is not
// asked and the caller's read never returns.
void read_input(InputRead kind) {
    if (input_read_hook != nullptr) {
        input_read_hook();
    }
    if (back_end != nullptr && back_end->read != nullptr) {
        back_end->read(kind);
    }
}

void notify_pointer_changed() {
    if (back_end != nullptr && back_end->pointer_changed != nullptr) {
        back_end->pointer_changed();
    }
}

// Scan codes of the US keyboard for the printable characters 32 to 126.
constexpr unsigned char SCAN_CODES[95] = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  //  !"#$%&'()*+,-./
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10,                          // 0-9
    39, 39, 51, 13, 52, 53, 3,                                       // :;<=>?@
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,              // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,              // N-Z
    26, 43, 27, 7,  12, 41,                                          // [\]^_`
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,              // a-m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,              // n-z
    26, 43, 27, 41,                                                  // {|}~
};

}  // namespace

// The table starts at the space, so the index is the character minus 32: 'A' (65) takes entry 33,
// scan code 30, and gives 0x1E41. Characters outside 32 to 126 get scan code 0, so 13 gives
// 0x000D.
std::uint16_t key_code_for_character(unsigned char character) {
    unsigned scan = character >= 32 && character <= 126 ? SCAN_CODES[character - 32] : 0;
    return static_cast<std::uint16_t>(scan << 8 | character);
}

void deliver_key(std::uint16_t code) {
    // When the buffer is full the new key is lost and the older ones stay, the opposite of
    // deliver_desktop_event, which gives up its oldest event.
    if (waiting_keys.size() < KEY_BUFFER_SIZE) {
        waiting_keys.push_back(code);
    }
}

void deliver_desktop_event(DesktopEvent event) {
    if (desktop_events.size() >= DESKTOP_EVENTS_KEPT) {
        desktop_events.pop_front();
    }
    desktop_events.push_back(std::move(event));
}

bool platform_desktop_event(DesktopEvent& event) {
    if (desktop_events.empty()) {
        return false;
    }
    // Moved out before the pop, which destroys the element. With an empty queue the caller's event
    // is left untouched.
    event = std::move(desktop_events.front());
    desktop_events.pop_front();
    return true;
}

void reset_input_state() {
    pointer_x = SCREEN_WIDTH / 2;
    pointer_y = SCREEN_HEIGHT / 2;
    pointer_buttons = 0;
    // Minus 1 is hidden, one show call away from visible.
    pointer_show_count = -1;
    pointer_shape_set = false;
    waiting_keys.clear();
    desktop_events.clear();
    pushed_back = pending_scan = -1;
    close_pending = end_requested = false;
}

// ---------------------------------------------------------------------------
// Mouse driver
// ---------------------------------------------------------------------------

bool mouse_driver_installed() {
    return true;
}

// Returns the function number unchanged, even for one not handled here; only reset answers
// differently, with -1.
short mouse_interrupt(short function, short& bx, short& cx, short& dx, const std::uint16_t* shape) {
    switch (function) {
        case 0:  // reset: pointer hidden, default shape; two buttons
            pointer_show_count = -1;
            pointer_shape_set = false;
            notify_pointer_changed();
            bx = 2;
            return -1;
        case 1:
            // The count never rises above 0, while each hide lowers it further. Two hides from 0
            // give -2 and need two shows to undo, but extra shows are not saved up against a later
            // hide.
            if (pointer_show_count < 0) {
                ++pointer_show_count;
            }
            notify_pointer_changed();
            break;
        case 2:
            --pointer_show_count;
            notify_pointer_changed();
            break;
        case 3:
            // Must come before the copies below, so that they carry the position and buttons as
            // the back end leaves them.
            read_input(InputRead::mouse);
            bx = pointer_buttons;
            cx = pointer_x;
            dx = pointer_y;
            break;
        case 4:
            // Positions off the screen are pulled to its edge: cx 700 becomes 639, and -5 becomes
            // 0.
            pointer_x = std::clamp<short>(cx, 0, SCREEN_WIDTH - 1);
            pointer_y = std::clamp<short>(dx, 0, SCREEN_HEIGHT - 1);
            if (back_end != nullptr && back_end->pointer_moved != nullptr) {
                back_end->pointer_moved();
            }
            break;
        case 9:
            pointer_hot_x = bx;
            pointer_hot_y = cx;
            // Without a shape only the hot spot changes. A shape must supply as many bytes as
            // pointer_shape holds, since the copy has no other length to go by.
            if (shape != nullptr) {
                std::memcpy(pointer_shape, shape, sizeof pointer_shape);
                pointer_shape_set = true;
            }
            notify_pointer_changed();
            break;
        default:
            break;
    }
    return function;
}

// ---------------------------------------------------------------------------
// Keyboard
// ---------------------------------------------------------------------------

unsigned short _bios_keybrd(unsigned service) {
    if (service == _KEYBRD_READY) {
        read_input(InputRead::key_test);
        // The key stays in the queue, so a following read service returns this same one.
        return waiting_keys.empty() ? 0 : waiting_keys.front();
    }
    if (service != _KEYBRD_READ) {
        return 0;
    }
    for (;;) {
        read_input(InputRead::key_wait);
        if (!waiting_keys.empty()) {
            std::uint16_t code = waiting_keys.front();
            waiting_keys.pop_front();
            return code;
        }
        // Tested only after the queue, so keys already delivered are still handed out when no back
        // end is running.
        if (back_end == nullptr) {
            throw EndProgram{};  // no input will ever come
        }
    }
}

int kbhit() {
    read_input(InputRead::key_test);
    // The two single slots count as well, because getch would return from them without waiting.
    return pushed_back >= 0 || pending_scan >= 0 || !waiting_keys.empty();
}

int getch() {
    // The order of the three sources matters: a character pushed back between the 0 and its scan
    // code comes out first, and the scan code still follows.
    if (pushed_back >= 0) {
        int character = pushed_back;
        pushed_back = -1;
        return character;
    }
    if (pending_scan >= 0) {
        int scan = pending_scan;
        pending_scan = -1;
        return scan;
    }
    unsigned short code = _bios_keybrd(_KEYBRD_READ);
    // A code of 0x3B00 has no character: this call returns 0 and the next returns 0x3B (59).
    if ((code & 0xFF) == 0) {
        pending_scan = code >> 8;
        return 0;
    }
    return code & 0xFF;
}

int ungetch(int character) {
    // A negative value is refused because storing it would read as an empty slot.
    if (pushed_back >= 0 || character < 0) {
        return -1;  // EOF: one character of push-back only
    }
    pushed_back = character & 0xFF;
    return pushed_back;
}

// A pushed-back character or an owed scan code survives this, so kbhit can still report true
// afterwards.
void drop_waiting_keys() {
    waiting_keys.clear();
}

// ---------------------------------------------------------------------------
// Back ends
// ---------------------------------------------------------------------------

bool platform_start(const PlatformOptions& options, std::string& reason) {
    // Ends any back end still running and clears its leftover input before the new one starts.
    platform_stop();
    bool started = options.scripted ? script_back_end_start(options.script_path, reason)
                                    : window_back_end_start(reason);
    if (started && back_end != nullptr && back_end->set_title != nullptr) {
        back_end->set_title(window_title);
    }
    return started;
}

void platform_stop() {
    if (back_end != nullptr && back_end->stop != nullptr) {
        // Called while back_end still points to the running back end; the pointer is cleared only
        // afterwards. With none running, the ports are still closed and the input state is still
        // reset.
        back_end->stop();
    }
    back_end = nullptr;
    close_ports();
    reset_input_state();
}

void platform_set_title(const std::string& drawing_name) {
    window_title = "morva - " + drawing_name;
    if (back_end != nullptr && back_end->set_title != nullptr) {
        back_end->set_title(window_title);
    }
}

bool platform_close_pending() {
    return close_pending;
}
void platform_clear_close() {
    close_pending = false;
}
