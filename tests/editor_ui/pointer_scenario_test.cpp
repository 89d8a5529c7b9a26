// The pointer in the running editor: keys as pointer steps and the editor's
// own pointer image over the chart only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/dbase.h"
#include "shell/config.h"
#include "ui_scenario.h"

namespace {

using namespace ui_scenario;

// The column of the pointer image's vertical stroke: over the empty chart the
// XOR image turns black squares into colour 15, and nothing else is 15 there.
int cross_column(const Image& image) {
    int best = -1, best_count = 0;
    for (int x = 160; x <= 580; ++x) {
        const int count = count_colour(image, x, 30, x, 470, 15);
        if (count > best_count)
            best = x, best_count = count;
    }
    return best;
}

TEST(PointerScenario, StepKeysMoveThePointerByTheStepAndTheImageStaysOnTheChart) {
    // Screenshots are taken at reads; the empty ones give the event wait the
    // reads it needs to show the pointer at its new place.
    const std::string wait = "screenshot wait.png\nscreenshot wait.png\nscreenshot wait.png\n";
    const auto run =
        run_morva(begin_at(300, 300) + "screenshot one.png\n" + "key Right\n" + wait +
                  "screenshot two.png\nkey 0\nkey Right\n" + wait + "screenshot three.png\n" +
                  settle(50, 300) + "screenshot panel.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image one = picture(run, "one.png"), two = picture(run, "two.png");
    const Image three = picture(run, "three.png"), panel = picture(run, "panel.png");
    ASSERT_FALSE(one.empty() || two.empty() || three.empty() || panel.empty());
    // Base view: 4.3 pixels a square, and one step of the keys is 5 pixels.
    // Pointer x 300 snaps to square 34 (pixel 303); a step of 1 takes it to
    // 305, square 35 (pixel 307); a step of 10 to 355, square 47 (pixel 359).
    EXPECT_EQ(cross_column(one), 303);
    EXPECT_EQ(cross_column(two), 307);
    EXPECT_EQ(cross_column(three), 359);
    EXPECT_EQ(count_colour(panel, 103, 27, 636, 476, 15), 0) << "no pointer image over the panel";
}

// The settings file of a sheet of 100 columns and `rows` rows.
std::string config_with_rows(std::int32_t rows) {
    const std::int32_t rows_before = ALEN, columns_before = AWID;
    ALEN = rows, AWID = 100;
    const std::vector<unsigned char> bytes = encode_config();
    ALEN = rows_before, AWID = columns_before;
    return {bytes.begin(), bytes.end()};
}

TEST(PointerScenario, NoCrossIsLeftWhereThePointerFirstStoodOffTheSheet) {
    // The pointer's first reading off the sheet: in the margin, below row 0,
    // or (a sheet of 30 rows) the starting place above its top row. Once the
    // pointer has gone over the panel, the screen below the status line is
    // the one of a start on the sheet.
    struct Case {
        const char* what;
        std::int32_t rows;
        const char* first;
    };
    const Case cases[] = {{"left margin", 200, "move 110 470\n"},
                          {"below row 0", 200, "move 300 475\n"},
                          {"above the top row", 30, "move 320 240\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        morva_test::RunOptions options;
        options.files = {{"morva.cfg", config_with_rows(c.rows)}};
        const std::string end = settle(50, 300) + "screenshot end.png\n";
        const auto off = run_morva(c.first + settle(320, 430) + end, options);
        const auto on = run_morva("move 320 430\n" + end, options);
        ASSERT_EQ(off.status, 0) << off.err;
        ASSERT_EQ(on.status, 0) << on.err;
        const Image left = picture(off, "end.png"), plain = picture(on, "end.png");
        ASSERT_FALSE(left.empty() || plain.empty());
        EXPECT_EQ(differing_pixels(left, plain, 0, 22, 639, 479), 0);
    }
}

}  // namespace
