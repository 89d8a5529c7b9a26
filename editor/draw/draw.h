// The drawing tools: shapes laid down as whole squares.
#pragma once

// drawmode: while shapes are drawn 0 erases on the screen, 1 previews in XOR,
// 2 places squares; while squares are painted with the pointer it holds the
// button (1 left, 2 right, 0 none).
inline constexpr short DRAW_ERASE = 0;
inline constexpr short DRAW_PREVIEW = 1;
inline constexpr short DRAW_PLACE = 2;
inline short drawmode = 0;

// The pen of the line stepper: column and row of the last square reached.
inline short lx = 0, ly = 0;

// One square in the current drawmode: placed in curr_color, erased on the
// screen only, or nothing while previewing.
void dpoint(short x, short y);
void pMove_Abs(short x, short y);
// Steps an 8-connected chain of squares from the pen to (x, y); the pen moves there.
void pLine_Abs(short x, short y);

// Draws the polyline of n world points in the current drawmode; 0 when n < 2.
// The preview is drawn in exclusive-or in colour 15 (the colour in force is
// kept), so drawing it twice leaves the screen as it was.
short Polyline_Abs(const double* xs, const double* ys, short n);

// Draws the shape of a drawing tool (SHAPE_* of view/pick.h) from its points
// in the current drawmode; the shape routine's result, 0 when nothing is drawn.
short drawobj(short shape, double* xs, double* ys);
