// The drawing area on the world's mapping: clipping to it, the panel origins,
// the view commands, the small window and the printed square's shape.
#pragma once

#include "world/window.h"

struct RubberBand;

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

short set_fwindowviewport();
short set_aspect_ratio();
short zoom();
// Moves the window by a picked reference and its new place, the line
// between them shown as the caller's rubber band draws it.
short pan(const RubberBand& line);
short full();
short factorwindow();
void MaxMinDrawing(short* xmin, short* ymin, short* xmax, short* ymax);

void set_small_win(short x, short y, short colour);
void update_small_win();
void move_small_win();
void reset_small_win();
