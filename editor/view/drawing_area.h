// The drawing area on the world's mapping: clipping to it, the panel origins,
// the base and full views, the small window and the printed square's shape.
#pragma once

#include <cstdint>

#include "world/window.h"

// Aspect ratio and scale of a printed square.
inline double wratio = 0.875;
inline double xratio = 0.8, yratio = 0.8;
inline constexpr int SCALE_TEXT_SIZE = 10;  // 9 characters and the terminator
inline char hscale[SCALE_TEXT_SIZE] = "0.8";
inline char vscale[SCALE_TEXT_SIZE] = "0.8";

// Small window drag offset and the panel drawing origin.
inline short smalltransx = 0, smalltransy = 0;
inline short vpx = 0, vpy = 0;

void clipon();
void clipoff();
void setmwindow();
void setswindow();
void setgwindow();

// The base view: the whole width of the sheet with a margin, squares shaped
// by wratio.
short set_fwindowviewport();
// The full view: the window around every occupied square, in the shape of
// the current one, repainted; 0 (nothing changed) on an empty sheet.
short full();
// The extent of the occupied squares (0, ALEN, 0, ALEN when there are none).
void MaxMinDrawing(short* xmin, short* ymin, short* xmax, short* ymax);

// The small window shows the rows of the sheet at most this many rows from
// the window's, one pixel a square.
inline constexpr std::int64_t SMALL_ROW_REACH = 124;
void set_small_win(short x, short y, short colour);
void update_small_win();
void move_small_win();
void reset_small_win();
