// Where the edit commands put the listed squares: the transformation each
// command builds from its points, applied to the list through the scratch
// image, and the colour change.
#include <functional>
#include <ostream>
#include <string>

#include "list_fixture.h"

namespace {

using Squares = std::vector<Square>;

// A bar of five listed squares in row 5, columns 10 to 14, colours 1 to 5.
const Squares BAR = {
    {10, 5, 1, true}, {11, 5, 2, true}, {12, 5, 3, true}, {13, 5, 4, true}, {14, 5, 5, true}};

// Checks where listed squares end up when an edit command is carried out without picks or preview.
// A table row holds the squares before, a function that builds the transformation, the copy
// settings and the squares after; ModifyTest puts, builds, confirms through the scratch image and
// compares. Later tests look at refused points, kept parameters, the preview box and recolouring.
// Expected squares must be written in index order, by row and then column, because occupied()
// scans that way and the lists are compared in order.
struct Case {
    std::string name;
    Squares before;
    std::function<short()> build;  // builds tcur; 0 when refused
    // 0 deletes the source and lists the result. 1 keeps the source, and squares laid on empty
    // places come out unlisted.
    short copy_mode;
    // 1 makes the number of copies given by count; with 0 there is one result and count plays no
    // part.
    short multi;
    short count;
    Squares after;
};

// A case is shown by its name, not as a dump of its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The table is built before any test runs, while SetUp resets the transformation, so building has
// to wait until the test calls the function. The numbers are captured by value because the
// arguments are gone by then. The fixed 1 gives a move the same form as the commands that can
// refuse.
std::function<short()> moving(double rx, double ry, double nx, double ny) {
    return [=] {
        build_move(rx, ry, nx, ny);
        return short{1};
    };
}

// The two points fix the mirror line: (20, 3) and (20, 8) make it column 20, so column 22 lands in
// column 18.
std::function<short()> mirroring(double ax, double ay, double bx, double by) {
    return [=] {
        build_mirror(ax, ay, bx, by);
        return short{1};
    };
}

class ModifyTest : public SmallSheet, public ::testing::WithParamInterface<Case> {
  protected:
    // A confirmed command without its picks and preview: the transformed list
    // into the scratch image, the source deleted unless copying, the result
    // written back, the scratch image emptied.
    static void confirm(short copy_mode, short multi, short count) {
        // The row range still describes what was last in the scratch image, so it has to be used
        // before the box is reset.
        clear_edit(minedit, maxedit);
        reset_edit_box();
        transform_copies(multi, count, false);
        if (copy_mode == 0) {
            // Deleting has to come between the two steps. Earlier, there would be no list left to
            // transform; later, it would also take the moved squares, which are listed as well.
            del_gp();
        }
        apply_edit(copy_mode, false);
        // The range now covers the rows this command used, and the test expects no square left
        // behind in the scratch image.
        clear_edit(minedit, maxedit);
    }
};

TEST_P(ModifyTest, ListLandsWhereTheCommandPutsIt) {
    const Case& c = GetParam();
    put(c.before);
    // Stops here when the points are refused, since there would be no transformation of this case
    // to confirm.
    ASSERT_EQ(c.build(), 1);
    confirm(c.copy_mode, c.multi, c.count);
    EXPECT_EQ(occupied(), c.after);
    EXPECT_EQ(scratch_count(), 0);
}

// Positions that fall between squares show the rounding. Halving about column 10 takes columns 10
// to 13 to 10, 10.5, 11 and 11.5; the halves go up, so 11 and 12 both land in column 11 and the
// later colour, 3, stays. Copies 5 columns apart from column 10 end at 35, because 40 is already
// off a sheet 40 wide, however many are asked for.
const Case CASES[] = {
    {"MoveOntoItselfLeavesNothingBehind",
     [] {
         // The bar moves 2 columns onto three of its own squares. The extra square is not listed
         // and must stay where it is.
         Squares s = BAR;
         s.push_back({20, 5, 9, false});
         return s;
     }(),
     moving(10, 5, 12, 5),
     0,
     0,
     0,
     {{12, 5, 1, true},
      {13, 5, 2, true},
      {14, 5, 3, true},
      {15, 5, 4, true},
      {16, 5, 5, true},
      {20, 5, 9, false}}},

    {"ThreeCopiesAreDisplacedOnceTwiceAndThrice",
     {{10, 5, 1, true}, {11, 5, 2, true}},
     moving(10, 5, 15, 5),
     1,
     1,
     3,
     {{10, 5, 1, true},
      {11, 5, 2, true},
      {15, 5, 1, false},
      {16, 5, 2, false},
      {20, 5, 1, false},
      {21, 5, 2, false},
      {25, 5, 1, false},
      {26, 5, 2, false}}},

    {"CopiesStopAtTheEdgeOfTheSheet",
     {{10, 5, 1, true}},
     moving(10, 5, 15, 5),
     1,
     1,
     30000,
     {{10, 5, 1, true},
      {15, 5, 1, false},
      {20, 5, 1, false},
      {25, 5, 1, false},
      {30, 5, 1, false},
      {35, 5, 1, false}}},

    {"NoCopiesAskedForMakeNone",
     {{10, 5, 1, true}},
     moving(10, 5, 15, 5),
     1,
     1,
     0,
     {{10, 5, 1, true}}},

    {"SingleCopyLandingOnTheListLeavesItListed",
     {{10, 5, 1, true}, {11, 5, 2, true}},
     moving(10, 5, 11, 5),
     1,
     0,
     0,
     {{10, 5, 1, true}, {11, 5, 1, true}, {12, 5, 2, false}}},

    {"RotatingABarAboutItsLeftEndStandsItUp",
     {{10, 5, 3, true}, {11, 5, 3, true}, {12, 5, 3, true}, {13, 5, 3, true}, {14, 5, 3, true}},
     [] { return build_rotate(10, 5, 14, 5, 10, 9); },
     0,
     0,
     0,
     {{10, 5, 3, true}, {10, 6, 3, true}, {10, 7, 3, true}, {10, 8, 3, true}, {10, 9, 3, true}}},

    {"RotatingWithCopiesKeepsTheSource",
     {{10, 5, 3, true}, {11, 5, 3, true}, {12, 5, 3, true}},
     [] { return build_rotate(10, 5, 12, 5, 10, 7); },
     1,
     0,
     0,
     {{10, 5, 3, true}, {11, 5, 3, true}, {12, 5, 3, true}, {10, 6, 3, false}, {10, 7, 3, false}}},

    {"HalfTurnAboutAPivot",
     {{12, 5, 1, true}, {12, 7, 2, true}},
     [] { return build_rotate(10, 5, 12, 5, 8, 5); },
     0,
     0,
     0,
     {{8, 3, 2, true}, {8, 5, 1, true}}},

    {"MirrorAboutAColumnSwapsItsSides",
     {{20, 5, 1, true}, {22, 5, 2, true}, {25, 6, 3, true}},
     mirroring(20, 3, 20, 8),
     0,
     0,
     0,
     {{18, 5, 2, true}, {20, 5, 1, true}, {15, 6, 3, true}}},

    {"MirrorAboutARowFlipsUpAndDown",
     {{20, 5, 1, true}, {21, 8, 2, true}},
     mirroring(3, 6, 30, 6),
     0,
     0,
     0,
     {{21, 4, 2, true}, {20, 7, 1, true}}},

    {"MirrorAboutTheDiagonalSwapsColumnAndRow",
     {{12, 5, 1, true}},
     mirroring(10, 5, 8, 3),
     0,
     0,
     0,
     {{10, 7, 1, true}}},

    {"ScalingByTwoSpreadsTheSquares",
     {{10, 5, 1, true}, {11, 5, 2, true}, {10, 6, 3, true}, {11, 6, 4, true}},
     [] { return build_scale(10, 5, 11, 5, 12, 5); },
     0,
     0,
     0,
     {{10, 5, 1, true}, {12, 5, 2, true}, {10, 7, 3, true}, {12, 7, 4, true}}},

    {"ScalingByAHalfMergesPairsTheLaterGivingTheColour",
     {{10, 5, 1, true}, {11, 5, 2, true}, {12, 5, 3, true}, {13, 5, 4, true}},
     [] { return build_scale(10, 5, 14, 5, 12, 5); },
     0,
     0,
     0,
     {{10, 5, 1, true}, {11, 5, 3, true}, {12, 5, 4, true}}},

    {"JustLeftOfTheSheetLandsInColumnZeroFurtherIsLost",
     {{0, 5, 1, true}, {1, 5, 2, true}, {3, 5, 3, true}},
     moving(2, 5, 0, 5),
     0,
     0,
     0,
     {{0, 5, 2, true}, {1, 5, 3, true}}},

    {"MovedOffTheTopIsLost",
     {{5, 18, 1, true}, {5, 10, 2, true}},
     moving(5, 10, 5, 14),
     0,
     0,
     0,
     {{5, 14, 2, true}}},
};

// The names go to GoogleTest unchanged, so a new case needs a unique one of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Commands, ModifyTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return info.param.name; });

using TransformationTest = SmallSheet;

TEST_F(TransformationTest, PointsGivingNoTransformationAreRefused) {
    // With A on the pivot there is no direction to measure the turn from.
    EXPECT_EQ(build_rotate(10, 5, 10, 5, 12, 7), 0) << "A on the pivot";
    // The factor is a ratio to the handle's distance, which is 0 here.
    EXPECT_EQ(build_scale(10, 5, 10, 5, 12, 7), 0) << "handle on the stationary point";
    double x = 0;
    double y = 0;
    // The refused calls must leave the identity that SetUp put in place, so (3, 4) maps to itself.
    tform(3, 4, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
}

TEST_F(TransformationTest, ParametersAreKeptUntilCleared) {
    build_move(1, 2, 4, 8);
    EXPECT_EQ(currtransx, 3);
    EXPECT_EQ(currtransy, 6);
    // The handle goes from distance 2 to distance 3, a factor of 1.5 in both directions.
    build_scale(0, 0, 2, 0, 3, 0);
    EXPECT_EQ(currscalex, 1.5);
    EXPECT_EQ(currscaley, 1.5);
    // Cleared means no effect: 0 for shift and rotation, but 1 for the scales.
    ClearCurrVars();
    EXPECT_EQ(currtransx, 0);
    EXPECT_EQ(currtransy, 0);
    EXPECT_EQ(currrot, 0);
    EXPECT_EQ(currscalex, 1);
    EXPECT_EQ(currscaley, 1);
}

TEST_F(TransformationTest, PreviewBoxCoversSourceAndResult) {
    put({{10, 5, 1, true}, {12, 7, 1, true}});
    // The shift is 10 columns and 4 rows, so the far square (12, 7) lands on (22, 11). The box
    // joins source and result, rows 5 to 11 and columns 10 to 22, while the scratch image holds
    // only the two moved squares.
    build_move(10, 5, 20, 9);
    transform_copies(0, 0, false);
    EXPECT_EQ(minedit, 5);
    EXPECT_EQ(maxedit, 11);
    EXPECT_EQ(minedx, 10);
    EXPECT_EQ(maxedx, 22);
    EXPECT_EQ(scratch_count(), 2);
}

using ColourChangeTest = SmallSheet;

TEST_F(ColourChangeTest, ListedSquaresTakeTheColourAndStayListed) {
    put({{10, 5, 1, true}, {11, 5, 2, true}, {12, 5, 3, false}, {13, 6, 4, true}});
    // The second round works only if the first left the squares listed, since it finds them
    // through the list again.
    for (const short colour : {6, 2}) {
        transform_copies(0, 0, false);  // identity: the list onto itself
        recolour_edit(colour, false);
        // Empties the scratch image so that the next colour starts without the squares of this
        // one.
        clear_edit(minedit, maxedit);
        EXPECT_EQ(occupied(), (Squares{{10, 5, colour, true},
                                       {11, 5, colour, true},
                                       {12, 5, 3, false},
                                       {13, 6, colour, true}}));
    }
}

}  // namespace
