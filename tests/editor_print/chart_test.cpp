// Symbol, block and header charts of a small drawing, printed into a print
// file in both printer families and both qualities and read back into dots.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "print/print.h"
#include "print_decoder.h"
#include "print_fixture.h"

namespace {

using namespace print_test;
using Dots = std::set<std::pair<int, int>>;

struct Family {
    const char* name;
    short type;
    bool high;
};
const Family FAMILIES[] = {{"eight-pin low", PRINTER_EIGHT_PIN, false},
                           {"eight-pin high", PRINTER_EIGHT_PIN, true},
                           {"laser low", PRINTER_LASER, false},
                           {"laser high", PRINTER_LASER, true}};

void select(const Family& family) {
    print_type = family.type;
    Prn_Mode = family.high ? Prn_Nice : Prn_Norm;
}

Decoded decode(const std::string& bytes) {
    return print_type == PRINTER_LASER ? decode_laser(bytes) : decode_dot_matrix(bytes);
}

// The dots a strip of squares must give, from its top border (y = 0) to the
// bottom grid line of its lowest row; x = 0 is the strip's left grid line.
Dots expected_strip(int first_column, int squares, int top_row, int bottom_row, int cell_width,
                    int vert_dist, short mode) {
    Dots dots;
    const int width = squares * cell_width;
    for (int x = 0; x <= width; ++x) dots.insert({x, 0});
    const int lost = std::max(0, 8 - vert_dist);  // symbol rows a short square cannot hold
    for (int row = top_row, k = 0; row >= bottom_row; --row, ++k) {
        const int top = 1 + k * vert_dist, bottom = (k + 1) * vert_dist;
        for (int y = top; y <= bottom; ++y) dots.insert({width, y});
        for (int i = 0; i < squares; ++i) {
            const int left = i * cell_width;
            for (int y = top; y <= bottom; ++y) dots.insert({left, y});
            for (int x = left; x < left + cell_width; ++x) dots.insert({x, bottom});
            const std::uint8_t cell = sheet[cell_index(first_column + i, row)];
            const int colour = cell & CELL_COLOUR;
            if (!(cell & CELL_OCCUPIED) || !pcolors[colour])
                continue;
            if (mode == 1) {
                for (int c = 0; c < 8 && c < cell_width - 2; ++c)
                    for (int r = 0; r < std::min(8, vert_dist); ++r)
                        dots.insert({left + 1 + c, bottom - r});
                continue;
            }
            const int offset = std::max(0, (cell_width - 8) / 2);
            for (int j = 0; j < 8 && offset + j < cell_width - 1; ++j) {
                const std::uint8_t byte = pattern[patno[colour] * 8 + j];
                for (int bit = lost; bit < 8; ++bit)
                    if (byte & (1 << bit))
                        dots.insert({left + 1 + offset + j, bottom - (bit - lost)});
            }
        }
    }
    return dots;
}

// The graphics that begin the strips: a change of width or a gap down the page.
std::vector<Graphic> strip_starts(const Decoded& decoded) {
    std::vector<Graphic> starts;
    const Graphic* previous = nullptr;
    for (const Graphic& graphic : decoded.graphics) {
        const bool legend = graphic.width == 10 || graphic.width == 16;
        if (!legend && (previous == nullptr || previous->width != graphic.width ||
                        graphic.y - previous->y > 8))
            starts.push_back(graphic);
        previous = &graphic;
    }
    return starts;
}

// The dots of the decoded picture in the strip's own place.
Dots strip_dots(const Decoded& decoded, const Graphic& start, int width, int height) {
    const int border = start.y + start.rows - 1;  // the top ruler's bottom row
    Dots dots;
    for (auto [x, y] : decoded.dots) {
        int sx = x - start.x, sy = y - border;
        if (sx >= 0 && sx <= width && sy >= 0 && sy <= height)
            dots.insert({sx, sy});
    }
    return dots;
}

class Charts : public PrintTest {
  protected:
    // Three colours over a 20 x 12 sheet; colour 2 twice.
    void paint_drawing() {
        paint(0, 0, 4);
        paint(1, 0, 4);
        paint(5, 3, 2);
        paint(19, 11, 1);
        paint(7, 6, 2);
        paint(3, 9, 14);
    }
};

TEST_F(Charts, SymbolAndBlockChartsGiveTheSquaresInEveryFamilyAndQuality) {
    paint_drawing();
    for (short mode : {0, 1}) {
        for (const Family& family : FAMILIES) {
            SCOPED_TRACE(std::string(family.name) + (mode == 0 ? " symbols" : " blocks"));
            select(family);
            const Decoded decoded =
                decode(print([mode] { return printpattern(mode); }, number("1") + number("12")));
            ASSERT_EQ(decoded.error, "");
            std::vector<Graphic> starts = strip_starts(decoded);
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_EQ(strip_dots(decoded, starts[0], 160, 120),
                      expected_strip(0, 20, 11, 0, 8, 10, mode));
            const bool legend = std::any_of(decoded.lines.begin(), decoded.lines.end(),
                                            [](const std::string& l) { return l == "  RED"; });
            EXPECT_EQ(legend, mode == 0) << "only the symbol chart has a legend";
        }
    }
}

TEST_F(Charts, TitleCarriesTheDrawingNameAndTheFixedDate) {
    const Decoded decoded =
        decode_dot_matrix(print([] { return printpattern(0); }, number("1") + number("2")));
    ASSERT_GE(decoded.lines.size(), 4u);
    EXPECT_EQ(decoded.lines[2], "  Pattern for drawing chart.pat");
    EXPECT_EQ(decoded.lines[3], "    Created on 11/14/23 at 22:13:20");
}

TEST_F(Charts, LegendListsTheColoursPrintedAndLeavesFilteredOnesOut) {
    paint_drawing();
    pcolors[2] = 0;
    // "Ok" to the colour filter's warning, which comes before the file's name.
    const std::string bytes =
        print([] { return printpattern(0); }, number("1") + number("12"), "key Enter\n");
    const Decoded decoded = decode_dot_matrix(bytes);
    std::vector<std::string> names;
    for (const std::string& line : decoded.lines)
        if (line.rfind("  ", 0) == 0 && line.find_first_not_of(' ') != std::string::npos &&
            line.find("Pattern") == std::string::npos && line.find("Created") == std::string::npos)
            names.push_back(line.substr(2));
    EXPECT_EQ(names, (std::vector<std::string>{"BLUE", "RED", "YELLOW"}));
    std::vector<Graphic> starts = strip_starts(decoded);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(strip_dots(decoded, starts[0], 160, 120), expected_strip(0, 20, 11, 0, 8, 10, 0))
        << "the filtered squares print empty";
}

}  // namespace
