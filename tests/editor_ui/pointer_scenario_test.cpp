// The pointer in the running editor: keys as pointer steps and the editor's
// own pointer image over the chart only.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
