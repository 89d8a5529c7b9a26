// Cubic Bezier curves as 50-point polylines.
#include "draw/shapes.h"

// p0 and p1 are the curve's ends, p2 and p3 the control points between them. At t = 1 the four
// coefficients add up to p1.
void beziercoef(double p0, double p1, double p2, double p3, double k[4]) {
    k[3] = 3 * (p2 - p3) - p0 + p1;
    k[2] = 3 * (p0 - 2 * p2 + p3);
    k[1] = 3 * (p2 - p0);
    k[0] = p0;
}

void bezier_points(const double* xs, const double* ys, Polyline& points) {
    double kx[4];
    double ky[4];
    beziercoef(xs[0], xs[1], xs[2], xs[3], kx);
    beziercoef(ys[0], ys[1], ys[2], ys[3], ky);
    for (short i = 0; i < BEZIER_POINTS; ++i) {
        // The last step, i = 49, brings t to 1, so both ends are among the points.
        const double t = i * 0.02040816326530612;  // i / 49
        points.x[i] = ((kx[3] * t + kx[2]) * t + kx[1]) * t + kx[0];
        points.y[i] = ((ky[3] * t + ky[2]) * t + ky[1]) * t + ky[0];
    }
    points.count = BEZIER_POINTS;
}

short Bezier(const double* xs, const double* ys) {
    Polyline points;
    bezier_points(xs, ys, points);
    return draw_polyline(points);
}
