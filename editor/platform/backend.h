// What the platform services share with the two back ends (the SDL window and
// the scripted mode): the driver's pointer, the keyboard buffer and the hooks a
// back end offers. Only editor/platform/ includes this header.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/platform.h"

// How the editor reads its input; the back ends pace and script by it.
enum class InputRead {
    mouse,     // mouse function 3
    key_test,  // kbhit, _bios_keybrd(_KEYBRD_READY)
    key_wait,  // one look of a read that waits for a key
};

// One back end. Every hook may be left null.
struct BackEnd {
    void (*read)(InputRead kind);                // the editor reads its input
    void (*pointer_moved)();                     // mouse function 4 placed the pointer
    void (*pointer_changed)();                   // shown, hidden, shape or reset
    void (*set_title)(const std::string& text);  // the whole window title
    void (*stop)();
};
inline const BackEnd* back_end = nullptr;  // null before platform_start

bool window_back_end_start(std::string& reason);
bool script_back_end_start(const std::string& path, std::string& reason);
// The number of steps one script line stands for (the line without its
// leading blanks); -1 when it is not a command.
long script_line_steps(const std::string& line);

// The mouse driver's state.
inline short pointer_x = SCREEN_WIDTH / 2;  // position in screen pixels
inline short pointer_y = SCREEN_HEIGHT / 2;
inline short pointer_buttons = 0;             // 1 left, 2 right
inline int pointer_show_count = -1;           // shown while 0; the driver starts hidden
inline bool pointer_shape_set = false;        // false: the default arrow
inline std::uint16_t pointer_shape[32] = {};  // 16 screen-mask words, 16 pointer-mask words
inline short pointer_hot_x = 0, pointer_hot_y = 0;

inline bool pointer_shown() {
    return pointer_show_count >= 0;
}

// The BIOS keyboard buffer: keys delivered and not yet read.
inline constexpr std::size_t KEY_BUFFER_SIZE = 32;
inline std::deque<std::uint16_t> waiting_keys;
// Puts a key into the buffer; a full buffer drops it, as the BIOS does.
void deliver_key(std::uint16_t code);
// The key code of a printable character on a PC keyboard: its scan code in
// the high byte (0 when the character has no key of its own).
std::uint16_t key_code_for_character(unsigned char character);

// Desktop events not yet taken by the editor; the oldest go when too many wait.
inline constexpr std::size_t DESKTOP_EVENTS_KEPT = 16;
inline std::deque<DesktopEvent> desktop_events;
void deliver_desktop_event(DesktopEvent event);

// Closing the window: the first close asks the quit question, a second one
// ends the program at the next input read.
inline bool close_pending = false;
inline bool end_requested = false;

// Grows with every change of the display (drawing on any page, the palette,
// the visible page), so a back end knows when to present and when it is idle.
std::uint64_t display_changes();

// Writes the visible page as a 640 x 480 RGB PNG in the current palette;
// written beside the target and renamed over it. False with a reason.
bool write_screenshot(const std::string& path, std::string& error);

// 6-bit palette component to 8 bits.
inline int palette_component_8bit(int value) {
    return (value * 255 + 31) / 63;
}

// Forgets the pointer, keyboard and close state (platform_stop).
void reset_input_state();
// Closes the printer and serial devices kept open.
void close_ports();
