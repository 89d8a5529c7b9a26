// chartconv run from its command line on small OXS charts written by hand
// (tests/tools/oxs) and on drawings laid out byte by byte: what it writes,
// what it reports, what it refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "tool_run.h"

namespace {

using tool_test::header_bytes;
using tool_test::record_bytes;
using tool_test::records_of;
using tool_test::Result;
using tool_test::ScratchDirectory;
using tool_test::Square;

const std::string kFixtures = OXS_FIXTURES;

class Chartconv : public ::testing::Test {
  protected:
    Result chartconv(const std::vector<std::string>& args,
                     const tool_test::RunOptions& options = {}) {
        return tool_test::run(CHARTCONV_PATH, args, dir.path(), options);
    }
    std::string fixture(const std::string& name) const { return kFixtures + "/" + name; }
    std::string path(const std::string& name) const { return dir / name; }

    ScratchDirectory dir;
};

std::string name_at(const std::string& drawing, int colour) {
    return drawing.substr(101 + 30 * colour, 30).c_str();
}

// Lines of a report on the error stream, each after `prefix`.
std::string report_of(const std::string& prefix, std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += prefix;
        text += line;
        text += '\n';
    }
    return text;
}

std::uint32_t palette_at(const std::string& drawing, int colour) {
    return tool_test::get_le(drawing, 5 + 4 * colour, 4);
}

// y counts from the top row, the file's four-space numbers are folded, the
// colours rounded to 6 bits and numbered after the standard colours (black
// 0, white 15), the cloth (palindex 0) is no stitch.
TEST_F(Chartconv, SmallChartBecomesADrawing) {
    Result r = chartconv({fixture("two-colours.oxs"), path("two.pat")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string drawing = tool_test::read_file(path("two.pat"));
    EXPECT_EQ(tool_test::rows_of(drawing), 3);
    EXPECT_EQ(tool_test::columns_of(drawing), 4);
    EXPECT_EQ(records_of(drawing),
              (std::vector<Square>{{2, 0, 0}, {1, 1, 15}, {0, 2, 0}, {3, 2, 15}}));
    EXPECT_EQ(name_at(drawing, 0), "DMC 310 Black");
    EXPECT_EQ(name_at(drawing, 15), "DMC B5200 Snow White");
    EXPECT_EQ(palette_at(drawing, 0), 0u);
    EXPECT_EQ(palette_at(drawing, 15), 0x3F3F3Fu);
}

TEST_F(Chartconv, TwentyColoursMergeTheClosestFewStitchesAway) {
    Result r = chartconv({fixture("twenty-colours.oxs"), path("twenty.pat")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string prefix = "chartconv: " + fixture("twenty-colours.oxs") + ": ";
    EXPECT_EQ(r.err, report_of(prefix, {"20 colours used; 4 merged into others to leave 16:",
                                        "  T2 twin (1 stitch) into C2 base",
                                        "  T5 twin (1 stitch) into C5 base",
                                        "  T11 twin (1 stitch) into C11 base",
                                        "  T15 twin (1 stitch) into C15 base"}));
    const std::string drawing = tool_test::read_file(path("twenty.pat"));
    // The 16 standard colours keep their standard numbers; each twin's
    // square takes its twin's colour.
    const std::vector<Square> squares = records_of(drawing);
    ASSERT_EQ(squares.size(), 100u);
    for (int colour = 0; colour < 16; ++colour) {
        std::string name = "C";
        name += std::to_string(colour + 1);
        name += " base";
        EXPECT_EQ(name_at(drawing, colour), name);
    }
    const int twins_of[] = {1, 4, 10, 14};
    for (int k = 0; k < 4; ++k) {
        const Square& twin = squares[6 + k];  // the file's last row is the bottom one
        EXPECT_EQ(twin.color, twins_of[k]) << k;
    }
}

TEST_F(Chartconv, ReportsWhatTheSquaresCannotShow) {
    Result r = chartconv({fixture("left-out.oxs"), path("left.pat")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string prefix = "chartconv: " + fixture("left-out.oxs") + ": ";
    EXPECT_EQ(r.err, report_of(prefix, {"skipped 2 stitches outside the chart",
                                        "skipped 1 stitch of a colour the palette does not have",
                                        "left out: 1 part stitch, 3 back stitches, 2 knots and "
                                        "beads, 1 other object"}));
    EXPECT_EQ(records_of(tool_test::read_file(path("left.pat"))).size(), 1u);
}

// A drawing to OXS and back: the same file byte for byte, colour numbers,
// print symbols and all (colours no square uses aside, which the chart does
// not carry).
TEST_F(Chartconv, DrawingThroughOxsComesBackTheSame) {
    std::vector<Square> squares;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            if ((x * y) % 7 != 3)
                squares.push_back({x, y, (x + 2 * y) % 16});
        }
    }
    tool_test::write_file(path("in.pat"), header_bytes(30, 40) + record_bytes(squares));
    ASSERT_EQ(chartconv({path("in.pat"), path("chart.OXS")}).status, 0);
    const std::string chart = tool_test::read_file(path("chart.OXS"));
    EXPECT_EQ(
        chart.rfind(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>\n<properties oxsversion=\"1.0\" "
            "software=\"morva\" chartwidth=\"40\" chartheight=\"30\" charttitle=\"in\" "
            "stitchesperinch=\"14\" palettecount=\"16\"/>\n",
            0),
        0u);
    EXPECT_NE(
        chart.find("<palette_item index=\"0\" number=\"cloth\" name=\"cloth\" color=\"FFFFFF\"/>"),
        std::string::npos);
    // Colour 5 of the header is 5/10/15 in 6 bits, named "c5".
    EXPECT_NE(
        chart.find(
            "<palette_item index=\"6\" number=\"c5\" name=\"\" color=\"14283D\" symbol=\"K\"/>"),
        std::string::npos)
        << chart.substr(0, 1500);
    EXPECT_NE(chart.find("<stitch x=\"0\" y=\"0\" palindex=\"11\"/>\n<stitch x=\"1\" y=\"0\""),
              std::string::npos)
        << "the top row (29) comes first";
    ASSERT_EQ(chartconv({path("chart.OXS"), path("back.pat")}).status, 0);
    EXPECT_EQ(tool_test::read_file(path("back.pat")), tool_test::read_file(path("in.pat")));
}

// Refused inputs: a message, status 2 and no file written.
TEST_F(Chartconv, RefusedInputsWriteNothing) {
    const std::string chart = tool_test::read_file(fixture("two-colours.oxs"));
    tool_test::write_file(path("cut.oxs"), chart.substr(0, chart.size() / 2));
    std::string huge = chart;
    huge.replace(huge.find("chartheight=\"3\""), 15, "chartheight=\"40000\"");
    tool_test::write_file(path("huge.oxs"), huge);
    tool_test::write_file(path("text.txt"), "just some text\n");
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {fixture("entities.oxs"), "refused: its document type declares entities"},
        {path("huge.oxs"),
         "refused: a chart of 4 x 40000 squares is too large (1 to 32768 squares a side)"},
        {path("cut.oxs"), "not well formed: line 8: Error parsing element attribute"},
        {fixture("drawing.svg"), "not an OXS chart: its root element is <svg>"},
        {path("text.txt"), "neither a drawing nor an OXS chart"},
        {path("missing.oxs"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        Result r = chartconv({c.input, path("out.pat")});
        EXPECT_EQ(r.status, 2) << c.input;
        EXPECT_EQ(r.err, "chartconv: " + c.input + ": " + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(path("out.pat"))) << c.input;
    }
}

TEST_F(Chartconv, HelpUsageAndWriteFailures) {
    Result help = chartconv({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: chartconv INPUT OUTPUT\n", 0), 0u);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"one.oxs"}, {"a", "b", "c"}, {"--colours", "a", "b"}}) {
        Result r = chartconv(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Try 'chartconv --help'."), std::string::npos);
    }
    // An output that cannot be written leaves the old file as it was.
    tool_test::write_file(path("old.pat"), "old drawing");
    tool_test::RunOptions disk_nearly_full;
    disk_nearly_full.file_size_limit = 100;
    Result full = chartconv({fixture("two-colours.oxs"), path("old.pat")}, disk_nearly_full);
    EXPECT_EQ(full.status, 3);
    EXPECT_EQ(full.err, "chartconv: cannot write " + path("old.pat") + ": File too large\n");
    EXPECT_EQ(tool_test::read_file(path("old.pat")), "old drawing");
    EXPECT_EQ(dir.files().size(), 1u) << "no partial file is left beside it";
    Result missing = chartconv({fixture("two-colours.oxs"), path("no/such/dir/x.oxs")});
    EXPECT_EQ(missing.status, 3);
}

}  // namespace
