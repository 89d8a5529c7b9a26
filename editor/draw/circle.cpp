// Circles as 96-point polylines, built from twelve angles of one octant.
#include <cmath>

#include "draw/shapes.h"

void circle_points(double cx, double cy, double r, Polyline& points) {
    // Angles 0 to 44 degrees in steps of 4; the eight mirror images run the
    // points counterclockwise from angle 0, point 95 closing on point 0.
    for (short j = 0; j < 12; ++j) {
        const double angle = j * FULL_TURN / 90;
        const double c = r * std::cos(angle);
        const double s = r * std::sin(angle);
        points.x[j] = cx + c;
        points.y[j] = cy + s;
        points.x[23 - j] = cx + s;
        points.y[23 - j] = cy + c;
        points.x[24 + j] = cx - s;
        points.y[24 + j] = cy + c;
        points.x[47 - j] = cx - c;
        points.y[47 - j] = cy + s;
        points.x[48 + j] = cx - c;
        points.y[48 + j] = cy - s;
        points.x[71 - j] = cx - s;
        points.y[71 - j] = cy - c;
        points.x[72 + j] = cx + s;
        points.y[72 + j] = cy - c;
        points.x[95 - j] = cx + c;
        points.y[95 - j] = cy - s;
    }
    points.count = CIRCLE_POINTS;
}

short Circle(double cx, double cy, double r) {
    Polyline points;
    circle_points(cx, cy, r, points);
    return draw_polyline(points);
}
