// The transformation of each edit command, built in `tcur` from the points
// the user picked (the lower-left corners of the picked squares).
#include <cmath>

#include "draw/shapes.h"
#include "modify/modify.h"
#include "view/transform.h"

namespace {

constexpr double SAME_POINT = 1e-6;           // closer than this counts as the same place
constexpr double VERTICAL_LINE = 1.57079635;  // the program's quarter turn

}  // namespace

void build_move(double rx, double ry, double nx, double ny) {
    currtransx = nx - rx;
    currtransy = ny - ry;
    ttrans(currtransx, currtransy, 1);
}

short build_rotate(double px, double py, double ax, double ay, double bx, double by) {
    if (std::fabs(ax - px) < SAME_POINT && std::fabs(ay - py) < SAME_POINT) {
        return 0;  // no direction to turn from
    }
    currrot = getangle(px, py, ax, ay, bx, by);
    ttrans(-px, -py, 1);
    trot(currrot, 0);
    ttrans(px, py, 0);
    return 1;
}

void build_mirror(double ax, double ay, double bx, double by) {
    // The angle of the line through A and B; a vertical line (and A = B) has
    // no horizontal reference and takes a quarter turn.
    currrot = std::fabs(ax - bx) > SAME_POINT ? getangle(ax, ay, bx, ay, bx, by) : VERTICAL_LINE;
    ttrans(-ax, -ay, 1);
    trot(-currrot, 0);
    tscale(1, -1, 0);
    trot(currrot, 0);
    ttrans(ax, ay, 0);
}

short build_scale(double sx, double sy, double hx, double hy, double nx, double ny) {
    const double handle = Dist_Pts(sx, sy, hx, hy);
    if (handle == 0) {
        return 0;
    }
    currscalex = currscaley = Dist_Pts(sx, sy, nx, ny) / handle;
    ttrans(-sx, -sy, 1);
    tscale(currscalex, currscaley, 0);
    ttrans(sx, sy, 0);
    return 1;
}
