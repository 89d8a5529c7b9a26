// Shared helpers of the user-interface scenario tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "morva_test.h"

namespace ui_scenario {

using morva_test::click;
using morva_test::colour_at;
using morva_test::count_colour;
using morva_test::differing_pixels;
using morva_test::Dump;
using morva_test::expect_colours;
using morva_test::Image;
using morva_test::picture;
using morva_test::read_dump;
using morva_test::read_png;
using morva_test::run_morva;
using morva_test::RunResult;
using morva_test::settle;

// The first line of a script is taken at the program's first read of the
// pointer, before the screen is drawn; starting in the chart and then settling
// at (x, y) makes the menu highlight follow the pointer as it does later on.
inline std::string begin_at(int x, int y) {
    return "move 320 240\n" + settle(x, y);
}

}  // namespace ui_scenario
