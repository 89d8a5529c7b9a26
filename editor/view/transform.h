// 2-D affine transformations in world coordinates: a current matrix `tcur`
// built from translations, rotations and scalings, applied to row vectors
// (x, y, 1), with a small save stack.
#pragma once

using Matrix = double[3][3];

inline constexpr short TSTACK_SIZE = 15;   // room for 15 matrices
inline constexpr short TSTACK_LIMIT = 14;  // of which at most 14 are used

inline Matrix tcur = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
inline Matrix tstk[TSTACK_SIZE] = {};
inline short stk_ptr = 0;
inline Matrix ttmp = {};

void ident(Matrix m);
void tinit();
void tcopy(const Matrix source, Matrix destination);
void tconc(const Matrix p, const Matrix q, Matrix r);
void ttrans(double tx, double ty, short pre);
void trot(double theta, short pre);
void tscale(double sx, double sy, short pre);
void tform(double x, double y, double* xt, double* yt);
short tsave();
short tres();
