// The pointer (the driver's spider over the panels, the editor's own XOR image
// over the chart), keys as pointer moves and buttons, and the hot keys.
#pragma once

#include <vector>

// Pointer state.
inline short mx = 0, my = 0;  // position as last read (or placed by snapping)
inline short buttons = 0;     // 1 left, 2 right, 3 both, 0 none
inline short xo = 0, yo = 0;  // where the pointer was last shown
inline short sim_button = 0;  // simulated button from a key, used by the next read
inline short mouseinc = 1;    // keyboard step in grid squares, 1-10
inline short c_off = 1;       // 1 while the pointer is hidden
inline short mcur = 0;        // 1 while the driver's pointer is shown
inline short func_key = 0;    // scan code of the last pointer-moving key

// Pointer images, 21 x 21 saved screen images put with XOR at (x - 10, y - 10).
inline std::vector<unsigned char> cursor1, pkcursor, ulcursor, lrcursor;
inline const unsigned char* cursor = nullptr;  // the image in use

// The pointer-image region: the drawing area and the strip around it.
inline bool in_image_region(short x, short y) {
    return x > 102 && y > 26;
}

short mouse(short function, short* button_state, short* x, short* y);
short cmouse(short function, short bx, short cx, const unsigned short* shape);
void spider_on();
void spider_off();
void cursoroff();
void cursoron();
void movecursor();
void makecursor();
// Gives the driver's pointer the spider shape (mouse function 9); start-up.
void set_spider_shape();
// Hides the pointer for a drawing and tells whether it was shown; the
// matching restore_pointer shows it again only in that case.
short hide_pointer();
void restore_pointer(short was_shown);
// Waits until no button is held; also clears a simulated button.
void clearmouse();

unsigned short bioskey(short command);
unsigned short get_key();
unsigned short waitforkey();
void clearkey();
// The menu hot keys processkey(1) hands a typed character to; the shell sets
// it before it asks (it knows the menu on show).
inline short (*hot_key)(short character) = nullptr;
short processkey(short flag);
void check_move_keys(short scan_code);
void move_mouse(double dx, double dy);
