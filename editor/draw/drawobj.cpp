// Hands the points of a shape to its tool's maker in the current drawmode,
// and the rubber band's preview and point rules of the tools.
#include "draw/draw.h"
#include "draw/tools.h"

short drawobj(short shape, double* xs, double* ys) {
    const DrawingTool* tool = drawing_tool(shape);
    if (tool == nullptr) {
        return 0;
    }
    // Two picks on the same square make no shape (the fill has one pick).
    if (tool->apart >= 0 && xs[tool->apart] == xs[0] && ys[tool->apart] == ys[0]) {
        return 0;
    }
    return tool->make(xs, ys);
}

void follow_point(double* xs, double* ys, short index, double x, double y) {
    xs[index] = x;
    ys[index] = y;
}

void follow_rectangle(double* xs, double* ys, short, double x, double y) {
    xs[1] = x;
    ys[1] = ys[0];
    xs[2] = x;
    ys[2] = y;
    xs[3] = xs[0];
    ys[3] = y;
    xs[4] = xs[0];
    ys[4] = ys[0];
}

void follow_bezier(double* xs, double* ys, short index, double x, double y) {
    if (index == 2) {
        xs[2] = xs[3] = x;
        ys[2] = ys[3] = y;
        return;
    }
    follow_point(xs, ys, index, x, y);
}

RubberBand rubber_band(short shape) {
    const DrawingTool* tool = drawing_tool(shape);
    return {shape, tool != nullptr ? tool->follow : follow_point,
            [](short number, double* xs, double* ys) {
                drawmode = DRAW_PREVIEW;
                drawobj(number, xs, ys);
            }};
}
