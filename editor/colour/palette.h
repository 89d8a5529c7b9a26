// The palette on the display, and the palette box that sets its colours.
#pragma once

#include <cstdint>

// The colour being edited in the palette box: red, green, blue (0-63) and 0,
// the layout of one palette entry.
inline unsigned char rgbcolor[4] = {};

// Shows the palette in use, `cur_pal`, on the display: every colour changes
// at once, and no pixel is drawn again.
void apply_palette();
// Takes a palette read from a file (a drawing, a palette, the settings) as
// the palette in use and the confirmed one, and shows it.
void use_palette(const std::int32_t* palette);

// The palette box ("Mod colors" and the palette button of the status line):
// 1 after "OK!", 0 after "Cancel" or the right button, or when no memory was
// left for the screen under it.
short modcolor();
// One slider at (x, y): a black bar (x - 2, y)-(x + 128, y + 16) with its knob
// two pixels further right for each unit of `value` (0-63).
void sbutton(short y, short x, short value);
