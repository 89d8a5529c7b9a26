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

short PolyCirc(double cx, double cy, double r, short n, double a0) {
    if (r == 0) {
        return 0;
    }
    // One side would be a line from the picked point to itself: no polygon.
    if (n < 2) {
        ptscount = 0;
        return 0;
    }
    if (n > POLYGON_SIDES_LIMIT) {
        n = POLYGON_SIDES_LIMIT;
    }
    // Vertex n - 1 lies a full turn from a0, on the point the user picked.
    for (short k = 1; k <= n; ++k) {
        const double angle = a0 + k * FULL_TURN / n;
        xp[k - 1] = cx + r * std::cos(angle);
        yp[k - 1] = cy + r * std::sin(angle);
    }
    xp[n] = xp[0];
    yp[n] = yp[0];
    ptscount = n + 1;
    return Polyline_Abs(xp, yp, ptscount);
}
