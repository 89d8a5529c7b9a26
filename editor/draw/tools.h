// The drawing tools of the DRAW menu, one entry each: its name in the menu
// (its capital letter its key), the prompts of its points, how the pointer's
// place joins its points on the rubber band, and how it makes its squares.
// Adding a tool is adding a row here, its maker and its command in the DRAW
// menu's table (shell/dispatch.cpp).
#pragma once

#include "draw/shapes.h"
#include "view/pick.h"

// The tools' numbers, the rubber band's shapes too.
inline constexpr short SHAPE_LINE = 0;
inline constexpr short SHAPE_CIRCLE = 1;
inline constexpr short SHAPE_POLYGON = 2;
inline constexpr short SHAPE_ARC = 3;
inline constexpr short SHAPE_ELLIPSE = 4;
inline constexpr short SHAPE_BEZIER = 5;
inline constexpr short SHAPE_RECTANGLE = 6;
inline constexpr short TOOL_FILL = 7;

// Point `index` takes the pointer's place (x, y).
void follow_point(double* xs, double* ys, short index, double x, double y);
// The rectangle's corners P1 to P4 follow from P0 and the pointer's place.
void follow_rectangle(double* xs, double* ys, short index, double x, double y);
// The Bezier curve's two control points start together on the pointer.
void follow_bezier(double* xs, double* ys, short index, double x, double y);

struct DrawingTool {
    short number;  // SHAPE_* or TOOL_FILL
    const char* name;
    const char* plain[2];  // prompts of the points picked plainly: P0, P1
    const char* band[2];   // prompts of the points then picked on the rubber band
    // The point that must lie on another square than P0 for a shape; -1: none.
    short apart;
    void (*follow)(double* xs, double* ys, short index, double x, double y);
    // Draws the shape of the points in the current drawmode.
    short (*make)(const double* xs, const double* ys);
};

inline constexpr DrawingTool DRAWING_TOOLS[] = {
    {SHAPE_LINE,
     "Line      ",
     {"Pick the line start point"},
     {"Pick the line end point"},
     1,
     follow_point,
     make_line},
    {SHAPE_RECTANGLE,
     "Rectangle ",
     {"Pick the first corner"},
     {"Pick the second corner"},
     // The opposite corner: P1 shares P0's row and meets it whenever the
     // rectangle is one column wide, which is still a shape.
     2,
     follow_rectangle,
     make_rectangle},
    {SHAPE_CIRCLE,
     "Circle    ",
     {"Pick the circle center point"},
     {"Pick a point on the circle"},
     1,
     follow_point,
     make_circle},
    {SHAPE_POLYGON,
     "Polygon   ",
     {"Pick the polygon center point"},
     {"Pick a point on the polygon"},
     1,
     follow_point,
     make_polygon},
    {SHAPE_ARC,
     "Arc       ",
     {"Pick the arc center point", "Pick an end point"},
     {"Pick the second end point"},
     1,
     follow_point,
     make_arc},
    {SHAPE_ELLIPSE,
     "Ellipse   ",
     {"Pick the ellipse center point", "Pick the minor axis end point"},
     {"Pick the major axis end point"},
     1,
     follow_point,
     make_ellipse},
    {SHAPE_BEZIER,
     "Bezier    ",
     {"Pick the spline end point", "Pick the spline second end point"},
     {"Pick the first control point", "Pick the second control point"},
     1,
     follow_bezier,
     make_bezier},
    {TOOL_FILL,
     "Fill      ",
     {"Pick the interior of the area to fill"},
     {},
     -1,
     follow_point,
     make_fill},
};

// The tool of that number; null for none.
constexpr const DrawingTool* drawing_tool(short number) {
    for (const DrawingTool& tool : DRAWING_TOOLS)
        if (tool.number == number)
            return &tool;
    return nullptr;
}

// The rubber band of a tool's shape, for pickdcoord(): its points follow the
// pointer as the tool's do, and it is previewed in exclusive-or.
RubberBand rubber_band(short shape);
