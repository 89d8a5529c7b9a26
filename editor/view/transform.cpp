// The current transformation and its save stack.
#include "view/transform.h"

#include <cmath>

namespace {

// Composes the elementary transformation in ttmp into tcur: with `pre` it
// acts on a point before what tcur already holds, otherwise after it.
void compose(short pre) {
    if (pre != 0) {
        // Points are row vectors, so the left factor acts first: ttmp on the left comes before
        // tcur, ttmp on the right after it.
        tconc(ttmp, tcur, tcur);
    } else {
        tconc(tcur, ttmp, tcur);
    }
}

}  // namespace

void ident(Matrix m) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m[row][column] = row == column ? 1.0 : 0.0;
        }
    }
}

void tinit() {
    ident(tcur);
}

void tcopy(const Matrix source, Matrix destination) {
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            destination[row][column] = source[row][column];
        }
    }
}

void tconc(const Matrix p, const Matrix q, Matrix r) {
    // The result is gathered apart because r may be the same array as p or q, as it is in compose;
    // writing into it directly would spoil terms still to be read.
    Matrix product;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) {
                sum += p[row][k] * q[k][column];
            }
            product[row][column] = sum;
        }
    }
    tcopy(product, r);
}

void ttrans(double tx, double ty, short pre) {
    ident(ttmp);
    ttmp[2][0] = tx;
    ttmp[2][1] = ty;
    compose(pre);
}

void trot(double theta, short pre) {
    ident(ttmp);
    // theta is in radians and turns x towards y: a quarter turn takes (1, 0) to (0, 1).
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    ttmp[0][0] = c;
    ttmp[0][1] = s;
    ttmp[1][0] = -s;
    ttmp[1][1] = c;
    compose(pre);
}

void tscale(double sx, double sy, short pre) {
    ident(ttmp);
    ttmp[0][0] = sx;
    ttmp[1][1] = sy;
    compose(pre);
}

void tform(double x, double y, double* xt, double* yt) {
    *xt = tcur[0][0] * x + tcur[1][0] * y + tcur[2][0];
    *yt = tcur[0][1] * x + tcur[1][1] * y + tcur[2][1];
}

short tsave() {
    // A save beyond the fourteenth is refused and leaves tcur as it was.
    if (stk_ptr < 0 || stk_ptr >= TSTACK_LIMIT) {
        return 0;
    }
    tcopy(tcur, tstk[stk_ptr]);
    ++stk_ptr;
    // The caller goes on from the identity, not from the matrix just saved, until tres brings that
    // one back.
    tinit();
    return 1;
}

short tres() {
    if (stk_ptr <= 0) {
        return 0;
    }
    --stk_ptr;
    tcopy(tstk[stk_ptr], tcur);
    return 1;
}
