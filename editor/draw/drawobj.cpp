// Hands the points of a shape to its rasterizer in the current drawmode.
#include "draw/draw.h"
#include "draw/shapes.h"
#include "view/pick.h"

namespace {

constexpr short LINE_POINTS = 2;
constexpr short RECTANGLE_POINTS = 5;  // closed outline: the first corner again at the end

}  // namespace

short drawobj(short shape, double* xs, double* ys) {
    // Two picks on the same square make no shape (the fill has one pick).
    // A rectangle's second pick is its opposite corner P2: P1 shares the
    // first corner's row and meets it whenever the rectangle is one column
    // wide, which is still a shape.
    const short picked = shape == SHAPE_RECTANGLE ? 2 : 1;
    if (shape != TOOL_FILL && xs[picked] == xs[0] && ys[picked] == ys[0]) {
        return 0;
    }
    switch (shape) {
        case SHAPE_LINE:
            return Polyline_Abs(xs, ys, LINE_POINTS);
        case SHAPE_RECTANGLE:
            return Polyline_Abs(xs, ys, RECTANGLE_POINTS);
        default:
            return draw_shape(shape, xs, ys);
    }
}
