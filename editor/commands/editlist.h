// The edit list: the squares the editing commands work on. Membership is the
// listed flag of each occupied cell, the bounds are the extent gxmin..gymax of
// sheet/dbase.h. Also the clearing of the scratch image `edit`.
#pragma once

#include <cstdint>

#include "sheet/list_flags.h"

inline constexpr short LIST_INCLUDE = 0;  // build_gp: add an area to the list
inline constexpr short LIST_EXCLUDE = 1;  // build_gp: take an area out of it

// The interactive "list Add" (mode 0) and "list Remov" (mode 1): the user picks
// the two corners of an area. The result of the list display, 1 when prompts
// are off, 0 when cancelled.
short build_gp(short mode);

// mark_listed() with the colour filter: add sets, remove clears.
void add_to_gp(short x0, short y0, short x1, short y1);
void remove_from_gp(short x0, short y0, short x1, short y1);

// Highlights the list until a button is pressed; 0 when there is no list, else
// the button state that ended the display.
short show_gp();
