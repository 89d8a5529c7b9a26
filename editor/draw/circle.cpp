// Circles as 96-point polylines, built from twelve angles of one octant.
#include <cmath>

#include "draw/shapes.h"

void circle_points(double cx, double cy, double r) {
    // Angles 0 to 44 degrees in steps of 4; the eight mirror images run the
    // points counterclockwise from angle 0, point 95 closing on point 0.
    for (short j = 0; j < 12; ++j) {
        const double angle = j * FULL_TURN / 90;
        const double c = r * std::cos(angle);
        const double s = r * std::sin(angle);
        xp[j] = cx + c;
        yp[j] = cy + s;
        xp[23 - j] = cx + s;
        yp[23 - j] = cy + c;
        xp[24 + j] = cx - s;
        yp[24 + j] = cy + c;
        xp[47 - j] = cx - c;
        yp[47 - j] = cy + s;
        xp[48 + j] = cx - c;
        yp[48 + j] = cy - s;
        xp[71 - j] = cx - s;
        yp[71 - j] = cy - c;
        xp[72 + j] = cx + s;
        yp[72 + j] = cy - c;
        xp[95 - j] = cx + c;
        yp[95 - j] = cy - s;
    }
    ptscount = CIRCLE_POINTS;
}

short Circle(double cx, double cy, double r) {
    circle_points(cx, cy, r);
    return Polyline_Abs(xp, yp, CIRCLE_POINTS);
}
