// Arcs of a circle, counterclockwise between two directions.
#include <algorithm>
#include <cmath>

#include "draw/shapes.h"

void arc_points(double cx, double cy, double x1, double y1, double x2, double y2,
                Polyline& points) {
    const double r = Dist_Pts(cx, cy, x1, y1);
    // The directions of both end points, measured from east.
    double a1 = getangle(cx, cy, cx + std::fabs(x1), cy, x1, y1);
    const double a2 = getangle(cx, cy, cx + std::fabs(x2), cy, x2, y2);
    points.x[0] = cx + r * std::cos(a1);
    points.y[0] = cy + r * std::sin(a1);

    // A hundredth of a turn, or more on small circles so that no chord strays
    // more than 0.001 squares from the circle.
    double step = 2.0943951333;
    if (r > 0.001) {
        step = std::max(0.062831854, 2 * std::acos(1 - 0.001 / r));
    }
    if (a1 > a2) {
        a1 -= FULL_TURN;
    }
    short i = 1;
    // The last entry is kept for the end point.
    for (double a = a1 + step; a < a2 && i < POLYLINE_POINTS - 1; a += step) {
        points.x[i] = cx + r * std::cos(a);
        points.y[i] = cy + r * std::sin(a);
        ++i;
    }
    points.x[i] = cx + r * std::cos(a2);
    points.y[i] = cy + r * std::sin(a2);
    points.count = static_cast<short>(i + 1);
}

short Arc(double cx, double cy, double x1, double y1, double x2, double y2) {
    if (Dist_Pts(cx, cy, x1, y1) <= 0) {
        return 0;
    }
    Polyline points;
    arc_points(cx, cy, x1, y1, x2, y2, points);
    return draw_polyline(points);
}
