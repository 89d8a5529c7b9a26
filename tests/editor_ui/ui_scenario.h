// Shared helpers of the user-interface scenario tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "morva_test.h"

namespace ui_scenario {

using morva_test::colour_at;
using morva_test::count_colour;
using morva_test::Dump;
using morva_test::Image;
using morva_test::read_dump;
using morva_test::read_png;
using morva_test::run_morva;
using morva_test::RunResult;

// The event wait reads the pointer a few times before it takes clicks again;
// a few plain moves to one place let it settle there.
inline std::string settle(int x, int y) {
    const std::string move = "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return move + move + move + move;
}

// A click, then time for the event wait to settle before the next one.
inline std::string click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n" + settle(x, y);
}

// The first line of a script is taken at the program's first read of the
// pointer, before the screen is drawn; starting in the chart and then settling
// at (x, y) makes the menu highlight follow the pointer as it does later on.
inline std::string begin_at(int x, int y) {
    return "move 320 240\n" + settle(x, y);
}

inline Image picture(const RunResult& run, const std::string& name) {
    return read_png(run.file(name));
}

struct Point {
    int x, y;
    int colour;
    const char* what;
};

inline void expect_colours(const Image& image, std::initializer_list<Point> points) {
    for (const Point& p : points)
        EXPECT_EQ(colour_at(image, p.x, p.y), p.colour) << p.what << " at " << p.x << ", " << p.y;
}

// How many pixels of the rectangle (corners included) differ between two pictures.
inline int differing_pixels(const Image& a, const Image& b, int x1, int y1, int x2, int y2) {
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) count += a.at(x, y) != b.at(x, y);
    return count;
}

}  // namespace ui_scenario
