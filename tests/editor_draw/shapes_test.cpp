// The shapes of the drawing tools, placed on a sheet: which squares each one
// lays down.
#include "draw/shapes.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "draw/tools.h"
#include "sheet_fixture.h"
#include "view/pick.h"
#include "view/transform.h"

namespace {

// Draws shapes on a sheet and compares the squares left occupied with the sets expected. Table
// cases all go through drawobj, which takes a tool and two coordinate arrays; the single tests
// call drawobj or the shape functions directly. The sheet keeps whatever was drawn before, so a
// test that compares two shapes saves occupied() and calls make_sheet between them. The Geometry
// tests at the end check only the arithmetic of angles, distances and curve coefficients, with no
// sheet.
struct ShapeCase {
    std::string name;
    short tool;
    std::vector<double> points;  // x, y pairs of square centres, as picks give them
    Squares expected;
};

// A case is shown by its name, not as a dump of its bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

// The meaning of the points depends on the tool. A rectangle gives its four corners and the first
// one again, a circle its centre and a point on the rim. An arc gives centre, start and end, where
// the end sets only the direction: (16.5, 10.5) lies 6 from the centre, yet the radius stays 3. An
// ellipse gives centre, minor end and major end, and a Bezier curve both ends before its control
// points.
std::vector<ShapeCase> shape_cases() {
    return {
        {"line (0,0)-(5,2)",
         SHAPE_LINE,
         {0.5, 0.5, 5.5, 2.5},
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}}},
        {"line (0,0)-(4,1)",
         SHAPE_LINE,
         {0.5, 0.5, 4.5, 1.5},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}},
        {"line picked twice on one square", SHAPE_LINE, {3.5, 3.5, 3.5, 3.5}, {}},
        {"rectangle",
         SHAPE_RECTANGLE,
         {1.5, 1.5, 3.5, 1.5, 3.5, 3.5, 1.5, 3.5, 1.5, 1.5},
         {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}},
        {"rectangle one column wide",
         SHAPE_RECTANGLE,
         {1.5, 1.5, 1.5, 1.5, 1.5, 3.5, 1.5, 3.5, 1.5, 1.5},
         {{1, 1}, {1, 2}, {1, 3}}},
        {"rectangle picked twice on one square",
         SHAPE_RECTANGLE,
         {1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5},
         {}},
        {"circle of radius 1",
         SHAPE_CIRCLE,
         {10.5, 10.5, 11.5, 10.5},
         {{9, 9}, {10, 9}, {11, 9}, {9, 10}, {11, 10}, {9, 11}, {10, 11}, {11, 11}}},
        {"circle of radius 2",
         SHAPE_CIRCLE,
         {10.5, 10.5, 12.5, 10.5},
         {{8, 9},
          {8, 10},
          {8, 11},
          {9, 8},
          {9, 9},
          {9, 11},
          {9, 12},
          {10, 8},
          {10, 12},
          {11, 8},
          {11, 9},
          {11, 11},
          {11, 12},
          {12, 9},
          {12, 10},
          {12, 11}}},
        {"circle picked twice on its centre", SHAPE_CIRCLE, {10.5, 10.5, 10.5, 10.5}, {}},
        {"arc ending in the direction it starts",
         SHAPE_ARC,
         {10.5, 10.5, 13.5, 10.5, 16.5, 10.5},
         {{13, 10}}},
        {"arc from east to north",
         SHAPE_ARC,
         {10.5, 10.5, 13.5, 10.5, 10.5, 13.5},
         {{13, 10}, {13, 11}, {13, 12}, {12, 12}, {12, 13}, {11, 13}, {10, 13}}},
        {"ellipse with its major end on the centre",
         SHAPE_ELLIPSE,
         {10.5, 10.5, 13.5, 10.5, 10.5, 10.5},
         {{10, 7}, {10, 8}, {10, 9}, {10, 10}, {10, 11}, {10, 12}, {10, 13}}},
        {"Bezier curve with its control points on the chord",
         SHAPE_BEZIER,
         {0.5, 0.5, 6.5, 0.5, 2.5, 0.5, 4.5, 0.5},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {"Bezier curve with both ends on one square",
         SHAPE_BEZIER,
         {5.5, 5.5, 5.5, 5.5, 9.5, 9.5, 1.5, 9.5},
         {}},
    };
}

class ShapeTable : public SheetTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTable, PlacesTheseSquares) {
    const ShapeCase& shape = GetParam();
    // Six points are the most a case may hold; the rectangle, with five, is the longest in the
    // table. Entries a case does not fill stay zero.
    double xs[6] = {};
    double ys[6] = {};
    for (std::size_t i = 0; i < shape.points.size() / 2; ++i) {
        xs[i] = shape.points[2 * i];
        ys[i] = shape.points[2 * i + 1];
    }
    drawobj(shape.tool, xs, ys);
    EXPECT_EQ(occupied(), shape.expected);
}

// Test names must be unique and free of punctuation, so two cases may not differ in punctuation
// alone. "line (0,0)-(5,2)" becomes "line__0_0___5_2_".
INSTANTIATE_TEST_SUITE_P(Tools, ShapeTable, ::testing::ValuesIn(shape_cases()),
                         [](const auto& info) {
                             std::string name;
                             for (char c : info.param.name) {
                                 // The cast is needed because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The line tool is expected to place nothing for such a pick, as the table says, but Polyline_Abs
// called directly still marks the square. Making the two agree would break one of the tests.
TEST_F(SheetTest, LineFromASquareToItselfPlacesThatSquare) {
    const double xs[] = {7.5, 7.5};
    const double ys[] = {4.5, 4.5};
    Polyline_Abs(xs, ys, 2);
    EXPECT_EQ(occupied(), (Squares{{7, 4}}));
}

TEST_F(SheetTest, PolygonOfFewerThanTwoSidesPlacesNothing) {
    for (short sides : {1, 0, -3}) {
        EXPECT_EQ(PolyCirc(10.5, 10.5, 3, sides, 0), 0) << sides;
    }
    // The three calls share one sheet, so a single look at the end covers them all.
    EXPECT_TRUE(occupied().empty());
}

TEST_F(SheetTest, FourSidedPolygonHasAVertexOnThePickedPoint) {
    // The number of sides is a global and not an argument of drawobj, so it has to be set before
    // the call. The pick lies 2 east of the centre, which puts the corners at (12,10), (10,12),
    // (8,10) and (10,8).
    psides = 4;
    double xs[] = {10.5, 12.5};
    double ys[] = {10.5, 10.5};
    drawobj(SHAPE_POLYGON, xs, ys);
    EXPECT_EQ(occupied(),
              (Squares{{10, 12}, {9, 11}, {8, 10}, {9, 9}, {10, 8}, {11, 9}, {12, 10}, {11, 11}}));
}

TEST_F(SheetTest, PolygonWithMoreSidesThanThePointsHoldIsLimited) {
    psides = 100000;
    double xs[] = {20.5, 30.5};
    double ys[] = {20.5, 20.5};
    EXPECT_EQ(drawobj(SHAPE_POLYGON, xs, ys), POLYLINE_POINTS);
    Polyline points;
    // The limit must also hold when the points are asked for directly, not just through the tool.
    polygon_points(20.5, 20.5, 10, POLYGON_SIDES_LIMIT + 100, 0, points);
    EXPECT_EQ(points.count, POLYLINE_POINTS);
    // As many sides as that make a ring of radius 10 through the compass points.
    const Squares polygon = occupied();
    for (const Square& square : polygon) {
        const double d = Dist_Pts(square.first + 0.5, square.second + 0.5, 20.5, 20.5);
        // A point lies at most about 0.71, half a diagonal, from the centre of its square, so a
        // tolerance of 1 covers the rounding to squares.
        EXPECT_NEAR(d, 10, 1) << square.first << "," << square.second;
    }
    for (const Square& compass : {Square{30, 20}, Square{20, 30}, Square{10, 20}, Square{20, 10}}) {
        EXPECT_TRUE(polygon.count(compass)) << compass.first << "," << compass.second;
    }
}

TEST_F(SheetTest, ArcEndingJustClockwiseOfItsStartIsNearlyTheWholeCircle) {
    // The end lies 6 east and 1 south of the centre, about 9.5 degrees clockwise of the start.
    // Going counterclockwise leaves a gap of only about 0.8 of a square at radius 5.
    Arc(10.5, 10.5, 15.5, 10.5, 16.5, 9.5);
    const Squares arc = occupied();
    // On the old sheet the arc's squares would be counted as the circle's, and the check that the
    // arc lies within the circle could not fail.
    make_sheet(40, 40);
    Circle(10.5, 10.5, 5);
    const Squares circle = occupied();
    // Everything of the circle but the squares just below the start.
    for (const Square& square : arc) {
        EXPECT_TRUE(circle.count(square)) << square.first << "," << square.second;
    }
    // Together with the loop above, this means that the arc lacks at most two of the circle's
    // squares.
    EXPECT_GE(arc.size() + 2, circle.size());
    EXPECT_TRUE(arc.count({15, 10}));
    EXPECT_TRUE(arc.count({5, 10}));
    EXPECT_TRUE(arc.count({10, 5}));
}

TEST_F(SheetTest, EllipseWithEqualAxesIsTheCircle) {
    // With equal axes the turn of 1.0 must make no difference to the squares.
    ellipse(10.5, 10.5, 2, 2, 1.0);
    const Squares shape = occupied();
    make_sheet(40, 40);
    Circle(10.5, 10.5, 2);
    EXPECT_EQ(shape, occupied());
}

TEST_F(SheetTest, EllipseLiesAlongItsMajorAxis) {
    // Major axis 4 towards north, minor axis 2.
    double xs[] = {10.5, 12.5, 10.5};
    double ys[] = {10.5, 10.5, 14.5};
    drawobj(SHAPE_ELLIPSE, xs, ys);
    const Squares shape = occupied();
    EXPECT_TRUE(shape.count({10, 14}));
    EXPECT_TRUE(shape.count({10, 6}));
    EXPECT_TRUE(shape.count({12, 10}));
    EXPECT_TRUE(shape.count({8, 10}));
    // The box is 2 to each side and 4 up and down, so an ellipse with its axes swapped would fail
    // here.
    for (const Square& square : shape) {
        EXPECT_LE(std::abs(square.first - 10), 2);
        EXPECT_LE(std::abs(square.second - 10), 4);
    }
}

TEST_F(SheetTest, EllipseKeepsTheTransformationBeingBuilt) {
    // The transformation is shared state. After the shift by (3, 4) the point (1, 1) must still
    // map to (4, 5), even though a turned ellipse was drawn in between.
    tinit();
    ttrans(3, 4, 0);
    ellipse(10.5, 10.5, 4, 2, 0.5);
    double x = 0, y = 0;
    tform(1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, 4);
    EXPECT_DOUBLE_EQ(y, 5);
    // Resets the shared transformation so that the shift does not reach later tests.
    tinit();
}

TEST_F(SheetTest, BezierCurveRunsFromItsFirstEndToItsSecond) {
    // The first two points are the ends, the last two the control points.
    const double xs[] = {2.5, 30.5, 2.5, 30.5};
    const double ys[] = {2.5, 2.5, 30.5, 30.5};
    Bezier(xs, ys);
    Polyline points;
    bezier_points(xs, ys, points);
    EXPECT_EQ(points.count, BEZIER_POINTS);
    EXPECT_DOUBLE_EQ(points.x[0], 2.5);
    EXPECT_NEAR(points.x[BEZIER_POINTS - 1], 30.5, 1e-9);
    EXPECT_NEAR(points.y[BEZIER_POINTS - 1], 2.5, 1e-9);
    // The control points pull the middle of the curve upwards.
    EXPECT_NEAR(points.y[BEZIER_POINTS / 2], 2.5 + 28 * 0.75, 0.5);
    const Squares shape = occupied();
    EXPECT_TRUE(shape.count({2, 2}));
    EXPECT_TRUE(shape.count({30, 2}));
}

TEST_F(SheetTest, ShapesAreCutAtTheEdgesOfTheSheet) {
    Circle(0.5, 0.5, 3);
    for (const Square& square : occupied()) {
        EXPECT_GE(square.first, 0);
        EXPECT_GE(square.second, 0);
    }
    // The squares that do lie on the sheet must be there: the circle is cut, not refused.
    EXPECT_TRUE(occupied().count({3, 0}));
    EXPECT_TRUE(occupied().count({0, 3}));
}

struct AngleCase {
    // Offset of the target from the centre, which the test puts at (5, 5).
    double bx, by;
    double expected;
};

// Angles grow counterclockwise from 0 towards a full turn and are not negative: south is FULL_TURN
// - quarter, not -quarter. A target on the centre has no direction and gives 0.
TEST(Geometry, AngleFromEastInEachQuadrant) {
    const double quarter = HALF_TURN / 2;
    const AngleCase cases[] = {
        {2, 0, 0},                            // on the reference ray
        {1, 1, quarter / 2},                  // first quadrant
        {0, 3, quarter},                      // north
        {-1, 1, 1.5 * quarter},               // second quadrant
        {-2, 0, HALF_TURN},                   // west
        {-1, -1, FULL_TURN - 1.5 * quarter},  // third quadrant
        {0, -1, FULL_TURN - quarter},         // south
        {1, -1, FULL_TURN - quarter / 2},     // fourth quadrant
        {0, 0, 0},                            // the target on the centre
    };
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(getangle(5, 5, 6, 5, 5 + c.bx, 5 + c.by), c.expected, 1e-6)
            << c.bx << "," << c.by;
    }
}

// Only directions count, so the reference and the target may lie at different distances from the
// centre.
TEST(Geometry, AngleIsMeasuredFromTheReferenceRay) {
    // Reference north, target west: a quarter turn counterclockwise.
    EXPECT_NEAR(getangle(0, 0, 0, 5, -2, 0), HALF_TURN / 2, 1e-6);
    // Reference west, target north: three quarters.
    EXPECT_NEAR(getangle(0, 0, -1, 0, 0, 2), FULL_TURN - HALF_TURN / 2, 1e-6);
}

TEST(Geometry, DistanceBetweenPoints) {
    EXPECT_DOUBLE_EQ(Dist_Pts(1, 1, 4, 5), 5);
    EXPECT_DOUBLE_EQ(Dist_Pts(-2, 3, -2, 3), 0);
}

TEST(Geometry, BezierCoefficientsMeetBothEnds) {
    double k[4];
    // The arguments are the two ends, 1 and 7, then the control values 4 and -2. The cubic's
    // coefficients are then 1, 9, -27 and 24, which add up to 7.
    beziercoef(1, 7, 4, -2, k);
    EXPECT_DOUBLE_EQ(k[0], 1);                       // t = 0: the first end
    EXPECT_DOUBLE_EQ(k[0] + k[1] + k[2] + k[3], 7);  // t = 1: the second end
    EXPECT_DOUBLE_EQ(k[1], 3 * (4 - 1));             // leaves towards its control point
}

}  // namespace
