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

// The squares of the line stepper from (x1, y1) to (x2, y2), each handed to
// visit(x, y) in order, the first and the last included (a square may come
// twice). The accumulators start at 0 and step only when they exceed the
// longer side, so the first pass never steps the major axis and the end
// square is reached by the last step, possibly diagonally.
template <typename Visit>
void step_line(short x1, short y1, short x2, short y2, Visit visit) {
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const int adx = dx < 0 ? -dx : dx;
    const int ady = dy < 0 ? -dy : dy;
    const int n = adx > ady ? adx : ady;
    short cx = x1, cy = y1;
    int ex = 0, ey = 0;
    visit(x1, y1);
    for (int i = 0; i < n; ++i) {
        ex += adx;
        ey += ady;
        bool moved = false;
        if (ex > n) {
            ex -= n;
            cx = static_cast<short>(cx + (x2 > cx ? 1 : -1));
            moved = true;
        }
        if (ey > n) {
            ey -= n;
            cy = static_cast<short>(cy + (y2 > cy ? 1 : -1));
            moved = true;
        }
        if (moved) {
            visit(cx, cy);
        }
    }
    if (cx != x2 || cy != y2) {
        visit(x2, y2);
    }
}

// Draws the polyline of n world points in the current drawmode; 0 when n < 2.
// The preview is drawn in exclusive-or in colour 15 (the colour in force is
// kept), so drawing it twice leaves the screen as it was.
short Polyline_Abs(const double* xs, const double* ys, short n);

// Draws the shape of a drawing tool (its number of draw/tools.h) from its
// points in the current drawmode; the maker's result, 0 when nothing is drawn.
short drawobj(short shape, double* xs, double* ys);
