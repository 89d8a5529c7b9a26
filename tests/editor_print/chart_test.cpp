// Symbol, block and header charts of a small drawing, printed into a print
// file in both printer families and both qualities and read back into dots.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// Checks printed charts dot by dot. A test paints squares into the sheet, runs a print command
// with the keys that answer its questions, and decodes the resulting bytes into text lines,
// graphics and dots. strip_starts() and strip_dots() then cut a strip out of the page and move it
// to the origin that expected_strip() uses when it works out the same dots from the sheet, and
// same_dots() compares the two. The printer globals, the sheet and the colour filter are shared
// state: they must be set before printing, and print_type must stay unchanged until decoding.
struct Family {
    const char* name;
    short type;
    bool high;
};
// The order matters: some tests take entries 0 and 2 as the low-quality pair of the two families.
const Family FAMILIES[] = {{"eight-pin low", PRINTER_EIGHT_PIN, false},
                           {"eight-pin high", PRINTER_EIGHT_PIN, true},
                           {"laser low", PRINTER_LASER, false},
                           {"laser high", PRINTER_LASER, true}};

void select(const Family& family) {
    print_type = family.type;
    Prn_Mode = family.high ? Prn_Nice : Prn_Norm;
}

// Picks the decoder by the current print_type, so bytes must be decoded before another family is
// selected.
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
    // With 6 dot rows a square, lost is 2: the two lowest bits of each symbol byte are dropped and
    // its top is kept.
    const int lost = std::max(0, 8 - vert_dist);  // symbol rows a short square cannot hold
    // Sheet rows count up from the bottom while y grows down the page, so the highest row comes
    // first.
    for (int row = top_row, k = 0; row >= bottom_row; --row, ++k) {
        // Squares share no dot rows: at 10 rows each, the first takes y 1 to 10 and the second 11
        // to 20. The last row of each is its bottom grid line.
        const int top = 1 + k * vert_dist, bottom = (k + 1) * vert_dist;
        for (int y = top; y <= bottom; ++y) dots.insert({width, y});
        for (int i = 0; i < squares; ++i) {
            const int left = i * cell_width;
            for (int y = top; y <= bottom; ++y) dots.insert({left, y});
            for (int x = left; x < left + cell_width; ++x) dots.insert({x, bottom});
            const std::uint8_t cell = sheet[cell_index(first_column + i, row)];
            const int colour = cell & CELL_COLOUR;
            // An empty square, or one whose colour is filtered out, keeps its grid lines and gets
            // nothing inside.
            if (!(cell & CELL_OCCUPIED) || !pcolors[colour])
                continue;
            if (mode == 1) {
                // A block is at most 8 dots wide and leaves a blank column before the next grid
                // line: in a cell 8 wide it fills left + 1 to left + 6. It grows up from the
                // bottom grid line, so a square 10 rows high stays blank in its top two.
                for (int c = 0; c < 8 && c < cell_width - 2; ++c)
                    for (int r = 0; r < std::min(8, vert_dist); ++r)
                        dots.insert({left + 1 + c, bottom - r});
                continue;
            }
            // Centres the 8 symbol columns in a wide cell: 16 dots give an offset of 4. A cell 8
            // wide gives 0, and the loop's limit then cuts off the eighth symbol column, where the
            // next grid line's turn comes.
            const int offset = std::max(0, (cell_width - 8) / 2);
            for (int j = 0; j < 8 && offset + j < cell_width - 1; ++j) {
                // A symbol is 8 bytes, one for each dot column from the left, with bit 0 as the
                // lowest dot.
                const std::uint8_t byte = pattern[patno[colour] * 8 + j];
                // The first bit kept lands on the bottom row. With lost = 2, bit 2 falls on bottom
                // and bit 7 on bottom - 5, the top row of a 6-row square.
                for (int bit = lost; bit < 8; ++bit)
                    if (byte & (1 << bit))
                        dots.insert({left + 1 + offset + j, bottom - (bit - lost)});
            }
        }
    }
    return dots;
}

// The same dots, or the first dots one picture has and the other has not.
::testing::AssertionResult same_dots(const Dots& got, const Dots& expected) {
    if (got == expected)
        return ::testing::AssertionSuccess();
    std::string text;
    // One counter serves both loops: after 5 extra dots, up to 35 missing ones are still listed.
    int shown = 0;
    for (auto dot : got)
        if (!expected.count(dot) && shown++ < 20)
            text += " +(" + std::to_string(dot.first) + "," + std::to_string(dot.second) + ")";
    for (auto dot : expected)
        if (!got.count(dot) && shown++ < 40)
            text += " -(" + std::to_string(dot.first) + "," + std::to_string(dot.second) + ")";
    return ::testing::AssertionFailure() << "dots differ:" << text;
}

// The graphics that begin the strips: a change of width or a gap down the page.
// Graphics of no rows are skipped.
std::vector<Graphic> strip_starts(const Decoded& decoded) {
    std::vector<Graphic> starts;
    const Graphic* previous = nullptr;
    for (const Graphic& graphic : decoded.graphics) {
        if (graphic.rows == 0)
            continue;  // a form feed came before the first row
        // Legend symbols are told apart by width alone, so a strip 10 or 16 dots wide would be
        // taken for one and get no start.
        const bool legend = graphic.width == 10 || graphic.width == 16;
        if (!legend && (previous == nullptr || previous->width != graphic.width ||
                        graphic.y - previous->y > 8))
            starts.push_back(graphic);
        // Legend symbols also become previous, so a strip that follows one counts as a change of
        // width.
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
        // Both limits are inclusive because the strip has a grid line at each end. Rulers, legend
        // symbols and other strips fall outside and are dropped.
        if (sx >= 0 && sx <= width && sy >= 0 && sy <= height)
            dots.insert({sx, sy});
    }
    return dots;
}

class Charts : public PrintTest {
  protected:
    // Three colours over a 20 x 12 sheet; colour 2 twice.
    void paint_drawing() {
        // Arguments are column, row and colour, counted from 0 at the bottom left. The squares at
        // (0, 0) and (19, 11) sit in opposite corners, so a chart that loses an edge shows up.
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
            // The sizes used below follow from this one strip: 20 squares of 8 dots are 160 wide,
            // 12 rows of 10 dots are 120 high. Rows 1 to 12 as typed are sheet rows 0 to 11.
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_TRUE(same_dots(strip_dots(decoded, starts[0], 160, 120),
                                  expected_strip(0, 20, 11, 0, 8, 10, mode)));
            const bool legend = std::any_of(decoded.lines.begin(), decoded.lines.end(),
                                            [](const std::string& l) { return l == "  RED"; });
            EXPECT_EQ(legend, mode == 0) << "only the symbol chart has a legend";
        }
    }
}

TEST_F(Charts, TitleCarriesTheDrawingNameAndTheFixedDate) {
    paint_drawing();
    const Decoded decoded =
        decode_dot_matrix(print([] { return printpattern(0); }, number("1") + number("2")));
    // Fatal on failure, since the next lines index up to 3.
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
    // The title and date lines also begin with two blanks, so they are told from colour names by
    // their words.
    for (const std::string& line : decoded.lines)
        if (line.rfind("  ", 0) == 0 && line.find_first_not_of(' ') != std::string::npos &&
            line.find("Pattern") == std::string::npos && line.find("Created") == std::string::npos)
            names.push_back(line.substr(2));
    EXPECT_EQ(names, (std::vector<std::string>{"BLUE", "RED", "YELLOW"}));
    std::vector<Graphic> starts = strip_starts(decoded);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(
        same_dots(strip_dots(decoded, starts[0], 160, 120), expected_strip(0, 20, 11, 0, 8, 10, 0)))
        << "the filtered squares print empty";
}

std::vector<int> widths(const std::vector<Graphic>& graphics) {
    std::vector<int> found;
    for (const Graphic& graphic : graphics) found.push_back(graphic.width);
    return found;
}

TEST_F(Charts, AWideSheetPrintsStripsOfPwidAndTheLegendAfterTheLast) {
    make_sheet(130, 3);
    paint(0, 0, 4);
    paint(65, 1, 2);
    paint(125, 2, 1);
    const Decoded decoded =
        decode_dot_matrix(print([] { return printpattern(0); }, number("1") + number("3")));
    const std::vector<Graphic> starts = strip_starts(decoded);
    // 130 columns split into 60, 60 and 10. Each strip is 8 dots a square plus the closing grid
    // line: 481, 481 and 81.
    EXPECT_EQ(widths(starts), (std::vector<int>{481, 481, 81}));
    ASSERT_EQ(starts.size(), 3u);
    for (int strip = 0; strip < 3; ++strip) {
        // One square was painted in each strip, at columns 0, 65 and 125, so a strip printed from
        // the wrong first column would differ.
        const int squares = strip < 2 ? 60 : 10;
        EXPECT_TRUE(same_dots(strip_dots(decoded, starts[strip], squares * 8, 30),
                              expected_strip(60 * strip, squares, 2, 0, 8, 10, 0)))
            << "strip " << strip;
    }
    int legend_symbols = 0;
    for (const Graphic& graphic : decoded.graphics) {
        if (graphic.width == 10) {
            ++legend_symbols;
            EXPECT_GT(graphic.y, starts[2].y) << "the legend follows the last strip";
        }
    }
    EXPECT_EQ(legend_symbols, 3);
}

// A chart longer than a page: the laser printer's form feeds fall between
// raster graphics (a form feed ends them), and the rows after each one still
// stand 130 dots in, under the rows before it.
TEST_F(Charts, ALaserChartLongerThanAPageKeepsItsSquaresInPlaceOnEveryPage) {
    print_type = PRINTER_LASER;
    prn_res = 1;  // 8 dot rows a square
    make_sheet(20, 200);
    // Since y rises by 3, y * 7 rises by 21, and each painted square stands one column right of
    // the one before, wrapping after 20. A page that slips sideways or down can't match by chance
    // of a repeated column.
    for (int y = 0; y < 200; y += 3) paint((y * 7) % 20, y, 1 + y % 5);
    for (short mode : {1, 0}) {
        SCOPED_TRACE(mode == 0 ? "symbols" : "blocks");
        const Decoded decoded =
            decode_laser(print([mode] { return printpattern(mode); }, number("1") + number("200")));
        ASSERT_EQ(decoded.error, "");
        // The comparison adds 1 for the symbol chart, whose legend ends with a form feed of its
        // own.
        EXPECT_EQ(decoded.form_feeds, 2 + (mode == 0)) << "two pages fed, and the legend's end";
        const std::vector<Graphic> starts = strip_starts(decoded);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_TRUE(same_dots(strip_dots(decoded, starts[0], 160, 1600),
                              expected_strip(0, 20, 199, 0, 8, 8, mode)));
        for (const Graphic& graphic : decoded.graphics) {
            const bool legend = graphic.width == 16;
            // 130 dots at 300 per inch are 32.5 raster dots at 75 per inch, cut to 32 by the
            // integer division.
            EXPECT_EQ(graphic.x, legend ? 0 : 130 * 75 / 300) << "at row " << graphic.y;
        }
    }
}

TEST_F(Charts, SixDotRowsASquareKeepTheTopOfEachSymbol) {
    paint_drawing();
    prn_res = 0.75;  // 10 x 0.75 x 0.8 = 6 dot rows
    for (short mode : {0, 1}) {
        for (const Family& family : {FAMILIES[0], FAMILIES[2]}) {
            SCOPED_TRACE(family.name);
            select(family);
            const Decoded decoded =
                decode(print([mode] { return printpattern(mode); }, number("1") + number("12")));
            std::vector<Graphic> starts = strip_starts(decoded);
            ASSERT_EQ(starts.size(), 1u);
            // On an eight-pin printer the bottom ruler's line, 8 pins tall,
            // reaches 2 rows up into the lowest squares: they are left out.
            const int height = print_type == PRINTER_LASER ? 72 : 70;
            Dots expected;
            // strip_dots() already stops at height, so the expected dots must be cut at the same
            // row: on an eight-pin printer y 71 and 72 go from both.
            for (auto dot : expected_strip(0, 20, 11, 0, 8, 6, mode))
                if (dot.second <= height)
                    expected.insert(dot);
            EXPECT_TRUE(same_dots(strip_dots(decoded, starts[0], 160, height), expected));
        }
    }
}

TEST_F(Charts, RowRangesTakeTheEdgesAndEitherOrder) {
    paint_drawing();
    const std::string whole = print([] { return printpattern(0); }, number("1") + number("12"));
    // Without this, commands that printed nothing would make the comparisons below pass.
    ASSERT_FALSE(whole.empty());
    const struct {
        const char *first, *last, *what;
    } cases[] = {
        {"0", "9999", "past the sheet: its edges"},
        {"1", "0", "a last row of 0 is the top edge"},
        {"0", "0", "both edges"},
        {"12", "1", "high to low is taken low to high"},
        {"9999", "-5", "both past the sheet, high to low"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print([] { return printpattern(0); }, number(c.first) + number(c.last)), whole)
            << c.what;
}

// Typed rows count from 1: rows 2 to 3 are sheet rows 1 and 2, which hold no squares, and row 10
// is sheet row 9 with the single square of colour 14. The message names the range low to high even
// when it was typed as 3, 2.
TEST_F(Charts, RowsWithoutSquaresPrintNothingAfterAnAlert) {
    paint_drawing();
    pcolors[14] = 0;  // row 10 holds only a square of a filtered colour
    const struct {
        const char *first, *last, *message, *before;
    } cases[] = {
        {"3", "2", "No squares in rows 2 to 3", ""},
        {"10", "10", "No squares in rows 10 to 10", "key Enter\n"},  // the filter's question
    };
    for (const auto& c : cases) {
        const std::string expected = alert_screen(c.message);
        // Starts at 1, so the 0 expected below must come from the command.
        short result = 1;
        const std::string bytes =
            print([] { return printpattern(0); },
                  number(c.first) + number(c.last) + alert_answered(), c.before, &result);
        EXPECT_EQ(bytes, "") << c.message;
        EXPECT_FALSE(fs::exists(directory / "out.prn")) << "a print file it made goes again";
        EXPECT_EQ(result, 0);
        EXPECT_EQ(alert_seen(), expected) << c.message;
    }
}

// The whole line must equal the margin; one that merely ends with it does not count.
bool has_line_ending(const Decoded& decoded, const std::string& margin) {
    for (const std::string& line : decoded.lines)
        if (line == margin)
            return true;
    return false;
}

TEST_F(Charts, EveryFifthRowIsNumberedInTheMargin) {
    paint(0, 0, 1);
    const Decoded low =
        decode_dot_matrix(print([] { return printpattern(1); }, number("1") + number("12")));
    EXPECT_TRUE(has_line_ending(low, "5--->"));
    EXPECT_TRUE(has_line_ending(low, "10-->"));
    EXPECT_TRUE(has_line_ending(low, "----:"));
    make_sheet(20, 10000);
    // A range without squares prints nothing, so one is needed among the rows asked for: sheet row
    // 9995 is row 9996 on paper.
    paint(0, 9995, 1);
    const Decoded high =
        decode_dot_matrix(print([] { return printpattern(1); }, number("9990") + number("10000")));
    // The margin is five characters: up to four digits, dashes as filler, then the arrow head.
    // Four digits leave no room for a dash.
    EXPECT_TRUE(has_line_ending(high, "9995>"));
    EXPECT_TRUE(has_line_ending(high, "1000>")) << "row 10000 shows its first four digits";
}

TEST_F(Charts, AStripTooWideForOneBandLineIsPrintedInSeveral) {
    make_sheet(60, 1);
    xratio = 40;  // 400 dot columns a square: 60 squares would be 24001 columns
    paint(59, 0, 1);
    const Decoded decoded =
        decode_dot_matrix(print([] { return printpattern(1); }, number("1") + number("1")));
    EXPECT_EQ(decoded.error, "");
    // The first part holds 54 squares, 21601 dot columns with the closing grid line, and the other
    // 6 follow in a part of 2401.
    EXPECT_EQ(widths(strip_starts(decoded)), (std::vector<int>{54 * 400 + 1, 6 * 400 + 1}));
}

// The header chart: rows across from the start row, columns down from 0.
Dots expected_header(int first_row, int last_row) {
    // The chart lies on its side: the sheet row becomes x and the column becomes y. pcolors is not
    // consulted, so filtered squares count too.
    Dots dots;
    for (int y = first_row; y <= last_row; ++y)
        for (int x = 0; x < AWID; ++x)
            if (sheet[cell_index(x, y)] & CELL_OCCUPIED)
                dots.insert({y - first_row, x});
    return dots;
}

Dots header_dots(const Decoded& decoded) {
    const Graphic& first = decoded.graphics.front();
    // A first graphic of fewer than 8 rows is taken as the bottom of its band: with 5 rows, the
    // band's top is 3 dots above its y.
    const int top = first.y - (8 - first.rows);
    Dots dots;
    for (auto [x, y] : decoded.dots) dots.insert({x - first.x, y - top});
    return dots;
}

TEST_F(Charts, HeaderChartIsOneDotASquareInEveryFamily) {
    for (int columns : {80, 83}) {
        make_sheet(columns, 30);
        // One square in each row, with its colour running through all 16 values.
        for (int k = 0; k < 30; ++k) paint((k * 7) % columns, k, k % 16);
        paint(columns - 1, 4, 3);  // the last column, in the partial band of 83
        pcolors[3] = 0;            // the filter does not matter here
        for (const Family& family : FAMILIES) {
            SCOPED_TRACE(std::string(family.name) + " " + std::to_string(columns));
            select(family);
            // Set again before each print, so that a value left by the previous one can't change
            // the band height.
            laser_rows = MAX_BAND_ROWS;
            const Decoded decoded = decode(print(printheader, number("3") + number("100")));
            ASSERT_EQ(decoded.error, "");
            // A band covers 8 columns: 80 make 10 bands, and 83 need an eleventh for the last 3.
            // The last row typed, 100, is cut to the sheet's 30.
            EXPECT_EQ(decoded.graphics.size(), columns == 80 ? 10u : 11u);
            EXPECT_TRUE(same_dots(header_dots(decoded), expected_header(2, 29)));
        }
        pcolors[3] = 1;
    }
}

// Escape read before a square (a chart) or a band (the header chart) stops
// the print; its last printed line says where, in both families.
TEST_F(Charts, EscapeStopsAChartWhichSaysWhereAtItsEnd) {
    paint_drawing();
    std::string keys;  // one key is read before each strip and each square
    // 41 keys are one for the strip and 20 for each of rows 12 and 11, so Escape is read before
    // the first square of row 10. The header chart needs a single key to pass columns 1 to 8.
    for (int k = 0; k < 41; ++k) keys += "key x\n";
    const struct {
        std::function<short()> command;
        std::string keys, note;
    } cases[] = {
        {[] { return printpattern(0); }, keys,
         "Printing stopped by Escape at row 10, columns 1 to 20"},
        {printheader, "key x\n", "Printing stopped by Escape at columns 9 to 16"},
    };
    for (const Family& family : {FAMILIES[0], FAMILIES[2]}) {
        select(family);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(family.name) + ": " + c.note);
            short result = 1;
            const Decoded decoded = decode(print(
                c.command, number("1") + number("12") + c.keys + "key Escape\n", "", &result));
            ASSERT_EQ(decoded.error, "");
            EXPECT_EQ(result, 0);
            ASSERT_FALSE(decoded.lines.empty());
            EXPECT_EQ(decoded.lines.back(), c.note);
            // A stopped laser chart still feeds its page out, while the eight-pin one sends no
            // form feed.
            EXPECT_EQ(decoded.form_feeds, family.type == PRINTER_LASER ? 1 : 0);
        }
    }
}

}  // namespace
