// Regular polygons inscribed in a circle.
#include <cmath>

#include "draw/shapes.h"

short polygon_sides(double answer) {
    if (!(answer > 0)) {
        return 0;
    }
    if (answer >= POLYGON_SIDES_LIMIT) {
        return POLYGON_SIDES_LIMIT;
    }
    return static_cast<short>(answer);
}

void polygon_points(double cx, double cy, double r, short n, double a0, Polyline& points) {
    // One side would be a line from the picked point to itself: no polygon.
    if (n < 2) {
        points.count = 0;
        return;
    }
    if (n > POLYGON_SIDES_LIMIT) {
        n = POLYGON_SIDES_LIMIT;
    }
    // Vertex n - 1 lies a full turn from a0, on the point the user picked.
    for (short k = 1; k <= n; ++k) {
        const double angle = a0 + k * FULL_TURN / n;
        points.x[k - 1] = cx + r * std::cos(angle);
        points.y[k - 1] = cy + r * std::sin(angle);
    }
    points.x[n] = points.x[0];
    points.y[n] = points.y[0];
    points.count = static_cast<short>(n + 1);
}

short PolyCirc(double cx, double cy, double r, short n, double a0) {
    if (r == 0) {
        return 0;
    }
    Polyline points;
    polygon_points(cx, cy, r, n, a0, points);
    return points.count == 0 ? 0 : draw_polyline(points);
}
