// The makers of the drawing tools: from the points a tool picked to its
// polyline, curve or fill.
#include "draw/shapes.h"
#include "sheet/dbase.h"
#include "view/drawing_area.h"

namespace {

constexpr short LINE_POINTS = 2;
constexpr short RECTANGLE_POINTS = 5;  // closed outline: the first corner again at the end

// The seed of a fill: the colour of the picked square, or FILL_EMPTY.
short seed_colour(short x, short y) {
    if (sheet == nullptr || !on_sheet(x, y)) {
        return FILL_EMPTY;
    }
    const std::uint8_t cell = sheet[cell_index(x, y)];
    return (cell & CELL_OCCUPIED) ? static_cast<short>(cell & CELL_COLOUR) : FILL_EMPTY;
}

}  // namespace

short make_line(const double* xs, const double* ys) {
    return Polyline_Abs(xs, ys, LINE_POINTS);
}

short make_rectangle(const double* xs, const double* ys) {
    return Polyline_Abs(xs, ys, RECTANGLE_POINTS);
}

short make_circle(const double* xs, const double* ys) {
    return Circle(xs[0], ys[0], Dist_Pts(xs[0], ys[0], xs[1], ys[1]));
}

short make_polygon(const double* xs, const double* ys) {
    // One vertex lies on the picked point P1.
    const double r = Dist_Pts(xs[1], ys[1], xs[0], ys[0]);
    const double a0 = getangle(xs[0], ys[0], xs[0] + r, ys[0], xs[1], ys[1]);
    return PolyCirc(xs[0], ys[0], r, polygon_sides(psides), a0);
}

short make_arc(const double* xs, const double* ys) {
    return Arc(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2]);
}

short make_ellipse(const double* xs, const double* ys) {
    // Only the distance of the minor axis point counts: the minor axis
    // stands at right angles to the major one.
    const double a = Dist_Pts(xs[0], ys[0], xs[2], ys[2]);
    const double b = Dist_Pts(xs[0], ys[0], xs[1], ys[1]);
    const double theta = getangle(xs[0], ys[0], xs[0] + a, ys[0], xs[2], ys[2]);
    return ellipse(xs[0], ys[0], a, b, theta);
}

short make_bezier(const double* xs, const double* ys) {
    return Bezier(xs, ys);
}

short make_fill(const double* xs, const double* ys) {
    const short x = rnd(xs[0]);
    const short y = rnd(ys[0]);
    const short seed = seed_colour(x, y);
    fabort = 0;
    return gfill(x, y, seed);
}
