/*
 * Exercises the current transformation matrix and the stack that saves it. The building calls
 * compose steps into that one matrix, and a point is then mapped through it to reveal the result.
 * Matrix and stack outlive a test, so both are reset before each one.
 */
#include "view/transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Point {
    double x, y;
};

Point apply(double x, double y) {
    Point p;
    tform(x, y, &p.x, &p.y);
    return p;
}

class TransformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Popping overwrites the current matrix, so the stack is emptied first and the identity
        // set last.
        while (tres() != 0) {
        }
        tinit();
    }
};

TEST_F(TransformTest, RotationByAQuarterTurnIsCounterclockwise) {
    // The angle is in radians. The checks allow a tolerance because the cosine of the rounded
    // quarter turn is not exactly zero.
    trot(M_PI / 2, 0);
    const Point a = apply(1, 0);
    const Point b = apply(0, 1);
    EXPECT_NEAR(a.x, 0, 1e-12);
    EXPECT_NEAR(a.y, 1, 1e-12);
    EXPECT_NEAR(b.x, -1, 1e-12);
    EXPECT_NEAR(b.y, 0, 1e-12);
}

TEST_F(TransformTest, PreFlagDecidesWhetherTheNewStepActsFirstOrLast) {
    struct Case {
        short pre;
        double expected_x;
    };
    // Scale by 2, then a translation by (1, 0) composed with and without pre.
    for (const Case c : {Case{1, 4.0}, Case{0, 3.0}}) {
        tinit();
        tscale(2, 2, 0);
        // With pre set the translation acts first, (1 + 1) * 2 = 4; without it the scaling does, 1
        // * 2 + 1 = 3.
        ttrans(1, 0, c.pre);
        const Point p = apply(1, 0);
        EXPECT_DOUBLE_EQ(p.x, c.expected_x) << "pre " << c.pre;
        EXPECT_DOUBLE_EQ(p.y, 0.0);
    }
}

TEST_F(TransformTest, ScalingAboutAPointKeepsThatPoint) {
    // The scale-factor view: halve the window about its centre (50, 53.7).
    ttrans(-50, -53.7, 1);
    // Without pre, the scaling and the move back follow the shift to the origin: x = -12 becomes
    // -62, then -31, then 19.
    tscale(0.5, 0.5, 0);
    ttrans(50, 53.7, 0);
    const Point centre = apply(50, 53.7);
    const Point corner = apply(-12, -1);
    EXPECT_NEAR(centre.x, 50, 1e-12);
    EXPECT_NEAR(centre.y, 53.7, 1e-12);
    EXPECT_NEAR(corner.x, 19, 1e-12);
    EXPECT_NEAR(corner.y, 26.35, 1e-12);
}

TEST_F(TransformTest, ConcatenationMayWriteIntoItsOwnOperand) {
    Matrix m = {{1, 2, 0}, {3, 4, 0}, {5, 6, 1}};
    // Writing results straight into the operand would spoil later terms: with m[0][0] already 7,
    // m[0][1] would come to 22 instead of 10.
    tconc(m, m, m);
    EXPECT_DOUBLE_EQ(m[0][0], 7);
    EXPECT_DOUBLE_EQ(m[0][1], 10);
    EXPECT_DOUBLE_EQ(m[1][0], 15);
    EXPECT_DOUBLE_EQ(m[1][1], 22);
    EXPECT_DOUBLE_EQ(m[2][0], 28);
    EXPECT_DOUBLE_EQ(m[2][1], 40);
}

TEST_F(TransformTest, StackTakesFourteenAndRefusesTheFifteenth) {
    for (int i = 0; i < TSTACK_LIMIT; ++i) {
        // Each push leaves the identity behind, so every saved matrix holds a single translation
        // by 1.
        ttrans(1, 0, 0);
        EXPECT_EQ(tsave(), 1) << "push " << i;
        EXPECT_DOUBLE_EQ(apply(0, 0).x, 0.0) << "tsave resets the current matrix";
    }
    ttrans(7, 0, 0);
    EXPECT_EQ(tsave(), 0);
    EXPECT_DOUBLE_EQ(apply(0, 0).x, 7.0) << "a refused push leaves the matrix as it was";
    // Each pop brings back the matrix pushed: the k-th push held k translations.
    for (int i = TSTACK_LIMIT; i >= 1; --i) {
        EXPECT_EQ(tres(), 1);
        EXPECT_DOUBLE_EQ(apply(0, 0).x, 1.0) << "pop " << i;
    }
    // The last pop left a translation by 1 as the current matrix, so adding 2 gives 3.
    ttrans(2, 0, 0);
    EXPECT_EQ(tres(), 0);
    EXPECT_DOUBLE_EQ(apply(0, 0).x, 3.0) << "a pop from the empty stack changes nothing";
}

}  // namespace
