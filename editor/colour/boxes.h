// What the colour boxes share: the rule that keeps the pointer inside a box,
// and the "Cancel" and "OK!" buttons of the palette box and the symbol editor,
// lit like an alert's while the pointer is over them.
#pragma once

#include <functional>

// Where the pointer is, measured against the two buttons.
enum class BoxButton { none, cancel, ok };

// The buttons along `top`: "Cancel" (247, top)-(323, top + 20) and "OK!"
// (341, top)-(393, top + 20); `lit` is shown lit, the other in its normal look.
void draw_box_buttons(short top, BoxButton lit);
BoxButton box_button_at(short x, short y, short top);

// A pointer at or past either edge of a box is put back two pixels inside it.
inline short hold_inside(short value, short low, short high) {
    if (value <= low)
        return static_cast<short>(low + 2);
    if (value >= high)
        return static_cast<short>(high - 2);
    return value;
}

// One pass of a box's loop: a waiting key acts on the pointer (Enter as the
// left button, Escape as the right, the arrows move it), then the pointer is
// read into `mx`, `my` and `buttons` and held inside (left, top)-(right, bottom).
void read_pointer_inside(short left, short top, short right, short bottom);

// The loop of a box with "Cancel" and "OK!" along `buttons_top`, the pointer
// held inside (left, top)-(right, bottom): 1 when "OK!" is clicked, 0 for
// "Cancel" or the right button. A left press anywhere else goes to `press`;
// while no button is held the buttons light up under the pointer.
short run_box_loop(short left, short top, short right, short bottom, short buttons_top,
                   const std::function<void()>& press);
