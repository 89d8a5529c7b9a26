// From the points a drawing tool picked to its curve or fill: the shapes
// drawobj hands on beyond lines and rectangles.
#include "draw/shapes.h"
#include "sheet/dbase.h"
#include "shell/menus.h"
#include "view/pick.h"

namespace {

// The seed of a fill: the colour of the picked square, or FILL_EMPTY.
short seed_colour(short x, short y) {
    if (sheet == nullptr || !on_sheet(x, y)) {
        return FILL_EMPTY;
    }
    const std::uint8_t cell = sheet[cell_index(x, y)];
    return (cell & CELL_OCCUPIED) ? static_cast<short>(cell & CELL_COLOUR) : FILL_EMPTY;
}

}  // namespace

short draw_shape(short tool, const double* xs, const double* ys) {
    switch (tool) {
        case SHAPE_CIRCLE:
            return Circle(xs[0], ys[0], Dist_Pts(xs[0], ys[0], xs[1], ys[1]));
        case SHAPE_POLYGON: {
            // One vertex lies on the picked point P1.
            const double r = Dist_Pts(xs[1], ys[1], xs[0], ys[0]);
            const double a0 = getangle(xs[0], ys[0], xs[0] + r, ys[0], xs[1], ys[1]);
            return PolyCirc(xs[0], ys[0], r, polygon_sides(psides), a0);
        }
        case SHAPE_ARC:
            return Arc(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2]);
        case SHAPE_ELLIPSE: {
            // Only the distance of the minor axis point counts: the minor axis
            // stands at right angles to the major one.
            const double a = Dist_Pts(xs[0], ys[0], xs[2], ys[2]);
            const double b = Dist_Pts(xs[0], ys[0], xs[1], ys[1]);
            const double theta = getangle(xs[0], ys[0], xs[0] + a, ys[0], xs[2], ys[2]);
            return ellipse(xs[0], ys[0], a, b, theta);
        }
        case SHAPE_BEZIER:
            return Bezier(xs, ys);
        case TOOL_FILL: {
            const short x = rnd(xs[0]);
            const short y = rnd(ys[0]);
            const short seed = seed_colour(x, y);
            fabort = 0;
            return gfill(x, y, seed);
        }
        default:
            return 0;
    }
}
