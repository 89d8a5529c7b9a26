// chartprint run from its command line; what it writes is read back with
// poppler's tools: pdfinfo for the pages, pdftotext for the numbers and names
// (with their places on the page), pdftoppm for the dots.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tool_run.h"

namespace {

using tool_test::header_bytes;
using tool_test::read_file;
using tool_test::record_bytes;
using tool_test::Result;
using tool_test::RunOptions;
using tool_test::ScratchDirectory;
using tool_test::Square;

// There are 72 points and 25.4 millimetres to the inch, so a square of 3 mm measures 8.504 points.
// Lengths in this test are in points unless a line multiplies by a page's scale.
constexpr double kMm = 72 / 25.4;  // points per millimetre

// A word of a page and its box, in points from the top left.
struct Word {
    double left, top, right, bottom;
    std::string text;
    // grid() measures between centres and not left edges, because a centre stays put when a number
    // has more digits and so a wider box.
    double centre_x() const { return (left + right) / 2; }
    double centre_y() const { return (top + bottom) / 2; }
};

// A page rendered in grey levels (0 black, 255 white).
struct Gray {
    int width = 0, height = 0;
    double scale = 1;  // pixels per point
    std::vector<unsigned char> pixels;

    // The place is cut down to a whole pixel. An index past the last pixel makes at() throw, but
    // an x beyond the right edge would land in the next line of pixels, so x must lie on the page.
    int at(double x_points, double y_points) const {
        const int x = static_cast<int>(x_points * scale), y = static_cast<int>(y_points * scale);
        return pixels.at(static_cast<std::size_t>(y) * width + x);
    }
    // Dark pixels in the box (points).
    int dark(double left, double top, double right, double bottom) const {
        int count = 0;
        // Both ends are cut to whole pixels and the far end is left out. At scale 4 a box from
        // 10.0 to 10.5 points covers pixels 40 and 41; a box that stays within one pixel covers
        // none.
        for (int y = static_cast<int>(top * scale); y < static_cast<int>(bottom * scale); ++y) {
            for (int x = static_cast<int>(left * scale); x < static_cast<int>(right * scale); ++x) {
                // The comparison adds 0 or 1, so the smoothed edge of a line counts once it is
                // darker than half grey.
                count += pixels.at(static_cast<std::size_t>(y) * width + x) < 128;
            }
        }
        return count;
    }
    // The average grey of a box, used to tell light shading from white paper, which dark() would
    // both count as nothing. A box that covers no pixel gives 0, the value of black.
    double mean(double left, double top, double right, double bottom) const {
        double sum = 0;
        int count = 0;
        for (int y = static_cast<int>(top * scale); y < static_cast<int>(bottom * scale); ++y) {
            for (int x = static_cast<int>(left * scale); x < static_cast<int>(right * scale); ++x) {
                sum += pixels.at(static_cast<std::size_t>(y) * width + x);
                ++count;
            }
        }
        return count ? sum / count : 0;
    }
};

// Where the squares of a tile page are, found from its numbers: column n
// stands under its top number, row m beside its left number.
struct Grid {
    // In points. It stays 0 when grid() finds too few numbers to measure from.
    double square = 0;
    double column_x0 = 0;  // centre of column number 0 (an imagined one)
    double row_y0 = 0;     // centre of row number 0
    // Numbers are those printed on the page and start at 1, so the square at x in a drawing is
    // column x + 1.
    double column_centre(int number) const { return column_x0 + number * square; }
    // Rows are numbered from the bottom up while y grows down the page, hence the minus: row 10
    // stands nine squares above row 1.
    double row_centre(int number) const { return row_y0 - number * square; }
};

// Tests write a drawing, run chartprint on it and look at the result through the poppler helpers.
// These read out.pdf afresh at each call, so they tell of the latest successful run, and a value
// needed from an earlier chart must be kept before the next print(). GoogleTest builds a new
// fixture, and with it a new `dir`, for each test.
class Chartprint : public ::testing::Test {
  protected:
    // The exit status and both output streams are handed back unjudged, so that tests of failures
    // can use it too; print() is the variant that insists on success.
    Result chartprint(std::vector<std::string> args, const RunOptions& options = {}) {
        return tool_test::run(CHARTPRINT_PATH, args, dir.path(), options);
    }
    // The status is not looked at here. A tool that fails shows up in the callers as text or
    // numbers that are not found.
    Result tool(const char* program, std::vector<std::string> args) {
        return tool_test::run(program, args, dir.path());
    }
    std::string in() const { return dir / "in.pat"; }
    std::string pdf() const { return dir / "out.pdf"; }
    void write_input(int columns, int rows, const std::vector<Square>& squares) {
        // Mind the order: header_bytes takes the rows first, while write_input, like the program's
        // own messages, names the columns first.
        tool_test::write_file(in(), header_bytes(rows, columns) + record_bytes(squares));
    }
    // Writes the drawing and its chart; the run must succeed.
    void print(int columns, int rows, const std::vector<Square>& squares,
               std::vector<std::string> options = {}) {
        // ASSERT_EQ at the end returns from this helper and not from the test that called it, so
        // after a failed run the test goes on and its later checks fail as well.
        write_input(columns, rows, squares);
        options.push_back(in());
        options.push_back(pdf());
        const Result result = chartprint(options);
        ASSERT_EQ(result.status, 0) << result.err;
    }

    // Gives -1 when pdfinfo reports no page count. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value. `info` has to outlive `match`, which points into
    // its text.
    int pages() {
        const Result info = tool(PDFINFO_PATH, {pdf()});
        std::smatch match;
        EXPECT_TRUE(std::regex_search(info.out, match, std::regex("Pages: +([0-9]+)")));
        return match.empty() ? -1 : std::stoi(match[1]);
    }
    std::string page_size() {
        const Result info = tool(PDFINFO_PATH, {pdf()});
        std::smatch match;
        // Takes the two numbers in points as pdfinfo prints them, such as "595.276 x 841.89".
        // Without a match the result is empty, which equals no expected size.
        std::regex_search(info.out, match, std::regex("Page size: +([0-9.]+ x [0-9.]+)"));
        return match.empty() ? "" : match[1].str();
    }
    // The text of one page, sent to standard output by the last "-". With -layout the cells of a
    // table row stay on one line, padded with spaces; the patterns for the key's rows rely on this
    // and allow for any padding with " +".
    std::string text(int page, bool layout = true) {
        std::vector<std::string> args = {"-f", std::to_string(page), "-l", std::to_string(page)};
        if (layout)
            args.push_back("-layout");
        args.push_back(pdf());
        args.push_back("-");
        return tool(PDFTOTEXT_PATH, args).out;
    }
    // With -bbox pdftotext writes each word as an element with its box as attributes, measured in
    // points from the top left. Words come in the order of that output.
    std::vector<Word> words(int page) {
        const std::string html = tool(PDFTOTEXT_PATH, {"-f", std::to_string(page), "-l",
                                                       std::to_string(page), "-bbox", pdf(), "-"})
                                     .out;
        std::vector<Word> found;
        const std::regex word(
            "xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<");
        // The iterator keeps pointers into `html` and to `word`, so both are named variables that
        // live as long as the loop.
        for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
             it != std::sregex_iterator(); ++it) {
            // The four captures follow the order of Word's first members: left, top, right,
            // bottom.
            found.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                             std::stod((*it)[4]), (*it)[5]});
        }
        return found;
    }
    // Renders one page to page.pgm in the test's directory, replacing the one before. The default
    // of 288 dots per inch is 4 pixels to a point, which makes a 3 mm square about 34 pixels wide;
    // 72 gives one pixel to a point.
    Gray render(int page, int dpi = 288) {
        const std::string stem = dir / "page";
        tool(PDFTOPPM_PATH, {"-gray", "-r", std::to_string(dpi), "-f", std::to_string(page), "-l",
                             std::to_string(page), "-singlefile", pdf(), stem});
        const std::string bytes = read_file(stem + ".pgm");
        std::istringstream header(bytes);
        std::string magic;
        int maximum = 0;
        Gray gray;
        // A binary PGM begins with its magic, width, height and greatest value as text, parted by
        // white space, and the bytes of the pixels follow.
        header >> magic >> gray.width >> gray.height >> maximum;
        // Exactly one white-space byte parts the greatest value from the pixels. Skipping more
        // would eat pixels whose value happens to be that of a space or line feed. If the header
        // cannot be read, tellg() gives -1 and the start comes out as 0.
        const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
        gray.pixels.assign(bytes.begin() + start, bytes.end());
        gray.scale = dpi / 72.0;
        // One byte a pixel is what at(), dark() and mean() index by; a file cut short or in
        // another format is noticed here.
        EXPECT_EQ(gray.pixels.size(), static_cast<std::size_t>(gray.width) * gray.height);
        return gray;
    }
    // The squares' places on a tile page, from the numbers along the top and
    // the left border.
    Grid grid(int page) {
        // Works in two passes: first the highest and the leftmost number on the chart are found,
        // then the numbers on that line and in that column are gathered. Two numbers along the top
        // give the size of a square, and one at the left fixes the rows.
        const auto all = words(page);
        std::vector<Word> top, left;
        double top_line = 1e9, left_line = 1e9;
        // On a page of its own the chart stands below the lines about the drawing.
        double below = 40;
        // A page without the word "Created" keeps the limit of 40 points; on one with it, the
        // limit moves to just under that line, so that numbers in the lines above cannot be taken
        // for column numbers.
        for (const Word& w : all)
            if (w.text == "Created")
                below = w.bottom + 1;
        for (const Word& w : all) {
            if (std::regex_match(w.text, std::regex("[0-9]+")) && w.top > below) {
                top_line = std::min(top_line, w.top);
                left_line = std::min(left_line, w.left);
            }
        }
        for (const Word& w : all) {
            if (!std::regex_match(w.text, std::regex("[0-9]+")))
                continue;
            // Numbers on the top line share their height to within a point. Left edges in the
            // border vary with the number of digits, so they get 8 points of play, and being 5
            // points lower keeps the top line's own numbers out.
            if (std::abs(w.top - top_line) < 1)
                top.push_back(w);
            else if (std::abs(w.left - left_line) < 8 && w.top > top_line + 5)
                left.push_back(w);
        }
        Grid g;
        // With fewer numbers the division below would have nothing to measure, so the check fails
        // and a Grid with a square of 0 is returned.
        EXPECT_GE(top.size(), 2u);
        EXPECT_GE(left.size(), 1u);
        if (top.size() < 2 || left.empty())
            return g;
        const Word& a = top.front();
        const Word& b = top.back();
        // The first and last numbers are used because a rounding error in their places is shared
        // among all the squares between. Centres at 100 and 355.1 points for columns 10 and 40
        // give 255.1 / 30 = 8.503 points.
        g.square = (b.centre_x() - a.centre_x()) / (std::stoi(b.text) - std::stoi(a.text));
        // Going back from a known number to number 0 lets column_centre() simply multiply: 100 -
        // 10 * 8.503 = 14.97.
        g.column_x0 = a.centre_x() - std::stoi(a.text) * g.square;
        // Row 0 would lie below row 1, so here the squares are added where the columns subtract
        // them.
        g.row_y0 = left.front().centre_y() + std::stoi(left.front().text) * g.square;
        return g;
    }

    ScratchDirectory dir;
};

// Every square of columns x rows, coloured (x * 3 + y) % 16.
std::vector<Square> full(int columns, int rows) {
    // Steps of 3 along a row and 1 up a column give neighbouring squares different colours, and 16
    // squares in a line use all 16. The square at x 5, y 2 gets (15 + 2) % 16 = 1. y 0 is the
    // bottom row.
    std::vector<Square> squares;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) squares.push_back({x, y, (x * 3 + y) % 16});
    return squares;
}

// At 3 mm a square the sheet measures 240 x 600 mm, too large for one page, so it is cut into
// tiles behind a cover.
TEST_F(Chartprint, ChartOfTwoByThreeTilesHasCoverAndTiles) {
    print(80, 200, full(80, 200));
    EXPECT_EQ(pages(), 7);  // the cover with the picture, the page map and the key; 2 x 3 tiles
    const std::string cover = text(1);
    EXPECT_NE(cover.find("Drawing: in.pat"), std::string::npos) << cover;
    EXPECT_NE(cover.find("Size: 80 x 200 squares"), std::string::npos);
    EXPECT_NE(cover.find("Rows printed: 1 to 200"), std::string::npos);
    EXPECT_NE(cover.find("6 pages of squares (2 across, 3 down)"), std::string::npos);
    // The key's rows follow this order of columns, which explains the patterns elsewhere: a row
    // ending in 2, 1 and 1 means two strands, one stitch and one skein.
    EXPECT_TRUE(std::regex_search(
        cover,
        std::regex(
            "Symbol +Colour +Brand +Number +Name \\(\u2248 nearest\\) +Strands +Stitches +Skeins")))
        << cover;
    // grid() looks for the word "Created" to find where these lines end, so a change of wording
    // here has to be made there too.
    EXPECT_TRUE(std::regex_search(cover, std::regex("Created on [0-9]{4}-[0-9]{2}-[0-9]{2} at ")));
    // The page map: pages 2 and 3 side by side at the top, 6 and 7 at the bottom.
    std::map<std::string, Word> map;
    double key_top = 1e9;  // the key's numbers are not the map's
    for (const Word& w : words(1))
        if (w.text == "Symbol")
            key_top = w.top;
    // Page numbers of the map are single words from 2 to 7. The limit of 150 points keeps out the
    // lines about the drawing, where "6 pages of squares (2 across, 3 down)" has a 6 and a 3
    // standing alone.
    for (const Word& w : words(1))
        if (w.top > 150 && w.top < key_top && std::regex_match(w.text, std::regex("[2-7]")))
            map[w.text] = w;
    ASSERT_EQ(map.size(), 6u);
    // Tiles are numbered from left to right and then down, so 2 and 3 share the first row, 4 and 5
    // the second, 6 and 7 the third.
    EXPECT_LT(map["2"].left, map["3"].left);
    EXPECT_NEAR(map["2"].top, map["3"].top, 1);
    EXPECT_LT(map["3"].top, map["5"].top);
    EXPECT_LT(map["5"].top, map["7"].top);
    for (int page = 1; page <= 7; ++page) {
        EXPECT_NE(text(page).find("page " + std::to_string(page) + " of 7"), std::string::npos)
            << page;
    }
}

TEST_F(Chartprint, TheChartIsThePartOfTheSheetThatHoldsSquares) {
    // A 20 x 20 design on a 100 x 200 sheet: columns 31 to 50, rows 51 to 70.
    std::vector<Square> squares;
    // x runs from 0 to 19 and becomes 30 to 49, which is printed as columns 31 to 50; y becomes 50
    // to 69, printed as rows 51 to 70.
    for (const Square& s : full(20, 20)) squares.push_back({s.x + 30, s.y + 50, s.color});
    // Counted from the right of 100 columns, column 50 is 100 - 50 + 1 = 51 and column 31 is 70.
    // Rows asked for with --rows are kept even where they are empty, as 41 to 50 are here, while
    // the columns are still cut to the design. With --whole the sheet takes a cover and 2 x 3
    // tiles.
    const struct {
        std::vector<std::string> options;
        int pages;
        std::string size, printed;
    } cases[] = {
        {{}, 1, "Size: 20 x 20 squares", "Rows printed: 51 to 70, columns 31 to 50 of the sheet's"},
        {{"--from-right"}, 1, "Size: 20 x 20 squares", "Rows printed: 51 to 70, columns 51 to 70"},
        {{"--rows", "41-60"},
         1,
         "Size: 20 x 20 squares",
         "Rows printed: 41 to 60, columns 31 to 50"},
        {{"--whole"},
         1 + 2 * 3,
         "Size: 100 x 200 squares",
         "Rows printed: 1 to 200, columns 1 to 100"},
    };
    for (const auto& c : cases) {
        print(100, 200, squares, c.options);
        const std::string first = c.options.empty() ? "" : c.options[0];
        EXPECT_EQ(pages(), c.pages) << first;
        EXPECT_NE(text(1).find(c.size), std::string::npos) << first << text(1);
        EXPECT_NE(text(1).find(c.printed), std::string::npos) << first << text(1);
    }
    // One page: the lines, the squares numbered as on the whole sheet, the key.
    print(100, 200, squares);
    // Had the cut-out part been renumbered from 1, a 10 would stand along its borders and 60 and
    // 70 would be missing.
    std::set<std::string> numbers;
    for (const Word& w : words(1)) numbers.insert(w.text);
    for (const char* number : {"40", "50", "60", "70"})
        EXPECT_EQ(numbers.count(number), 1u) << number;
    EXPECT_EQ(numbers.count("10"), 0u);
    EXPECT_NEAR(grid(1).square, 3 * kMm, 0.05);
    // The key's row for colour 15 on the same page: brand, number, the sign of a nearest thread,
    // its name, then 2 strands, the stitches and 1 skein. The name may hold spaces, so it is
    // matched loosely.
    EXPECT_TRUE(std::regex_search(
        text(1), std::regex("c15 +DMC +[0-9A-Za-z]+ +\u2248 .* +2 +[0-9]+ +1\\s*\n")))
        << text(1);
}

TEST_F(Chartprint, FinishedSizeAndSkeinsFollowTheFabric) {
    // 1746 crosses of colour 1 and 1747 of colour 2, 50 squares a row, and
    // one of colour 3 in the top right corner: 50 x 83 squares. A skein is
    // counted 85 % usable: on 14-count it makes 1746.6 crosses, on 1-count
    // 124.8.
    std::vector<Square> squares;
    // The squares fill rows of 50 from the bottom, 3493 in all, and end in row 70. The lone square
    // at x 49, y 82 then stretches the design to 83 rows without touching the counts of colours 1
    // and 2.
    for (int i = 0; i < 1746 + 1747; ++i) squares.push_back({i % 50, i / 50, i < 1746 ? 1 : 2});
    squares.push_back({49, 82, 3});
    // The two counts sit on either side of a limit, so that rounding up shows: 1746 crosses fit
    // into one skein on 14-count and 1747 need a second; on 1-count they part at 14 skeins. The
    // size is squares divided by count: 50 / 14 = 3.57 inches, or 9.07 cm, printed as 3.6 and 9.1.
    const struct {
        const char* fabric;
        std::string size;
        int first, second;
    } cases[] = {
        {"14", "Finished size: 9.1 \u00d7 15.1 cm (3.6 \u00d7 5.9 in) on 14-count", 1, 2},
        {"28", "Finished size: 4.5 \u00d7 7.5 cm (1.8 \u00d7 3.0 in) on 28-count", 1, 1},
        {"1", "Finished size: 127.0 \u00d7 210.8 cm (50.0 \u00d7 83.0 in) on 1-count", 14, 15},
    };
    for (const auto& c : cases) {
        print(50, 83, squares, {"--fabric", c.fabric});
        const std::string cover = text(1);
        EXPECT_NE(cover.find(c.size), std::string::npos) << cover;
        std::smatch match;
        // A dot in the pattern does not match a line feed, so the count and the skeins are taken
        // from the row of colour 1 itself. The blank after "c1" keeps c10 to c15 out.
        ASSERT_TRUE(std::regex_search(cover, match, std::regex("c1 .* 1746 +([0-9]+)"))) << cover;
        EXPECT_EQ(std::stoi(match[1]), c.first) << c.fabric;
        ASSERT_TRUE(std::regex_search(cover, match, std::regex("c2 .* 1747 +([0-9]+)"))) << cover;
        EXPECT_EQ(std::stoi(match[1]), c.second) << c.fabric;
    }
    // Without --fabric, 14-count.
    print(50, 83, squares);
    EXPECT_NE(text(1).find("on 14-count"), std::string::npos);
}

TEST_F(Chartprint, TheKeyNamesTheThreads) {
    // Colour 0 is named "c0" and black; the others are named after threads.
    std::string bytes = header_bytes(10, 20);
    // A name takes 30 bytes of the header, the first one beginning at byte 101; colour 3 is
    // written at 101 + 90 = 191. The text is taken by value so that it can be padded with zero
    // bytes, or cut, to exactly the field's length and never reach the next name.
    const auto name = [&](int colour, std::string text) {
        text.resize(30, '\0');
        std::copy(text.begin(), text.end(), bytes.begin() + 101 + 30 * colour);
    };
    name(1, "DMC 321");
    name(2, "310 black");
    name(3, "9002 Rose");
    tool_test::write_file(in(), bytes + record_bytes({{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}}));
    tool_test::write_file(dir / "mine.csv",
                          "number,name,r,g,b\n9001,Night,0,0,0\n9002,Rose,170,0,0\n");
    // The colour's name, then the thread's brand and number as words of their
    // own and its name, marked when it is the nearest thread.
    const std::string near = "\u2248 ";
    // A thread is found by the number in a colour's name where the table has it, and otherwise by
    // the nearest colour. Colour 3 of the test palette is 3/6/9 of 63, nearly black, so by colour
    // alone the table in mine.csv would give Night; that Rose comes out unmarked shows that the
    // number goes first. That table has no brand, and its rows go straight from the name to the
    // number.
    const struct {
        std::vector<std::string> options;
        std::array<std::string, 4> rows;  // a pattern for the row of colours 0 to 3
    } cases[] = {
        {{},
         {"c0 +DMC +310 +" + near + "Black", "DMC 321 +DMC +321 +Red", "310 black +DMC +310 +Black",
          "9002 Rose +DMC +[0-9]+ +" + near + "[A-Z][^\\n]*"}},
        {{"--threads", "none"}, {"c0", "DMC 321", "310 black", "9002 Rose"}},
        {{"--threads", "DMC"},
         {"c0 +DMC +310 +" + near + "Black", "DMC 321 +DMC +321 +Red", "310 black +DMC +310 +Black",
          "9002 Rose +DMC +[0-9]+ +" + near + "[A-Z][^\\n]*"}},
        {{"--threads", dir / "mine.csv"},
         {"c0 +9001 +" + near + "Night", "DMC 321 +9001 +" + near + "Night",
          "310 black +9001 +" + near + "Night", "9002 Rose +9002 +Rose"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        args.push_back(in());
        args.push_back(pdf());
        ASSERT_EQ(chartprint(args).status, 0);
        const std::string key = text(1);
        // One square of each colour was written, hence the ending of 2 strands, 1 stitch and 1
        // skein. The leading line feed and "[^\n]*" hold the match to a single row, with room for
        // the symbol before the name.
        for (int colour = 0; colour < 4; ++colour) {
            EXPECT_TRUE(
                std::regex_search(key, std::regex("\n[^\n]* " + c.rows[colour] + " +2 +1 +1\n")))
                << (c.options.empty() ? "" : c.options[1]) << " colour " << colour << "\n"
                << key;
        }
    }
}

TEST_F(Chartprint, TheCoverShowsTheDesignInItsColours) {
    // The left half in colour 5, the right half in colour 9, a band of colour
    // 12 along the bottom: 80 x 200 squares, a cover and six tiles.
    std::vector<Square> squares;
    // Rows count from the bottom, so y below 20 is the band at the foot. It has 80 * 20 = 1600
    // squares, and each half above it has 40 * 180 = 7200.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 80; ++x) squares.push_back({x, y, y < 20 ? 12 : x < 40 ? 5 : 9});
    print(80, 200, squares);
    ASSERT_EQ(pages(), 7);
    const std::string stem = dir / "cover";
    // Without -gray the page comes as a PPM, three bytes a pixel, and at 72 dots per inch a pixel
    // is a point.
    tool(PDFTOPPM_PATH, {"-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf(), stem});
    const std::string bytes = read_file(stem + ".ppm");
    std::istringstream header(bytes);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    // find() below walks the bytes through a bare pointer, so the size is asserted first and the
    // test ends here if it is wrong.
    ASSERT_EQ(bytes.size(), start + 3u * width * height);
    // Where each colour's dots lie on the page: their count and middle.
    struct Found {
        long count = 0;
        double x = 0, y = 0;
    };
    // Palette values run from 0 to 63 and are stretched to 0 to 255: 5 becomes 20.2, rounded to
    // 20, and 63 becomes 255.
    auto level = [](int six_bit) { return static_cast<int>(std::lround(six_bit * 255 / 63.0)); };
    // Colour c of the test palette is c, 2c and 3c of 63. The three sought are 20/40/61, 36/73/109
    // and 49/97/146 on the page, far enough apart for a tolerance of 2 not to mix them up.
    auto find = [&](int colour) {
        Found found;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + start +
                                3 * (y * width + x);
                if (std::abs(p[0] - level(colour)) <= 2 &&
                    std::abs(p[1] - level(2 * colour)) <= 2 &&
                    std::abs(p[2] - level(3 * colour)) <= 2) {
                    ++found.count;
                    found.x += x;
                    found.y += y;
                }
            }
        // The sums become the middle of the coloured area. A colour that is not on the page keeps
        // a count of 0 and is not divided.
        if (found.count > 0) {
            found.x /= found.count;
            found.y /= found.count;
        }
        return found;
    };
    const Found left = find(5), right = find(9), bottom = find(12);
    // The picture is as large as fits: 200 rows over more than half the page.
    EXPECT_GT(left.count, 0.1 * width * height) << left.count;
    EXPECT_NEAR(right.count, left.count, 0.1 * left.count);
    // 1600 squares to 7200 is 2 to 9. The band gets a wider tolerance than the halves.
    EXPECT_NEAR(bottom.count, left.count * 2 / 9.0, 0.2 * bottom.count);
    EXPECT_LT(left.x + 30, right.x);
    EXPECT_NEAR(left.y, right.y, 2);
    // y grows down the page here, so the band at the foot has the greater y.
    EXPECT_GT(bottom.y, left.y + 100);
}

TEST_F(Chartprint, AChartOfManyPagesIsAnnounced) {
    // Squares at opposite corners of 1001 x 1001: over 200 tiles.
    write_input(1001, 1001, {{0, 0, 1}, {1000, 1000, 2}});
    // Written into a full device, the chart stops at once; the word came before.
    Result result = chartprint({in(), "/dev/full"});
    // Writing to /dev/full always fails for lack of space, hence the status of 1, while the
    // message about the pages is already on the error stream.
    EXPECT_EQ(result.status, 1);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(result.err, match,
                                  std::regex("^chartprint: the chart has ([0-9]+) pages")))
        << result.err;
    // `match` points into result.err, so the number has to be read before the next run replaces
    // the result.
    EXPECT_GT(std::stoi(match[1]), 200);
    // The hint it gives makes fewer pages: smaller squares, not larger.
    EXPECT_NE(result.err.find("a smaller --square"), std::string::npos) << result.err;
    write_input(2001, 2001, {{0, 0, 1}, {2000, 2000, 2}});
    std::array<int, 2> pages{};
    for (const int square : {3, 2}) {
        result = chartprint({"--square", std::to_string(square), in(), "/dev/full"});
        ASSERT_TRUE(std::regex_search(result.err, match, std::regex("has ([0-9]+) pages")));
        // 3 mm goes to pages[0] and 2 mm to pages[1].
        pages[3 - square] = std::stoi(match[1]);
    }
    EXPECT_LT(pages[1], pages[0]) << "2 mm squares make fewer pages than 3 mm ones";
    write_input(1001, 1001, {{0, 0, 1}, {1000, 1000, 2}});
    result = chartprint({"--quiet", in(), "/dev/full"});
    EXPECT_EQ(result.err.find("pages"), std::string::npos) << result.err;
    // Rows 1 to 10 leave out the square in row 1001, so the chart stays small even with the
    // largest squares the option takes.
    result = chartprint({"--square", "10", "--rows", "1-10", in(), pdf()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "") << "no word for fewer pages";
}

TEST_F(Chartprint, NeighbouringPagesRepeatTheOverlapShaded) {
    // Squares in the lower half only, so that the upper half shows the shading
    // on empty squares.
    std::vector<Square> squares;
    // full() starts at the bottom row, so y below 15 keeps rows 1 to 15 and leaves rows 16 to 30
    // empty. --whole is needed below, as the empty rows would otherwise be cut off.
    for (const Square& s : full(80, 30))
        if (s.y < 15)
            squares.push_back(s);
    print(80, 30, squares, {"--whole"});
    ASSERT_EQ(pages(), 3);
    const Grid left = grid(2), right = grid(3);
    const Gray one = render(2), two = render(3);
    const double s = left.square;
    // Both grids must agree on the size of a square, because `s` sets the boxes measured on either
    // page.
    ASSERT_NEAR(s, 3 * kMm, 0.05);
    ASSERT_NEAR(right.square, s, 0.05);
    // The box covers the middle 70 % of a square, which keeps the grid lines around it out of the
    // count.
    auto square_dark = [&](const Gray& page, const Grid& g, int column, int row) {
        const double x = g.column_centre(column), y = g.row_centre(row);
        return page.dark(x - 0.35 * s, y - 0.35 * s, x + 0.35 * s, y + 0.35 * s);
    };
    auto square_mean = [&](const Gray& page, const Grid& g, int column, int row) {
        const double x = g.column_centre(column), y = g.row_centre(row);
        return page.mean(x - 0.35 * s, y - 0.35 * s, x + 0.35 * s, y + 0.35 * s);
    };
    // Both pages put their first column at the same place: the second page
    // starts two columns before the end of the first.
    const double left_edge = left.column_centre(1) - s / 2;
    // On the second page column n has its left edge at column_x0 + (n - 0.5) * s. Setting that
    // equal to left_edge and solving for n gives the number of its first column; the 0.5 is the
    // half square between edge and centre.
    const int first = static_cast<int>(std::lround((left_edge - right.column_x0) / s + 0.5));
    // The second page has to begin well inside the 80 columns. A number outside these limits would
    // mean that the grids were misread, and the columns compared below would be the wrong ones.
    ASSERT_GT(first, 30);
    ASSERT_LT(first, 70);
    // These two are the first columns of the second page and the last two of the first.
    const int a_shared = first, b_shared = first + 1;
    for (int row = 1; row <= 15; ++row) {
        for (int column : {a_shared, b_shared}) {
            const int a = square_dark(one, left, column, row);
            // The same square is measured on both pages. It need not fall on the pixels in the
            // same way, so the counts may differ by 15 % and 10 pixels.
            const int b = square_dark(two, right, column, row);
            EXPECT_GT(a, 0) << column << "," << row;
            EXPECT_NEAR(a, b, 0.15 * a + 10) << "column " << column << " row " << row;
        }
    }
    // Empty squares: shaded where repeated, white elsewhere.
    EXPECT_LT(square_mean(one, left, a_shared, 25), 235);
    EXPECT_LT(square_mean(two, right, b_shared, 25), 235);
    // The columns next to the shared ones, one to the left on the first page and one to the right
    // on the second, show that the shading stops at the overlap.
    EXPECT_GT(square_mean(one, left, a_shared - 1, 25), 250);
    EXPECT_GT(square_mean(two, right, b_shared + 1, 25), 250);

    // The same column of the first tile is measured again on a fresh grid, now with nothing
    // repeated.
    print(80, 30, squares, {"--whole", "--overlap", "0"});
    EXPECT_GT(square_mean(render(2), grid(2), a_shared, 25), 250) << "no shading without overlap";
}

TEST_F(Chartprint, EveryTenthGridLineIsBoldAndMarksPointAtTheCentre) {
    print(45, 30, {});  // a sheet without squares is printed whole, on one page
    ASSERT_EQ(pages(), 1);
    const Grid g = grid(1);
    // 576 dots per inch are 8 pixels to a point, fine enough to tell the widths of thin and bold
    // lines apart.
    const Gray page = render(1, 576);
    // Dark pixels along a short line across each column boundary, in the
    // middle of row 15, and down across each row boundary in column 5.
    auto across = [&](double x, double y) {
        // The strip is 0.1 points high, less than one pixel, so it takes in at most one row of
        // pixels and the count is the width of the line it crosses. It is 0.8 squares long and
        // centred on the line, so the neighbouring lines stay out of it.
        return page.dark(x - 0.4 * g.square, y - 0.05, x + 0.4 * g.square, y + 0.05);
    };
    // The line after column 3 serves as the measure of a thin line for both loops below.
    const int thin = across(g.column_centre(3) + g.square / 2, g.row_centre(15));
    const int bold = across(g.column_centre(10) + g.square / 2, g.row_centre(15));
    EXPECT_GT(thin, 0);
    EXPECT_GE(bold, 2 * thin);
    // The loop stops at 44 because the line after column 45 is the border of the chart.
    for (int column = 1; column < 45; ++column) {
        const int width = across(g.column_centre(column) + g.square / 2, g.row_centre(15));
        EXPECT_EQ(width >= 2 * thin, column % 10 == 0) << "line after column " << column;
    }
    // Likewise the line above row 30 is the border and is left out.
    for (int row = 1; row < 30; ++row) {
        const double y = g.row_centre(row) - g.square / 2;  // the line above row `row`
        const double x = g.column_centre(5);
        const int width = page.dark(x - 0.05, y - 0.4 * g.square, x + 0.05, y + 0.4 * g.square);
        EXPECT_EQ(width >= 2 * thin, row % 10 == 0) << "line above row " << row;
    }
    // The centre of 45 columns is the middle of column 23, of 30 rows the line
    // between rows 15 and 16: a mark just outside the border on each side.
    const double left = g.column_centre(1) - g.square / 2, right = left + 45 * g.square;
    // The highest row number is at the top, so the upper edge is half a square above the centre of
    // row 30.
    const double top = g.row_centre(30) - g.square / 2, bottom = top + 30 * g.square;
    // 45 / 2 = 22.5 squares from the left edge is the centre of column 23. For the rows, half a
    // square up from the centre of row 15 is the line shared with row 16.
    const double middle_x = g.column_centre(23), middle_y = g.row_centre(15) - g.square / 2;
    // A box of 2 x 2 points around a place 4 points outside the border.
    auto mark = [&](double x, double y) { return page.dark(x - 1, y - 1, x + 1, y + 1); };
    EXPECT_GT(mark(middle_x, top - 4), 0);
    EXPECT_GT(mark(middle_x, bottom + 4), 0);
    EXPECT_GT(mark(left - 4, middle_y), 0);
    EXPECT_GT(mark(right + 4, middle_y), 0);
    // Column 12 and row 5 are off the centre, so the same places beside them must be blank.
    EXPECT_EQ(mark(g.column_centre(12), top - 4), 0);
    EXPECT_EQ(mark(left - 4, g.row_centre(5)), 0);
}

TEST_F(Chartprint, PatternDotsStandInTheirSquares) {
    // In the test header colour c prints symbol 15 - c: colour 1 the small
    // central dot, colour 12 the block at the bottom left, colour 15 the
    // diagonal from the top left.
    const std::vector<Square> squares = {{1, 1, 1}, {4, 3, 12}, {7, 2, 15}};
    print(25, 12, squares, {"--whole", "--patterns"});
    ASSERT_EQ(pages(), 1);
    const Grid g = grid(1);
    const Gray page = render(1);
    const double s = g.square;
    // Corners are given as parts of a square, from 0, 0 at its top left to 1, 1 at its bottom
    // right, so the checks do not depend on the size of the squares.
    auto dark = [&](int column, int row, double x0, double y0, double x1, double y1) {
        const double left = g.column_centre(column) - s / 2, top = g.row_centre(row) - s / 2;
        return page.dark(left + x0 * s, top + y0 * s, left + x1 * s, top + y1 * s);
    };
    for (int row = 1; row <= 12; ++row) {
        for (int column = 1; column <= 25; ++column) {
            // std::find compares the colour as well and is asked for colour 1, so it finds the
            // first square; the other two are named by their numbers, x 4, y 3 being column 5, row
            // 4.
            const bool coloured = std::find(squares.begin(), squares.end(),
                                            Square{column - 1, row - 1, 1}) != squares.end() ||
                                  (column == 5 && row == 4) || (column == 8 && row == 3);
            EXPECT_EQ(dark(column, row, 0.15, 0.15, 0.85, 0.85) > 0, coloured)
                << column << "," << row;
        }
    }
    // The central dot: dots in the middle, none near the corners.
    EXPECT_GT(dark(2, 2, 0.4, 0.4, 0.6, 0.6), 0);
    EXPECT_EQ(dark(2, 2, 0.15, 0.15, 0.35, 0.35), 0);
    // The block: the lower left is dark, the upper right is not.
    EXPECT_GT(dark(5, 4, 0.15, 0.4, 0.6, 0.85), 100);
    // Checks of dark and blank corners together tell the symbols apart and would also notice one
    // drawn upside down or mirrored.
    EXPECT_EQ(dark(5, 4, 0.75, 0.15, 0.85, 0.3), 0);
    // The diagonal from the top left to the bottom right.
    EXPECT_GT(dark(8, 3, 0.1, 0.1, 0.3, 0.3), 0);
    EXPECT_GT(dark(8, 3, 0.7, 0.7, 0.9, 0.9), 0);
    EXPECT_EQ(dark(8, 3, 0.7, 0.15, 0.85, 0.3), 0);
    EXPECT_EQ(dark(8, 3, 0.15, 0.7, 0.3, 0.85), 0);

    // A symbol file of solid squares replaces the built-in symbols.
    tool_test::write_file(dir / "solid.cfg", std::string(128, '\xFF'));
    // 128 bytes is the length a symbol file must have, and with all bits set each dot is on. The
    // other options are unchanged, so the grid measured above is used again.
    print(25, 12, squares, {"--whole", "--patterns", "--symbols", dir / "solid.cfg"});
    const Gray solid = render(1);
    const double x = g.column_centre(2), y = g.row_centre(2);
    // The box is 0.6 squares wide, about 20 pixels at 4 pixels to a point, or some 416 in area; at
    // least 30 % of it, about 125, must be dark.
    EXPECT_GT(solid.dark(x - 0.3 * s, y - 0.3 * s, x + 0.3 * s, y + 0.3 * s),
              0.3 * std::pow(0.6 * s * solid.scale, 2));
}

TEST_F(Chartprint, KeyCountsTheSquaresOfEachColourInTheRows) {
    std::vector<Square> squares;
    std::map<int, int> counts, low_counts;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Leaving out scattered squares makes the counts depend on the squares themselves and
            // not on the size of the sheet.
            if ((x * x + y) % 7 == 0)
                continue;
            // The colours are 3 to 7: x 4, y 3 gives 10 % 5 + 3 = 3.
            const int colour = (x + 2 * y) % 5 + 3;
            squares.push_back({x, y, colour});
            ++counts[colour];
            if (y < 10)
                ++low_counts[colour];
        }
    }
    // Reads the key back as colour and stitches. The last two numbers of a row are the stitches
    // and the skeins, so the first of them is taken; the end of the line anchors the pattern, as a
    // thread's number or name may hold digits too.
    auto key = [&](int page) {
        std::map<int, int> found;
        std::istringstream lines(text(page));
        std::string line;
        std::smatch match;
        while (std::getline(lines, line))
            if (std::regex_search(line, match,
                                  std::regex("\\bc([0-9]+) .*? +([0-9]+) +[0-9]+\\s*$")))
                found[std::stoi(match[1])] = std::stoi(match[2]);
        return found;
    };
    print(30, 20, squares);
    // The key is looked for on the last page, which for so small a chart is also the first.
    EXPECT_EQ(key(pages()), counts);
    // A range that reaches past the sheet is cut to it: 0 to 10 becomes 1 to 10, and 1 to 9999
    // further down covers all 20 rows. One that misses the sheet altogether is refused, as
    // FailuresSayWhyAndLeaveNoFile shows.
    print(30, 20, squares, {"--rows", "0-10"});
    EXPECT_EQ(key(pages()), low_counts);
    EXPECT_NE(text(1).find("Rows printed: 1 to 10"), std::string::npos);
    print(30, 20, squares, {"--chart", "block", "--rows", "1-9999"});
    EXPECT_EQ(key(pages()), counts);
}

TEST_F(Chartprint, NamesInAnOldCodePageAreShownAndTheChartIsWhole) {
    // A colour name typed on an old code page ("\xE9" for an e with an
    // accent) is no UTF-8; it is shown as Latin-1 instead of stopping the chart.
    std::string bytes = header_bytes(10, 20);
    // In UTF-8 the byte E9 opens a sequence of three, and here nothing follows it. Read as Latin-1
    // it is U+00E9, which pdftotext gives back as the two bytes C3 A9.
    const std::string name = "ros\xE9";
    std::copy(name.begin(), name.end(), bytes.begin() + 101 + 30 * 3);
    tool_test::write_file(in(), bytes + record_bytes({{1, 1, 3}, {2, 1, 3}}));
    // The file's own name has the same byte, since it is printed on the page as well.
    tool_test::write_file(dir / "caf\xE9.pat", bytes + record_bytes({{1, 1, 3}}));
    ASSERT_EQ(chartprint({in(), pdf()}).status, 0);
    EXPECT_EQ(pages(), 1);
    // Two squares of colour 3 were written, hence 2 stitches and 1 skein at the end of the row.
    EXPECT_TRUE(std::regex_search(text(1), std::regex("ros\xC3\xA9 .* 2 +1\n"))) << text(1);
    ASSERT_EQ(chartprint({dir / "caf\xE9.pat", pdf()}).status, 0);
    EXPECT_NE(text(1).find("Drawing: caf\xC3\xA9.pat"), std::string::npos) << text(1);
}

TEST_F(Chartprint, TheSameDrawingGivesTheSameDocument) {
    write_input(30, 20, full(30, 20));
    RunOptions fixed;
    // SOURCE_DATE_EPOCH takes the place of the clock. 1700000000 seconds after the start of 1970
    // is 2023-11-14 22:13:20 UTC, the date looked for below. Without it two runs could differ in
    // their times.
    fixed.environment = {"SOURCE_DATE_EPOCH=1700000000"};
    ASSERT_EQ(chartprint({in(), dir / "a.pdf"}, fixed).status, 0);
    ASSERT_EQ(chartprint({in(), dir / "b.pdf"}, fixed).status, 0);
    // The two runs have different output names, so the name of the output must not find its way
    // into the document either.
    EXPECT_EQ(read_file(dir / "a.pdf"), read_file(dir / "b.pdf"));
    const Result info = tool(PDFINFO_PATH, {"-isodates", dir / "a.pdf"});
    EXPECT_NE(info.out.find("2023-11-14T22:13:20Z"), std::string::npos) << info.out;
}

TEST_F(Chartprint, HeaderChartHasADotForEveryOccupiedSquare) {
    std::vector<Square> squares;
    // A checkerboard of blocks 3 columns wide and 2 rows high, with the last column filled: x 0, y
    // 0 is occupied, x 3, y 0 gives 1 and is empty, x 3, y 2 gives 2 and is occupied.
    auto occupied = [](int x, int y) { return (x / 3 + y / 2) % 2 == 0 || x == 39; };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (occupied(x, y))
                squares.push_back({x, y, (x + y) % 16});
    print(40, 20, squares, {"--chart", "header"});
    EXPECT_EQ(pages(), 1);
    EXPECT_NE(text(1).find("page 1 of 1"), std::string::npos);
    // The picture spans the page between the margins: 190 mm for 40 columns.
    const Gray page = render(1, 72);
    // The left margin is 10 mm, or 28.3 points, and a square is 190 / 40 = 4.75 mm, or 13.5
    // points.
    const double left = 10 * kMm, square = 190 * kMm / 40;
    double top = 0;  // the frame's top line: the first row of the picture that is dark all along
    // At one pixel to a point the strip is 110 pixels long, and 100 of them must be dark. Neither
    // text nor the checkerboard, about half of it empty, reaches that. In half-point steps, y
    // 100.5 is the one that looks at pixel row 100. The loop ends once `top` is set.
    for (double y = 100; y < 400 && top == 0; y += 0.5)
        if (page.dark(left + 40, y, left + 150, y + 0.5) >= 100)
            top = y;
    ASSERT_GT(top, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // y 0 is the bottom row, so its centre lies 19.5 squares below the top and that of y
            // 19 half a square.
            const double cx = left + (x + 0.5) * square, cy = top + (19 - y + 0.5) * square;
            EXPECT_EQ(page.at(cx, cy) < 128, occupied(x, y)) << x << "," << y;
        }
    }
}

TEST_F(Chartprint, ListingIsTheRowAndColumnText) {
    // The squares of columns 2, 3, 4 and 9 of the bottom row, and the last column of row 3.
    const std::vector<Square> squares = {{1, 0, 4}, {2, 0, 4}, {3, 0, 5}, {8, 0, 1}, {19, 2, 2}};
    print(20, 5, squares, {"--chart", "listing"});
    std::string listing = text(1);
    EXPECT_NE(listing.find("Row and column data for drawing in.pat"), std::string::npos) << listing;
    // Its dates as the pages give them (a printer's listing keeps its own).
    EXPECT_FALSE(std::regex_search(listing, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{2}"))) << listing;
    // Neighbouring columns are joined into a range whatever their colours: columns 2 to 4 hold
    // colours 4, 4 and 5. A row without squares, such as row 2, gets no line.
    EXPECT_TRUE(std::regex_search(listing, std::regex("ROW 1 +: +2-4, 9,"))) << listing;
    EXPECT_TRUE(std::regex_search(listing, std::regex("ROW 3 +: +20,"))) << listing;
    EXPECT_EQ(listing.find("ROW 2"), std::string::npos);
    // On 20 columns, column n becomes 21 - n from the right: 9 turns into 12, 2 to 4 into 17 to
    // 19, and 20 into 1. The numbers still rise along the line.
    print(20, 5, squares, {"--chart", "listing", "--from-right"});
    listing = text(1);
    EXPECT_TRUE(std::regex_search(listing, std::regex("ROW 1 +: +12, 17-19,"))) << listing;
    EXPECT_TRUE(std::regex_search(listing, std::regex("ROW 3 +: +1,"))) << listing;
}

TEST_F(Chartprint, LongListingRunsOverPages) {
    std::vector<Square> squares;
    // One square in each of the 300 rows gives every row a line of its own in the listing.
    for (int y = 0; y < 300; ++y) squares.push_back({y % 7, y, 1});
    print(10, 300, squares, {"--chart", "listing"});
    const int count = pages();
    EXPECT_GE(count, 4);
    EXPECT_NE(text(count).find("page " + std::to_string(count) + " of " + std::to_string(count)),
              std::string::npos);
    // Rows are listed upwards from 1, so the last one has to be on the last page.
    EXPECT_TRUE(std::regex_search(text(count), std::regex("ROW 300 +:")));
}

TEST_F(Chartprint, PaperSquareAndOverlapChangeThePages) {
    const auto squares = full(80, 200);
    // At 2 mm the sheet is 160 x 400 mm: one A4 page across and two down, plus the cover. At 10 mm
    // it is 800 x 2000 mm and takes 6 x 9 tiles. The page sizes are in points; Letter is 8.5 x 11
    // inches, or 612 x 792.
    const struct {
        std::vector<std::string> options;
        std::string size;
        int pages;
    } cases[] = {
        {{"--paper", "a4"}, "595.276 x 841.89", 7},
        {{"--paper", "letter"}, "612 x 792", 7},
        {{"--square", "10", "--paper", "a4"}, "595.276 x 841.89", 1 + 6 * 9},
        {{"--square", "2", "--paper", "a4"}, "595.276 x 841.89", 1 + 1 * 2},
    };
    for (const auto& c : cases) {
        print(80, 200, squares, c.options);
        EXPECT_EQ(page_size(), c.size) << c.options[1];
        EXPECT_EQ(pages(), c.pages) << c.options[0] << " " << c.options[1];
    }
}

// Width, height and pixels of a PNG file (RGB).
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Looks for one pixel of the colour anywhere, with a difference of 1 allowed in each channel
    // for rounding. A picture that could not be read has no pixels and gives false.
    bool has(unsigned char r, unsigned char g, unsigned char b) const {
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (std::abs(rgb[i] - r) <= 1 && std::abs(rgb[i + 1] - g) <= 1 &&
                std::abs(rgb[i + 2] - b) <= 1)
                return true;
        return false;
    }
};

// On failure the width and height stay 0, so the callers' checks of the size fail and no error has
// to be passed on.
Picture read_png(const std::string& path) {
    png_image image{};
    // libpng's simplified interface needs the version set before the file is opened.
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    // The format is set between the two read calls: libpng converts to it on reading, and
    // PNG_IMAGE_SIZE works out the buffer's length from it, so the resize has to come after.
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        picture.width = image.width;
        picture.height = image.height;
    }
    return picture;
}

TEST_F(Chartprint, PngPictureOfTheWholeChartAndPngPages) {
    // Colour 5 of the test palette is 5/10/15 of 63, colour 9 is 9/18/27.
    auto level = [](int six_bit) {
        return static_cast<unsigned char>(std::lround(six_bit * 255 / 63.0));
    };
    write_input(40, 30, {{3, 3, 5}, {4, 3, 5}, {10, 20, 9}});
    // The ending .png of the output is enough to choose PNG. The next run uses --png because its
    // output "big" has no ending.
    Result result = chartprint({"--chart", "block", "--whole", in(), dir / "out.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    Picture picture = read_png(dir / "out.png");
    // Without --pixels a square is at least 12 pixels wide, so 40 columns need 480.
    EXPECT_GE(picture.width, 40u * 12);
    EXPECT_GE(picture.height, 30u * 12);
    EXPECT_TRUE(picture.has(level(5), level(10), level(15)));
    EXPECT_TRUE(picture.has(level(9), level(18), level(27)));

    result = chartprint({"--png", "--whole", "--pixels", "24", in(), dir / "big"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Picture big = read_png(dir / "big");
    EXPECT_GE(big.width, 40u * 24);
    EXPECT_GT(big.height, picture.height);

    // With --pages each page is a file of its own, its number put before the ending: page.png
    // becomes page-1.png, and "small" below becomes small-1.png.
    result = chartprint({"--png", "--pages", "--whole", "--paper", "a4", in(), dir / "page.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    const Picture page = read_png(dir / "page-1.png");
    // 210 mm at 150 dots per inch are 1240.2 pixels and 297 mm are 1753.9; both are rounded up so
    // that the page is covered whole.
    EXPECT_EQ(page.width, 1241u);  // A4 at 150 dots per inch
    EXPECT_EQ(page.height, 1754u);
    EXPECT_FALSE(std::filesystem::exists(dir / "page-2.png")) << "a small chart is one page";
    result =
        chartprint({"--png", "--pages", "--dpi", "72", "--paper", "letter", in(), dir / "small"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(read_png(dir / "small-1.png").width, 612u);  // Letter at 72 dots per inch
}

TEST_F(Chartprint, HelpAndVersion) {
    Result result = chartprint({"--help"});
    EXPECT_EQ(result.status, 0);
    // Help that was asked for goes to standard output with status 0, unlike the messages about
    // wrong options, which go to the error stream.
    EXPECT_NE(result.out.find("Usage: chartprint [OPTION]... DRAWING OUTPUT"), std::string::npos);
    for (const char* option :
         {"--chart", "--rows", "--whole", "--threads", "--fabric", "--paper", "--square",
          "--overlap", "--png", "--symbols", "--quiet", "--version"})
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    result = chartprint({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("chartprint (morva) "), std::string::npos);
}

TEST_F(Chartprint, FailuresSayWhyAndLeaveNoFile) {
    write_input(20, 10, {{1, 1, 1}});
    // One byte short of the 128 a symbol file must have.
    tool_test::write_file(dir / "short.cfg", std::string(127, '\x01'));
    // The second line lacks its last number, and the message has to name that line.
    tool_test::write_file(dir / "bad.csv", "number,name,r,g,b\n9001,Night,0,0\n");
    tool_test::write_file(dir / "bad.pat", header_bytes(10, 20, "MV2.0"));
    tool_test::write_file(dir / "empty.pat", header_bytes(0, 20));
    tool_test::write_file(dir / "huge.pat", header_bytes(40000, 40000));
    // header_bytes takes the rows first, so this is a sheet of 5 columns and -1 rows, as the
    // message puts it.
    tool_test::write_file(dir / "negative.pat", header_bytes(-1, 5));
    // The file ends inside its header, before any square.
    tool_test::write_file(dir / "cut.pat", header_bytes(10, 20).substr(0, 300));
    // 600 columns at 64 pixels each would make a picture 38400 pixels wide.
    tool_test::write_file(dir / "wide.pat", header_bytes(10, 600));
    const std::string out = dir / "out.pdf";
    // Numbers are tried just outside their limits where the range ends, such as 11 for --square
    // and 0 and 61 for --fabric, so a limit moved by one is noticed.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--chart", "cross", in(), out}, "unknown chart 'cross'"},
        {{"--rows", "5", in(), out}, "--rows takes A-B"},
        {{"--rows", "7-3", in(), out}, "the first row is above the last"},
        {{"--rows", "11-20", in(), out}, "the drawing has rows 1 to 10"},
        {{"--paper", "a3", in(), out}, "unknown paper 'a3'"},
        {{"--square", "1.5", in(), out}, "--square takes 2 to 10"},
        {{"--square", "11", in(), out}, "--square takes 2 to 10"},
        {{"--overlap", "6", in(), out}, "--overlap takes 0 to 5"},
        {{"--fabric", "0", in(), out}, "--fabric takes 1 to 60"},
        {{"--fabric", "61", in(), out}, "--fabric takes 1 to 60"},
        {{"--pixels", "1", in(), dir / "out.png"}, "--pixels takes 2 to 64"},
        {{"--png", "--pages", "--dpi", "700", in(), dir / "out.png"}, "--dpi takes 36 to 600"},
        {{"--pages", in(), out}, "--pages goes with PNG output"},
        {{"--frobnicate", in(), out}, "unknown option '--frobnicate'"},
        {{in(), out, "more"}, "only a drawing and an output file"},
        {{in()}, "a drawing and an output file are needed"},
        {{"--square"}, "option '--square' needs a value"},
        {{dir / "missing.pat", out}, "cannot open"},
        {{dir / "bad.pat", out}, "is not a drawing"},
        {{dir / "cut.pat", out}, "is not a drawing"},
        {{dir / "empty.pat", out}, "cannot be printed"},
        {{dir / "huge.pat", out}, "a sheet of 40000 x 40000 squares cannot be printed"},
        {{dir / "negative.pat", out}, "a sheet of 5 x -1 squares cannot be printed"},
        {{"--symbols", dir / "short.cfg", in(), out}, "cannot read 128 bytes of symbols"},
        {{"--threads", dir / "bad.csv", in(), out},
         "chartprint: " + (dir / "bad.csv").string() + " line 2: expected number,name,r,g,b"},
        {{"--threads", dir / "none.csv", in(), out}, "none.csv: No such file or directory"},
        {{"--pixels", "64", dir / "wide.pat", dir / "out.png"}, "the picture would be too large"},
        {{in(), dir / "no/such/dir/out.pdf"}, "cannot create"},
    };
    // All the cases share one directory, so a file left by one of them would also fail those after
    // it.
    for (const auto& c : cases) {
        const Result result = chartprint(c.args);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.message;
    }
}

TEST_F(Chartprint, FailedWriteLeavesTheOldOutput) {
    // A full sheet of 200 x 300 squares makes a chart well beyond the 20000 bytes allowed below,
    // so the write breaks off partway.
    write_input(200, 300, full(200, 300));
    tool_test::write_file(pdf(), "old chart");
    RunOptions limited;
    // The limit holds for the runs that are given these options; the drawing was written before,
    // by the test itself.
    limited.file_size_limit = 20000;
    Result result = chartprint({in(), pdf()}, limited);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write"), std::string::npos) << result.err;
    EXPECT_EQ(read_file(pdf()), "old chart");
    // The two files are in.pat and out.pdf. A temporary file left behind by the failed run would
    // make a third.
    EXPECT_EQ(dir.files().size(), 2u) << "no partial file beside the output";

    // Pages already finished when the limit strikes must go as well, so that no half set of pages
    // remains.
    result = chartprint({"--png", "--pages", in(), dir / "page.png"}, limited);
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "page-1.png")) << "written pages are taken away";
    EXPECT_EQ(dir.files().size(), 2u);

    result = chartprint({in(), "/dev/full"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot write"), std::string::npos) << result.err;
}

TEST_F(Chartprint, WithoutTheSymbolFontTheSquaresShowTheDotPatterns) {
    // A font set-up that finds no fonts at all.
    tool_test::write_file(dir / "fonts.conf",
                          "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    write_input(25, 12, {{1, 1, 1}});
    RunOptions options;
    // fontconfig reads its set-up from the file named here instead of the system's, and that file
    // lists no font directories.
    options.environment = {"FONTCONFIG_FILE=" + (dir / "fonts.conf").string()};
    const Result result = chartprint({in(), pdf()}, options);
    // A missing font is a warning and not a failure: the chart is still written, and the message
    // names the package to install.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("install fonts-dejavu-core"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("the squares show the dot patterns"), std::string::npos);
    EXPECT_EQ(pages(), 1);
}

TEST_F(Chartprint, SymbolFileIsFoundAlongThePathThenInTheSettingsDirectory) {
    // Each case puts the file in one place and sets the variable that leads to it. `folder` goes
    // further down than `value` where the program adds the rest of the path itself, as with
    // "morva" below XDG_CONFIG_HOME.
    const struct {
        const char* folder;    // where morvpat.cfg lies, under the test's directory
        const char* variable;  // the variable that leads there
        const char* value;     // its value, under the test's directory
    } cases[] = {
        {"bin", "PATH", "bin"},
        {"settings/morva", "XDG_CONFIG_HOME", "settings"},
        {"user/.config/morva", "HOME", "user"},
    };
    write_input(25, 12, {{1, 1, 1}});
    for (const auto& c : cases) {
        std::filesystem::create_directories(dir / c.folder);
        tool_test::write_file(dir / c.folder / "morvpat.cfg", std::string(128, '\xFF'));
        RunOptions options;
        options.environment = {std::string(c.variable) + "=" + (dir / c.value).string()};
        // The search goes along PATH first, so for the other two cases it is pointed at a
        // directory that does not exist and cannot supply a symbol file of its own.
        if (std::string(c.variable) != "PATH")
            options.environment.push_back("PATH=/nonexistent");
        // --whole keeps the sheet at 25 columns. Cut down to its one square, the chart would have
        // at most one number along the top, and grid() needs two.
        ASSERT_EQ(chartprint({"--whole", "--patterns", in(), pdf()}, options).status, 0)
            << c.variable;
        const Grid g = grid(1);
        const Gray page = render(1);
        const double x = g.column_centre(2), y = g.row_centre(2), s = g.square;
        // The built-in symbol of colour 1 is a small dot in the middle, too little to darken 30 %
        // of this box, so passing means that the file was found and used.
        EXPECT_GT(page.dark(x - 0.3 * s, y - 0.3 * s, x + 0.3 * s, y + 0.3 * s),
                  0.3 * std::pow(0.6 * s * page.scale, 2))
            << c.variable << ": the solid symbols of the file, not the central dot";
        // Removed before the next case, which must find the file in its own place and not in this
        // one.
        std::filesystem::remove_all(dir / c.folder);
    }
}

}  // namespace
