// Stand-ins for routines the edit commands call that are not in the tree yet;
// each goes when the real one lands (a strong definition wins at link time).
#include <cmath>

__attribute__((weak)) double Dist_Pts(double x1, double y1, double x2, double y2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// Counterclockwise angle at O from the ray O->A to the ray O->B, 0 <= angle < 2 pi.
__attribute__((weak)) double getangle(double ox, double oy, double ax, double ay, double bx,
                                      double by) {
    constexpr double FULL_TURN = 6.2831854;
    constexpr double HALF_TURN = 3.1415927;
    const double r = Dist_Pts(ox, oy, bx, by);
    if (r == 0) {
        return 0;
    }
    const double reference = Dist_Pts(ox, oy, ax, ay);
    if (reference == 0) {
        return 0;
    }
    const double px = ox + (ax - ox) * r / reference;
    const double py = oy + (ay - oy) * r / reference;
    const double d = Dist_Pts(px, py, bx, by);
    if (d == 0) {
        return 0;
    }
    double t = (2 * r * r - d * d) / (2 * r * r);
    t = t < -1 ? -1 : (t > 1 ? 1 : t);
    double theta = std::acos(std::fabs(t));
    if (t < 0) {
        theta = HALF_TURN - theta;
    }
    const double cross = (px - ox) * (by - oy) - (py - oy) * (bx - ox);
    return cross > 0 ? theta : FULL_TURN - theta;
}
