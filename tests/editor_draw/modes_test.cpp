// Every curve of the drawing tools in the three drawmodes on the chart as it
// is shown: the preview drawn twice leaves the screen as it was, placing
// paints the squares, erasing takes them off the screen but not off the sheet.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "draw/shapes.h"
#include "draw/tools.h"
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "ui/status.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/pick.h"
#include "view_fixture.h"

namespace {

using Screen = std::vector<std::uint8_t>;

// The drawing area of the page on show (the small window beside it marks
// placed squares on its own).
Screen screen() {
    Screen area;
    for (int y = 24; y <= 476; ++y) {
        const std::uint8_t* row = display_page(0) + y * SCREEN_WIDTH;
        area.insert(area.end(), row + 103, row + 637);
    }
    return area;
}

struct CurveCase {
    const char* name;
    short tool;
    double xs[4], ys[4];
};

// A case is shown by its name, not as a dump of its bytes.
void PrintTo(const CurveCase& c, std::ostream* out) {
    *out << c.name;
}

const CurveCase curves[] = {
    {"circle", SHAPE_CIRCLE, {30.5, 36.5}, {60.5, 60.5}},
    {"polygon", SHAPE_POLYGON, {30.5, 30.5}, {60.5, 68.5}},
    {"arc", SHAPE_ARC, {30.5, 37.5, 30.5}, {60.5, 60.5, 52.5}},
    {"ellipse", SHAPE_ELLIPSE, {30.5, 33.5, 38.5}, {60.5, 60.5, 66.5}},
    {"Bezier curve", SHAPE_BEZIER, {20.5, 40.5, 20.5, 40.5}, {50.5, 50.5, 70.5, 30.5}},
};

// The default sheet in its base view, drawn on the software display.
class CurveModes : public DefaultSheet, public ::testing::WithParamInterface<CurveCase> {
  protected:
    void SetUp() override {
        DefaultSheet::SetUp();
        update_draw();
        curr_color = 4;
        psides = 5;
    }
    void TearDown() override { drawmode = 0; }

    static std::int32_t occupied() {
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < ASIZE; ++i) {
            count += (sheet[i] & CELL_OCCUPIED) != 0;
        }
        return count;
    }
};

TEST_P(CurveModes, PreviewPlaceAndErase) {
    const CurveCase& curve = GetParam();
    double xs[6] = {}, ys[6] = {};
    for (int i = 0; i < 4; ++i) {
        xs[i] = curve.xs[i];
        ys[i] = curve.ys[i];
    }
    const Screen empty = screen();

    drawmode = DRAW_PREVIEW;
    EXPECT_GT(drawobj(curve.tool, xs, ys), 0);
    EXPECT_TRUE(screen() != empty) << "the preview shows";
    drawobj(curve.tool, xs, ys);
    EXPECT_TRUE(screen() == empty) << "drawn again, the preview is gone";
    EXPECT_EQ(occupied(), 0) << "a preview places nothing";

    drawmode = DRAW_PLACE;
    EXPECT_GT(drawobj(curve.tool, xs, ys), 0);
    const std::int32_t placed = occupied();
    EXPECT_GT(placed, 10);
    const Screen painted = screen();
    EXPECT_TRUE(painted != empty);

    drawmode = DRAW_ERASE;
    drawobj(curve.tool, xs, ys);
    EXPECT_TRUE(screen() == empty) << "erased on the screen";
    EXPECT_EQ(occupied(), placed) << "but kept on the sheet";
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveModes, ::testing::ValuesIn(curves), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (c == ' ')
            c = '_';
    }
    return name;
});

}  // namespace
