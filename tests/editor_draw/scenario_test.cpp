// The DRAW menu's tools in the running editor, driven by a script: each tool
// once, a cancelled pick, a fill stopped with the right button, and text.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base_view.h"
#include "morva_test.h"
#include "sheet/dbase.h"
#include "view/drawing_area.h"

namespace {

using morva_test::count_colour;
using morva_test::Dump;
using morva_test::Image;
using morva_test::read_dump;
using morva_test::read_png;
using morva_test::run_morva;

using Square = std::pair<int, int>;  // column, row

// The pixel of a square in the base view of the default sheet.
std::string at(Square square) {
    return morva_test::base_view_pixel(square.first, square.second);
}

// A pick: the pointer comes to rest on the square, the left button clicks,
// and the pointer stays there while the next pick starts (a rubber band
// takes its point only when the pointer moves on from where it began).
std::string pick(Square square) {
    const std::string move = "move " + at(square) + "\n";
    return move + move + move + "click " + at(square) + "\n" + move + move + move;
}

// The pointer resting over the panel for a number of reads. A fill reads the
// keyboard and the pointer once per run it lays down, and every read carries
// out one line of the script, so a fill needs lines to finish on.
std::string rest(int reads) {
    std::string lines;
    for (int i = 0; i < reads; ++i) lines += "move 50 200\n";
    return lines;
}

// Cancelling the tool's next pick, then the pointer back over the panel.
const std::string cancel = "rclick 300 300\nmove 50 200\nmove 50 200\nmove 50 200\nmove 50 200\n";

std::set<Square> occupied(const Dump& sheet) {
    std::set<Square> found;
    for (int y = 0; y < sheet.alen; ++y) {
        for (int x = 0; x < sheet.awid; ++x) {
            if (sheet.cell(x, y) & 0x20)
                found.insert({x, y});
        }
    }
    return found;
}

// Runs the script from the main menu with the DRAW menu opened by its key,
// and returns the sheet at the end.
Dump draw_run(const std::string& script) {
    const auto run = run_morva("move 50 200\nmove 50 200\nkey d\n" + script + "dump sheet.dump\n");
    EXPECT_EQ(run.status, 0) << run.err;
    Dump sheet = read_dump(run.file("sheet.dump"));
    EXPECT_TRUE(sheet.valid);
    return sheet;
}

struct ToolCase {
    const char* name;
    std::string script;       // the tool's key and its picks
    std::vector<Square> on;   // squares the shape places
    std::vector<Square> off;  // squares it leaves empty
    std::size_t count;        // squares placed in all
};

// A case is shown by its name, not as a dump of its bytes.
void PrintTo(const ToolCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<ToolCase> tool_cases() {
    return {
        {"line",
         "key l\n" + pick({10, 10}) + pick({20, 15}) + cancel,
         {{10, 10}, {20, 15}, {15, 12}},
         {{10, 15}},
         11},
        {"rectangle",
         "key r\n" + pick({10, 10}) + pick({20, 15}) + cancel,
         {{10, 10}, {20, 10}, {20, 15}, {10, 15}, {15, 15}, {10, 12}},
         {{15, 12}},
         30},
        {"circle",
         "key c\n" + pick({50, 50}) + pick({55, 50}) + cancel,
         {{55, 50}, {50, 55}, {45, 50}, {50, 45}},
         {{50, 50}, {52, 52}},
         0},
        {"polygon of 4 sides",
         "key p\ntype 4\nkey Enter\n" + pick({50, 50}) + pick({54, 50}) + cancel,
         {{54, 50}, {50, 54}, {46, 50}, {50, 46}, {52, 52}},
         {{50, 50}, {54, 54}},
         16},
        {"arc",
         "key a\n" + pick({50, 50}) + pick({56, 50}) + pick({50, 60}) + cancel,
         {{56, 50}, {50, 56}},
         {{44, 50}, {50, 44}},
         0},
        {"ellipse",
         "key e\n" + pick({50, 50}) + pick({52, 50}) + pick({50, 56}) + cancel,
         {{50, 56}, {50, 44}, {52, 50}, {48, 50}},
         {{50, 50}, {54, 50}},
         0},
        {"Bezier curve",
         "key b\n" + pick({10, 10}) + pick({30, 10}) + pick({10, 30}) + pick({30, 30}) + cancel,
         {{10, 10}, {30, 10}, {20, 25}},
         {{20, 10}},
         0},
    };
}

class DrawTool : public ::testing::TestWithParam<ToolCase> {};

TEST_P(DrawTool, PlacesItsShapeAndGoesOnUntilCancelled) {
    const ToolCase& tool = GetParam();
    const Dump sheet = draw_run(tool.script);
    ASSERT_TRUE(sheet.valid);
    const std::set<Square> found = occupied(sheet);
    for (const Square& square : tool.on) {
        EXPECT_TRUE(found.count(square)) << square.first << "," << square.second;
        EXPECT_EQ(sheet.cell(square.first, square.second), 0x21) << "colour 1";
    }
    for (const Square& square : tool.off) {
        EXPECT_FALSE(found.count(square)) << square.first << "," << square.second;
    }
    if (tool.count != 0) {
        EXPECT_EQ(found.size(), tool.count);
    }
}

INSTANTIATE_TEST_SUITE_P(DrawMenu, DrawTool, ::testing::ValuesIn(tool_cases()),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

TEST(DrawScenario, ToolRepeatsUntilCancelledAndACancelledShapeLeavesNothing) {
    // Two lines, then a third whose end pick is cancelled after the rubber
    // band was shown.
    const std::string third = pick({40, 40}) + "move " + at({45, 45}) + "\nmove " + at({48, 44}) +
                              "\nmove " + at({50, 40}) + "\n";
    const auto run = run_morva(
        "move 50 200\nmove 50 200\nkey d\nmove 50 200\n"
        "screenshot before.png\nkey l\n" +
        pick({10, 10}) + pick({10, 20}) + pick({30, 10}) + pick({30, 20}) + third +
        "screenshot band.png\n" + cancel + "screenshot after.png\ndump sheet.dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Dump sheet = read_dump(run.file("sheet.dump"));
    ASSERT_TRUE(sheet.valid);
    const std::set<Square> found = occupied(sheet);
    EXPECT_EQ(found.size(), 22u) << "two lines of 11 squares";
    EXPECT_TRUE(found.count({10, 15}));
    EXPECT_TRUE(found.count({30, 15}));
    EXPECT_FALSE(found.count({40, 40})) << "the cancelled line places nothing";

    const Image band = read_png(run.file("band.png"));
    const Image after = read_png(run.file("after.png"));
    ASSERT_FALSE(band.empty() || after.empty());
    // Between (40, 40) and (50, 40) the band inverts the black squares; after
    // the cancel no trace of it is left.
    short x1, y1, x2, y2;
    World_To_Screen(41, 40.5, &x1, &y1);
    World_To_Screen(49, 40.5, &x2, &y2);
    EXPECT_GT(count_colour(band, x1, y1 - 1, x2, y1 + 1, 15), 10);
    EXPECT_EQ(count_colour(after, x1, y1 - 1, x2, y1 + 1, 15), 0);
}

TEST(DrawScenario, PolygonWithItsSidesPromptCancelledPlacesNothing) {
    const Dump sheet = draw_run("key p\nkey Escape\n" + pick({50, 50}) + pick({54, 50}) +
                                pick({20, 20}) + pick({24, 20}) + cancel);
    ASSERT_TRUE(sheet.valid);
    EXPECT_TRUE(occupied(sheet).empty());
}

TEST(DrawScenario, FillInsideARectangle) {
    const Dump sheet = draw_run("key r\n" + pick({10, 10}) + pick({20, 15}) + cancel + "key f\n" +
                                pick({12, 12}) + rest(50) + cancel);
    ASSERT_TRUE(sheet.valid);
    const std::set<Square> found = occupied(sheet);
    EXPECT_EQ(found.size(), 11u * 6u) << "the outline and its 9 x 4 inside";
    EXPECT_TRUE(found.count({19, 14}));
    EXPECT_FALSE(found.count({21, 12}));
}

TEST(DrawScenario, FillStoppedByTheRightButtonOrEscapeKeepsWhatItFilled) {
    // The stop comes while the fill of the empty sheet runs; nothing else
    // could stop it, and the sheet is dumped after more reads than the whole
    // fill would take.
    const std::string stops[] = {
        "press right\nmove 300 300\nmove 300 300\nmove 300 300\nrelease\n",
        "key Escape\n",
    };
    for (const std::string& stop : stops) {
        const auto run = run_morva("move 50 200\nmove 50 200\nkey d\nkey f\n" + pick({50, 100}) +
                                   stop + rest(1000) + "dump sheet.dump\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const Dump sheet = read_dump(run.file("sheet.dump"));
        ASSERT_TRUE(sheet.valid);
        const std::size_t filled = occupied(sheet).size();
        EXPECT_GE(filled, 100u) << stop << "at least the run through the picked square";
        EXPECT_LT(filled, 20000u) << stop << "the fill stopped before the whole sheet";
        EXPECT_EQ(sheet.cell(50, 100), 0x21) << stop;
    }
}

TEST(DrawScenario, TextAB) {
    const Dump sheet = draw_run("key t\n" + pick({10, 20}) + "type AB\nkey Enter\n" +
                                "move 50 200\nmove 50 200\n");
    ASSERT_TRUE(sheet.valid);
    // The top row of "A" (0x38) at row 26, its empty bottom row at 19.
    for (int x = 10; x <= 17; ++x) {
        EXPECT_EQ((sheet.cell(x, 26) & 0x20) != 0, x >= 12 && x <= 14) << x;
        EXPECT_EQ(sheet.cell(x, 19) & 0x20, 0) << x;
    }
    bool b_placed = false;
    for (const Square& square : occupied(sheet)) {
        EXPECT_GE(square.first, 10);
        EXPECT_LE(square.first, 25);
        EXPECT_GE(square.second, 19);
        EXPECT_LE(square.second, 26);
        b_placed = b_placed || square.first >= 18;
    }
    EXPECT_TRUE(b_placed);
}

}  // namespace
