// What the colour boxes share: the pointer kept inside a box (hold_inside of
// ui/io.h), and the "Cancel" and "OK!" buttons of the palette box and the
// symbol editor, lit like an alert's while the pointer is over them.
#pragma once

#include <functional>

#include "ui/io.h"  // hold_inside

// Where the pointer is, measured against the two buttons.
enum class BoxButton { none, cancel, ok };

// The buttons along `top`: "Cancel" (247, top)-(323, top + 20) and "OK!"
// (341, top)-(393, top + 20); `lit` is shown lit, the other in its normal look.
void draw_box_buttons(short top, BoxButton lit);
BoxButton box_button_at(short x, short y, short top);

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
