// The DRAW menu's tools: each asks for its points, shows the shape on a
// rubber band while the last point is chosen, places it in the drawing colour
// and starts again, until the user cancels a pick.
#include "draw/shapes.h"
#include "draw/tools.h"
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
    if (!pickdcoord(xs, ys, pkcursor.data(), rubber_band(shape), index)) {
        return false;
    }
    clear_mes();
    return true;
}

// The picks of one shape of a tool; false when one was cancelled.
bool pick_shape(short tool, double* xs, double* ys) {
    if (const DrawingTool* picks = drawing_tool(tool)) {
        short index = 0;
        for (const char* prompt : picks->plain) {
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
        for (const char* prompt : picks->band) {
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
