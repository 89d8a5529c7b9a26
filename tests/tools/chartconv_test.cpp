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
            "stitchesperinch=\"14\" fontname=\"DejaVu Sans\" palettecount=\"16\"/>\n",
            0),
        0u);
    EXPECT_NE(
        chart.find("<palette_item index=\"0\" number=\"cloth\" name=\"cloth\" color=\"FFFFFF\"/>"),
        std::string::npos);
    // Colour 5 of the header is 5/10/15 in 6 bits, named "c5" (a name, no
    // thread's number), its print symbol 10 the heart U+2764 of the charts.
    EXPECT_NE(chart.find("<palette_item index=\"6\" number=\"\" name=\"c5\" color=\"14283D\" "
                         "symbol=\"10084\" fontname=\"DejaVu Sans\" blendcolor=\"nil\" "
                         "drawingcolour=\"5\"/>"),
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

// An OXS chart to OXS, through a pipe: read once, every stitch kind and
// object kept; the chart written again is the same file.
TEST_F(Chartconv, OxsThroughAPipeToOxsKeepsEveryStitch) {
    tool_test::write_file(
        path("in.oxs"),
        "<chart><properties chartwidth=\"2\" chartheight=\"2\" charttitle=\"Pipe\"/><palette>"
        "<palette_item index=\"0\" number=\"cloth\" color=\"FFFFEE\"/>"
        "<palette_item index=\"4\" number=\"ANC 403\" name=\"Black\" color=\"000000\"/>"
        "</palette><fullstitches><stitch x=\"1\" y=\"0\" palindex=\"4\"/></fullstitches>"
        "<partstitches><partstitch x=\"0\" y=\"1\" palindex1=\"4\" palindex2=\"0\" "
        "direction=\"1\"/></partstitches><backstitches><backstitch x1=\"0\" y1=\"0\" "
        "x2=\"2\" y2=\"0.5\" palindex=\"4\" objecttype=\"backstitch\"/></backstitches>"
        "<ornaments_inc_knots_and_beads><object x1=\"0.5\" y1=\"1.5\" palindex=\"4\" "
        "objecttype=\"knot\"/></ornaments_inc_knots_and_beads></chart>");
    Result r =
        tool_test::run("/bin/sh",
                       {"-c", "cat '" + path("in.oxs") + "' | '" CHARTCONV_PATH "' /dev/stdin '" +
                                  path("out.oxs") + "'"},
                       dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string out = tool_test::read_file(path("out.oxs"));
    for (const char* part :
         {"charttitle=\"Pipe\"",
          "<palette_item index=\"0\" number=\"cloth\" name=\"cloth\" "
          "color=\"FFFFEE\"/>",
          "<palette_item index=\"1\" number=\"ANC 403\" name=\"Black\"",
          "<stitch x=\"1\" y=\"0\" palindex=\"1\"/>",
          "<partstitch x=\"0\" y=\"1\" palindex1=\"1\" palindex2=\"0\" direction=\"1\"/>",
          "<backstitch x1=\"0\" y1=\"0\" x2=\"2\" y2=\"0.5\" palindex=\"1\" "
          "objecttype=\"backstitch\"/>",
          "<object x1=\"0.5\" y1=\"1.5\" palindex=\"1\" objecttype=\"knot\"/>"})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    ASSERT_EQ(chartconv({path("out.oxs"), path("again.oxs")}).status, 0);
    EXPECT_EQ(tool_test::read_file(path("again.oxs")), out);
}

// A chart written by an earlier version (colour n at index n + 1, its print
// symbol a letter) keeps its colour numbers and symbols.
TEST_F(Chartconv, ChartsOfEarlierVersionsKeepTheirColourNumbers) {
    tool_test::write_file(
        path("old.oxs"),
        "<chart><properties software=\"morva\" chartwidth=\"2\" chartheight=\"1\"/><palette>"
        "<palette_item index=\"0\" number=\"cloth\" name=\"cloth\" color=\"FFFFFF\"/>"
        "<palette_item index=\"6\" number=\"c5\" name=\"\" color=\"14283D\" symbol=\"K\"/>"
        "<palette_item index=\"12\" number=\"DMC 310\" name=\"Black\" color=\"000000\" "
        "symbol=\"A\"/></palette><fullstitches><stitch x=\"0\" y=\"0\" palindex=\"6\"/>"
        "<stitch x=\"1\" y=\"0\" palindex=\"12\"/></fullstitches></chart>");
    ASSERT_EQ(chartconv({path("old.oxs"), path("old.pat")}).status, 0);
    const std::string drawing = tool_test::read_file(path("old.pat"));
    EXPECT_EQ(records_of(drawing), (std::vector<Square>{{0, 0, 5}, {1, 0, 11}}));
    EXPECT_EQ(name_at(drawing, 5), "c5");
    EXPECT_EQ(name_at(drawing, 11), "DMC 310 Black");
    EXPECT_EQ(tool_test::get_le(drawing, 69 + 2 * 5, 2), 10u);  // "K": symbol 10
    EXPECT_EQ(tool_test::get_le(drawing, 69 + 2 * 11, 2), 0u);
}

}  // namespace
