// Ellipses: a circle of the minor radius stretched along the major axis,
// turned and moved through the transformation stack.
#include "draw/shapes.h"
#include "view/transform.h"

short ellipse(double cx, double cy, double a, double b, double theta) {
    // A minor axis of length 0 cannot be stretched into anything.
    if (b == 0) {
        return 0;
    }
    // The caller's transformation is kept: on the stack when there is room,
    // here otherwise.
    Matrix kept;
    const bool saved = tsave() != 0;
    if (!saved) {
        tcopy(tcur, kept);
        tinit();
    }
    tscale(a / b, 1, 0);
    trot(theta, 0);
    ttrans(cx, cy, 0);
    Polyline points;
    circle_points(0, 0, b, points);
    for (short i = 0; i < points.count; ++i) {
        tform(points.x[i], points.y[i], &points.x[i], &points.y[i]);
    }
    const short result = draw_polyline(points);
    if (saved) {
        tres();
    } else {
        tcopy(kept, tcur);
    }
    return result;
}
