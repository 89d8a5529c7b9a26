// The DRAW menu's tools: each asks for its points, shows the shape on a
// rubber band while the last point is chosen, places it in the drawing colour
// and starts again, until the user cancels a pick.
#include "draw/shapes.h"
#include "sheet/history.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/pick.h"

namespace {

constexpr short TOOL_POINTS = 6;

// A plain pick of point `index`, after a prompt.
bool pick(const char* prompt, double* xs, double* ys, short index) {
    message(prompt);
    if (!pickcoord(&xs[index], &ys[index], pkcursor.data(), 0)) {
        return false;
    }
    clear_mes();
    return true;
}

// A pick of point `index` on the rubber band of a shape, after a prompt.
bool pick_band(const char* prompt, double* xs, double* ys, short shape, short index) {
    message(prompt);
    if (!pickdcoord(xs, ys, pkcursor.data(), shape, index)) {
        return false;
    }
    clear_mes();
    return true;
}

// The prompts of a tool: its plain picks of P0, P1, ..., then its picks on the
// rubber band of the points that follow them.
struct ToolPicks {
    short tool;
    const char* plain[2];
    const char* band[2];
};

constexpr ToolPicks tool_picks[] = {
    {SHAPE_LINE, {"Pick the line start point"}, {"Pick the line end point"}},
    {SHAPE_RECTANGLE, {"Pick the first corner"}, {"Pick the second corner"}},
    {SHAPE_CIRCLE, {"Pick the circle center point"}, {"Pick a point on the circle"}},
    {SHAPE_POLYGON, {"Pick the polygon center point"}, {"Pick a point on the polygon"}},
    {SHAPE_ARC, {"Pick the arc center point", "Pick an end point"}, {"Pick the second end point"}},
    {SHAPE_ELLIPSE,
     {"Pick the ellipse center point", "Pick the minor axis end point"},
     {"Pick the major axis end point"}},
    {SHAPE_BEZIER,
     {"Pick the spline end point", "Pick the spline second end point"},
     {"Pick the first control point", "Pick the second control point"}},
    {TOOL_FILL, {"Pick the interior of the area to fill"}, {}},
};

// The picks of one shape of a tool; false when one was cancelled.
bool pick_shape(short tool, double* xs, double* ys) {
    for (const ToolPicks& picks : tool_picks) {
        if (picks.tool != tool) {
            continue;
        }
        short index = 0;
        for (const char* prompt : picks.plain) {
            if (prompt != nullptr && !pick(prompt, xs, ys, index++)) {
                return false;
            }
        }
        // The points still to come start on the last one picked, so that a
        // rubber band that never moves draws nothing (the rectangle's corners,
        // the Bezier curve's two control points).
        for (short i = index; i < TOOL_POINTS; ++i) {
            xs[i] = xs[index - 1];
            ys[i] = ys[index - 1];
        }
        for (const char* prompt : picks.band) {
            if (prompt != nullptr && !pick_band(prompt, xs, ys, tool, index++)) {
                return false;
            }
        }
        return true;
    }
    return false;
}

}  // namespace

short draw(short tool) {
    double xs[TOOL_POINTS] = {};
    double ys[TOOL_POINTS] = {};
    if (tool == SHAPE_POLYGON) {
        // The tool goes on with whatever the prompt leaves in psides.
        getnumber(&psides, "No. of sides...");
    }
    for (;;) {
        if (!pick_shape(tool, xs, ys)) {
            clear_mes();
            return 0;
        }
        if (tool != TOOL_FILL) {
            drawmode = DRAW_PLACE;
        }
        drawobj(tool, xs, ys);
        history_end_step();  // each shape (or fill) is one step of the undo history
    }
}
