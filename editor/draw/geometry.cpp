// Distances and angles between world points, for the drawing tools and the
// edit commands.
#include <cmath>

#include "draw/shapes.h"

double Dist_Pts(double x1, double y1, double x2, double y2) {
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

double getangle(double ox, double oy, double ax, double ay, double bx, double by) {
    const double r = Dist_Pts(ox, oy, bx, by);
    if (r == 0) {
        return 0;
    }
    // P: the point of the ray O->A at the distance of B. A reference point on
    // O itself gives no ray; east is taken then.
    const double reference = Dist_Pts(ox, oy, ax, ay);
    double px = ox + r;
    double py = oy;
    if (reference != 0) {
        px = ox + (ax - ox) * r / reference;
        py = oy + (ay - oy) * r / reference;
    }
    const double d = Dist_Pts(px, py, bx, by);
    if (d == 0) {
        return 0;
    }
    // The angle at O of the triangle O, P, B from the law of cosines.
    double t = (2 * r * r - d * d) / (2 * r * r);
    if (t > 1) {
        t = 1;
    } else if (t < -1) {
        t = -1;
    }
    double theta = std::acos(std::fabs(t));
    if (t < 0) {
        theta = HALF_TURN - theta;
    }
    const double cross = (px - ox) * (by - oy) - (py - oy) * (bx - ox);
    return cross > 0 ? theta : FULL_TURN - theta;
}
