// The shapes of the DRAW menu turned into squares: circle, regular polygon,
// arc, ellipse and Bezier curve as polylines of world points, the geometry
// they share with the edit commands, the area fill, text in the editor's
// font, and the DRAW commands themselves.
#pragma once

#include "draw/draw.h"

// ---------------------------------------------------------------------------
// The polyline of the current curve.
// ---------------------------------------------------------------------------

inline constexpr short POLYLINE_POINTS = 500;                      // room in a Polyline
inline constexpr short CIRCLE_POINTS = 96;                         // circles and ellipses
inline constexpr short BEZIER_POINTS = 50;                         // Bezier curves
inline constexpr short POLYGON_SIDES_LIMIT = POLYLINE_POINTS - 1;  // n sides need n + 1 points

// The points of one curve in world squares, built before it is drawn.
struct Polyline {
    double x[POLYLINE_POINTS] = {};
    double y[POLYLINE_POINTS] = {};
    short count = 0;
};

// The program's constants for a full and a half turn.
inline constexpr double FULL_TURN = 6.2831854;
inline constexpr double HALF_TURN = 3.1415927;

// ---------------------------------------------------------------------------
// Geometry, shared with the edit commands.
// ---------------------------------------------------------------------------

// Distance between two world points.
double Dist_Pts(double x1, double y1, double x2, double y2);
// Counterclockwise angle at O from the ray O->A to the ray O->B, radians,
// 0 when B is O or lies on the ray O->A.
double getangle(double ox, double oy, double ax, double ay, double bx, double by);

// ---------------------------------------------------------------------------
// Curves, drawn in the current drawmode; each returns what Polyline_Abs does.
// ---------------------------------------------------------------------------

// Each curve's points are built into a Polyline by its *_points function
// without drawing them.
short Circle(double cx, double cy, double r);
void circle_points(double cx, double cy, double r, Polyline& points);  // 96 points
// Regular polygon of n sides in the circle of radius r, the last vertex in
// direction a0; fewer than 2 sides draw nothing (no points), more than
// POLYGON_SIDES_LIMIT are limited to it.
short PolyCirc(double cx, double cy, double r, short n, double a0);
void polygon_points(double cx, double cy, double r, short n, double a0, Polyline& points);
// Arc about (cx, cy) with the radius of (x1, y1), counterclockwise from the
// direction of (x1, y1) to that of (x2, y2).
short Arc(double cx, double cy, double x1, double y1, double x2, double y2);
void arc_points(double cx, double cy, double x1, double y1, double x2, double y2, Polyline& points);
// Ellipse with semi-axis a along direction theta and semi-axis b across it.
short ellipse(double cx, double cy, double a, double b, double theta);
// Cubic curve from (xs[0], ys[0]) to (xs[1], ys[1]); xs[2], ys[2] pulls at the
// first end, xs[3], ys[3] at the second.
short Bezier(const double* xs, const double* ys);
void bezier_points(const double* xs, const double* ys, Polyline& points);  // 50 points
// Draws the points as a polyline; what Polyline_Abs returns.
inline short draw_polyline(const Polyline& points) {
    return Polyline_Abs(points.x, points.y, points.count);
}
// Coefficients of one coordinate of that curve: k[i] multiplies t to the i.
void beziercoef(double p0, double p1, double p2, double p3, double k[4]);

// The makers of the drawing tools (draw/tools.h): each draws its shape from
// the points its tool picked, in the current drawmode.
short make_line(const double* xs, const double* ys);
short make_rectangle(const double* xs, const double* ys);  // P0 to P4, closed
short make_circle(const double* xs, const double* ys);     // centre, a point on it
short make_polygon(const double* xs, const double* ys);    // centre, a vertex
short make_arc(const double* xs, const double* ys);
short make_ellipse(const double* xs, const double* ys);
short make_bezier(const double* xs, const double* ys);
short make_fill(const double* xs, const double* ys);  // the seed square

// The number of sides a polygon is drawn with for the answer of the sides
// prompt: its integer part, 0 for negative answers, at most the limit.
short polygon_sides(double answer);

// ---------------------------------------------------------------------------
// Area fill.
// ---------------------------------------------------------------------------

inline constexpr short FILL_EMPTY = -1;  // seed colour of an empty square
inline short fabort = 0;                 // set when the user stops a fill

// Fills the region of squares in the state of the seed (its colour, or
// FILL_EMPTY) around (x, y) with curr_color; 1 when done, 0 when stopped or
// refused (seed colour = curr_color).
short gfill(short x, short y, short seed);
// 1 when (x, y) lies on the sheet in the seed's state and no stop is pending.
short validfill(short x, short y, short seed);
// Asked before every run the fill lays down: polls the keyboard and the
// pointer and answers 1 when the user asked to stop (right button alone, or
// Escape / Backspace standing for it).
short fill_stop_requested();
// When set, gfill asks this instead of fill_stop_requested (for tests).
inline short (*fill_stop_check)() = nullptr;

// ---------------------------------------------------------------------------
// Text in the editor's font.
// ---------------------------------------------------------------------------

inline constexpr int TEXT_BUFFER_SIZE = 128;

// Places one character with its lower-left base-line square at (x, y); codes
// 128 to 255 have no glyph and place nothing.
void draw_text_c(short x, short y, unsigned char character);
// Places a text from (x, y), 8 columns a character.
void draw_text_s(short x, short y, const char* text);

// ---------------------------------------------------------------------------
// The DRAW commands.
// ---------------------------------------------------------------------------

inline double psides = 0;  // the last answer to the polygon's sides prompt

// Runs one drawing tool (its number of draw/tools.h) until the user cancels
// a pick; returns 0.
short draw(short tool);
// The text tool: one pick, one text; returns 0.
short draw_text();
