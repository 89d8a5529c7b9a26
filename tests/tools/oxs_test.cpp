// The OXS chart reader and writer as units: a drawing written and read back
// is the same drawing, colour names both ways, and the documents refused.
#include "common/oxs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

namespace drawing = morva::drawing;
namespace oxs = morva::oxs;

// The length travels with the pointer, so the text needs no terminator. The tests expect true with
// the chart filled in, or false with the reason in error.
bool read(const std::string& text, drawing::Drawing& chart, oxs::Report& report,
          std::string& error) {
    return oxs::read_text(text.data(), text.size(), chart, report, error);
}

// A drawing of `columns` x `rows` squares with its header's every field set.
drawing::Drawing drawing_of(std::int32_t columns, std::int32_t rows) {
    drawing::Drawing chart;
    // Starting from a complete default header leaves only the size to set. The drawing has no
    // records yet, so its squares are empty until a test adds some.
    chart.header = drawing::editor_default_header();
    chart.header.columns = columns;
    chart.header.rows = rows;
    return chart;
}

// The squares of a drawing as a grid, for comparing drawings whose records
// may come in another order.
std::vector<int> grid_of(const drawing::Drawing& chart) {
    // The -1 marks a square without a record, since colours start at 0. A record lands at y *
    // columns + x, so (3, 2) on a sheet 7 wide is cell 17. The index is not checked, so records
    // must lie on the sheet; of two for one square the later stays.
    std::vector<int> grid(static_cast<std::size_t>(chart.header.columns) * chart.header.rows, -1);
    for (const drawing::Record& record : chart.records)
        grid[static_cast<std::size_t>(record.y) * chart.header.columns + record.x] = record.color;
    return grid;
}

// Every 6-bit value in every channel, every colour used, colours numbered
// out of the standard order, names of every kind: read back the same.
TEST(OxsRoundTrip, SquaresPaletteNamesAndNumbersComeBackExactly) {
    // One name for each of the 16 colours: markup characters to escape, spaces at the ends or
    // doubled, a tab, two-byte characters, an empty name and one of exactly 29 bytes. Names that
    // look like a thread number and a name must also survive being split in two and joined again.
    const char* const names[] = {"DMC 310 Black",
                                 "BLACK",
                                 "321",
                                 "DMC B5200 Snow White",
                                 "Ecru",
                                 "my  colour",
                                 "a&b <c> \"q\" 'r'",
                                 "trailing ",
                                 " leading",
                                 "Ros\xC3\xA9 p\xC3\xA2le",
                                 "12345678901234567890123456789",
                                 "DMC  310 two spaces",
                                 "",
                                 "DMC 3865",
                                 "tab\there",
                                 "dmc 666 bright red"};
    // Four passes of 16 colours each take value through 0 to 63.
    for (int start = 0; start < 64; start += 16) {
        drawing::Drawing chart = drawing_of(7, 5);
        for (int colour = 0; colour < 16; ++colour) {
            const int value = start + colour;
            // The three channels differ, so swapped channels would show. Since 5 and 64 share no
            // factor, blue also takes all 64 values: value 13 gives 13, 50, 1.
            chart.header.palette[colour] = drawing::rgb(value, 63 - value, (value * 5) % 64);
            // Multiplying by 7 modulo 16 uses every number once but out of order: colours 0, 1, 2,
            // 3 get 0, 7, 14, 5.
            chart.header.patno[colour] = static_cast<std::int16_t>((colour * 7) % 16);
            drawing::set_name(chart.header, colour, names[colour]);
        }
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                // The first 16 squares are always filled, and the colour formula gives them 16
                // different colours. That matters because the writer lists only colours in use, so
                // an unused one could not come back. Past them every third diagonal stays empty,
                // first at (4, 2), to test gaps.
                if ((x + y) % 3 != 0 || y * 7 + x < 16)
                    chart.records.push_back(
                        drawing::Record{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                        static_cast<std::uint8_t>((x * 3 + y * 5) % 16)});
            }
        }
        const std::string text = oxs::write_text(chart, "round trip");
        drawing::Drawing back;
        oxs::Report report;
        std::string error;
        ASSERT_TRUE(read(text, back, report, error)) << error;
        EXPECT_EQ(back.header.columns, 7);
        EXPECT_EQ(back.header.rows, 5);
        EXPECT_EQ(grid_of(back), grid_of(chart));
        for (int colour = 0; colour < 16; ++colour) {
            EXPECT_EQ(back.header.palette[colour], chart.header.palette[colour]) << colour;
            EXPECT_EQ(back.header.patno[colour], chart.header.patno[colour]) << colour;
            EXPECT_EQ(drawing::name_of(back.header, colour), names[colour]) << colour;
        }
        // Nothing was dropped on the way, so there must be nothing to report.
        EXPECT_TRUE(report.lines("").empty());
    }
}

// The writer's order: the top row first, each row from the left; a later
// record of a square wins and records off the sheet are left out.
TEST(OxsWrite, TopRowFirstLaterRecordWinsOffSheetLeftOut) {
    drawing::Drawing chart = drawing_of(3, 2);
    chart.records = {{2, 0, 4}, {0, 0, 1}, {1, 1, 2}, {0, 0, 3}, {3, 0, 5}, {0, 2, 5}, {-1, 0, 5}};
    const std::string text = oxs::write_text(chart, "t");
    const std::string stitches = text.substr(text.find("<fullstitches>"));
    // Colours 2, 3 and 4 are used (colour 1's only square was stitched over):
    // palette items 1 to 3 in that order.
    EXPECT_EQ(stitches.substr(0, stitches.find("<partstitches>")),
              "<fullstitches>\n"
              "<stitch x=\"1\" y=\"0\" palindex=\"1\"/>\n"
              "<stitch x=\"0\" y=\"1\" palindex=\"2\"/>\n"
              "<stitch x=\"2\" y=\"1\" palindex=\"3\"/>\n"
              "</fullstitches>\n");
    EXPECT_NE(text.find("palettecount=\"3\""), std::string::npos);
    EXPECT_EQ(text.find("index=\"4\""), std::string::npos);  // colour 5 lies off the sheet only
}

TEST(OxsNames, NumberAndNameMakeTheColourName) {
    const struct {
        const char* number;
        const char* name;
        const char* colour_name;
    } cases[] = {
        {"DMC 310", "Black", "DMC 310 Black"},
        {"DMC    310", "Black", "DMC 310 Black"},  // four spaces, as some programs write
        {"DMC    310", "DMC 310 Black", "DMC 310 Black"},
        {"310", "310 Black", "310 Black"},
        {"310", "3100 Other", "310 3100 Other"},
        {"", "Black", "Black"},
        {"Anchor 403", "", "Anchor 403"},
        {"DMC 3865", "Winter White, a name far too long to keep", "DMC 3865 Winter White, a name"},
        {"X",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9",
         "X "
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oxs::colour_name(c.number, c.name), c.colour_name) << c.number << "|" << c.name;

}

// Documents refused, each with its reason.
TEST(OxsRead, RefusedDocuments) {
    // Every element is closed, so the depth alone can be the reason for refusal.
    std::string nested = "<chart>";
    for (int k = 0; k < 100; ++k) nested += "<a>";
    for (int k = 0; k < 100; ++k) nested += "</a>";
    nested += "</chart>";
    // The sizes sit one past each end of the range, 32769 and 0, and one exceeds 64 bits, where
    // only the start of the message is fixed. The unclosed chart breaks off on its third line,
    // which the message must name.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"<chart><properties chartwidth=\"32769\" chartheight=\"2\"/></chart>",
         "refused: a chart of 32769 x 2 squares is too large (1 to 32768 squares a side)"},
        {"<chart><properties chartwidth=\"0\" chartheight=\"2\"/></chart>",
         "refused: a chart of 0 x 2"},
        {"<chart><properties chartwidth=\"99999999999999999999\" chartheight=\"2\"/></chart>",
         "refused: a chart of "},
        {"<chart><properties chartwidth=\"2\"/></chart>",
         "not an OXS chart: its properties give no"},
        {"<chart>\n<properties chartwidth=\"2\" chartheight=\"2\"/>\n<fullstitches>",
         "not well formed: line 3: "},
        {nested, "refused: elements nested more than 64 deep"},
        {"<!DOCTYPE chart [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><chart>&e;</chart>",
         "refused: its document type declares entities"},
        {"<svg/>", "not an OXS chart: its root element is <svg>"},
        {"", "not well formed: "},
    };
    for (const auto& c : cases) {
        drawing::Drawing chart;
        oxs::Report report;
        std::string error;
        EXPECT_FALSE(read(c.text, chart, report, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

// Several stitches for a square: the last counts, as a drawing's later
// record does; a stitch given in any order lands in ascending row order.
TEST(OxsRead, LaterStitchOfASquareWinsAndRecordsComeInRowOrder) {
    // The values "1.0" and " 1 " count as whole numbers, while "x" and "1.5" do not.
    const std::string text =
        "<chart><properties chartwidth=\"3\" chartheight=\"2\"/>"
        "<palette><palette_item index=\"1\" number=\"A\" color=\"000000\"/>"
        "<palette_item index=\"2\" number=\"B\" color=\"FFFFFF\"/>"
        "<palette_item index=\"3\" number=\"C\" color=\"807F01\"/></palette>"
        "<fullstitches><stitch x=\"2\" y=\"1\" palindex=\"1\"/><stitch x=\"0\" y=\"0\" "
        "palindex=\"1\"/>"
        "<stitch x=\"2\" y=\"1\" palindex=\"2\"/><stitch x=\"0\" y=\"1\" palindex=\"2\"/>"
        "<stitch x=\"x\" y=\"0\" palindex=\"2\"/><stitch x=\"1.0\" y=\" 1 \" palindex=\"3\"/>"
        "<stitch x=\"1.5\" y=\"0\" palindex=\"2\"/>"
        "</fullstitches></chart>";
    drawing::Drawing chart;
    oxs::Report report;
    std::string error;
    ASSERT_TRUE(read(text, chart, report, error)) << error;
    // Of seven stitches two are dropped and one replaces another, leaving four. The colour checked
    // next comes from 128 * 63 / 255 = 31.6, 127 * 63 / 255 = 31.4 and 1 * 63 / 255 = 0.2.
    ASSERT_EQ(chart.records.size(), 4u);
    // 80 7F 01 rounds to 32 31 0 (truncating would give 31 31 0).
    EXPECT_EQ(chart.header.palette[chart.records[1].color], drawing::rgb(32, 31, 0));
    // The third colour is neither black nor white and its number is not tested, so its record goes
    // and the other three move to indexes 0 to 2.
    chart.records.erase(chart.records.begin() + 1);
    // Black takes black's number 0, white bright white's 15.
    EXPECT_EQ(chart.records[0].x, 0);
    EXPECT_EQ(chart.records[0].y, 0);
    EXPECT_EQ(chart.records[0].color, 15);
    // This square was given black first and white later, and white stays. It has y 1 in the chart,
    // the bottom row of two, hence y 0 here.
    EXPECT_EQ(chart.records[1].x, 2);
    EXPECT_EQ(chart.records[1].y, 0);
    EXPECT_EQ(chart.records[1].color, 15);
    EXPECT_EQ(chart.records[2].x, 0);
    EXPECT_EQ(chart.records[2].y, 1);
    EXPECT_EQ(chart.records[2].color, 0);
    EXPECT_EQ(report.outside, 2);  // "x" and 1.5
}

}  // namespace
