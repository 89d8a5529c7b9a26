// chartscale run from its command line: arguments, messages, exit statuses
// and the bytes of the drawing it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "tool_run.h"

namespace {

using tool_test::header_bytes;
using tool_test::record_bytes;
using tool_test::Result;
using tool_test::ScratchDirectory;
using tool_test::Square;

// Compared as a whole with standard output, so each tab and line break counts. The same text also
// ends every argument error, which is why it stands apart.
const std::string kHelp =
    "\nType: chartscale [-sxyudh] gridfile resizedgridfile\n"
    "\nProgram to resize Morvane files by given factors horizontally"
    "\n      and vertically"
    "\n\n* Options:\t\t"
    "\n* -s n : resize both x & y direction by factor n."
    "\n* -x n : resize the x direction (horizontally) by factor n. "
    "\n* -y n : resize the y direction (vertically) by factor n."
    "\n* -u : scale up instead of down (default) by factor n."
    "\n* -d : scale down (default)."
    "\n* -h : print this message.\n\n";
// Built from kHelp while the constants are initialised, which happens in the order of their
// declarations, so it has to stay below kHelp.
const std::string kArgumentError = "\nThere is an error in the program arguments:\n" + kHelp;

// Runs the chartscale program on files in a scratch directory. A test lays out an input drawing,
// runs the program on it and compares exit status, both output streams and the bytes written with
// what it expects. GoogleTest builds a new fixture object for each test, so no drawing passes from
// one test to the next, but several runs inside one test share the same files.
class Chartscale : public ::testing::Test {
  protected:
    Result chartscale(std::vector<std::string> args, const tool_test::RunOptions& options = {}) {
        return tool_test::run(CHARTSCALE_PATH, args, dir.path(), options);
    }
    std::string in() const { return dir / "in.pat"; }
    std::string out() const { return dir / "out.pat"; }
    // Takes rows before columns, while a Square gives x before y. The header is not checked
    // against the squares: some tests rely on that to place squares outside the size the header
    // states.
    void write_input(int rows, int columns, const std::vector<Square>& squares) {
        tool_test::write_file(in(), header_bytes(rows, columns) + record_bytes(squares));
    }
    // Reads the file anew at each call, so a copy has to be kept to compare one run with the next.
    std::string output() const { return tool_test::read_file(out()); }

    ScratchDirectory dir;
};

// Every square of columns x rows in colour (x + y) % 16, or in `colour`.
std::vector<Square> full(int columns, int rows, int colour = -1) {
    std::vector<Square> squares;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            // Any negative `colour` selects the diagonal pattern, in which (2, 1) gets colour 3.
            // The squares come row by row from row 0 and left to right, the order in which the
            // program accepts records without skipping.
            squares.push_back({x, y, colour >= 0 ? colour : (x + y) % 16});
        }
    }
    return squares;
}

// A drawing too large for one read of the input, with gaps along its rows
// and empty rows, so that runs of records end at every place.
std::vector<Square> irregular(int columns, int rows) {
    std::vector<Square> squares;
    for (int y = 0; y < rows; ++y) {
        // Leaves out rows 5, 42, 79 and so on, so blocks two rows high can lack one of their rows.
        if (y % 37 == 5)
            continue;
        for (int x = 0; x < columns; ++x) {
            // Row 0 loses columns 0, 11, 22 and so on, and other rows lose shifted ones. The last
            // column is kept in every row that has squares, so the gaps cannot make the drawing
            // narrower than `columns`.
            if ((x * 7 + y * 3) % 11 == 0 && x != columns - 1)
                continue;
            // Inside a block of 3 x 2 the colours differ by 0, 5, 10 and 1, 6, 11 modulo 16, six
            // different values, so taking the wrong square of a block shows in the result.
            squares.push_back({x, y, (x * 5 + y) % 16});
        }
    }
    return squares;
}

// `squares` shrunk square by square: each block of `across` x `down` takes the
// first colour met column by column from the left, each from its lowest row.
std::vector<Square> shrunk(const std::vector<Square>& squares, int columns, int rows, int across,
                           int down) {
    // One cell per square, row after row, with -1 for an empty one. The squares must lie within
    // columns x rows, as nothing here checks the index.
    std::vector<int> grid(columns * rows, -1);
    for (const Square& s : squares) grid[s.y * columns + s.x] = s.color;
    std::vector<Square> result;
    // Counts whole blocks and nothing else: 5 rows by 2 give r = 0 and 1, since a third block
    // would need 6 rows. The columns below follow the same rule.
    for (int r = 0; (r + 1) * down <= rows; ++r) {
        for (int k = 0; (k + 1) * across <= columns; ++k) {
            int colour = -1;
            // Both loops end as soon as a colour is found. With colour 7 at (1, 0) and 9 at (0,
            // 1), column 0 is searched upwards first, so a 2 x 2 block takes 9 although 7 lies in
            // the lower row.
            for (int c = k * across; c < (k + 1) * across && colour < 0; ++c) {
                for (int j = r * down; j < (r + 1) * down && colour < 0; ++j) {
                    colour = grid[j * columns + c];
                }
            }
            // A block without squares gives no record. The results come out row by row, so they
            // can be compared directly with the records read from a file.
            if (colour >= 0)
                result.push_back({k, r, colour});
        }
    }
    return result;
}

// One run of the program and the drawing expected from it. The initialisers below give the values
// by position, so a field moved or inserted here shifts the meaning of all the cases.
struct ResizeCase {
    const char* what;
    std::vector<std::string> options;
    int rows, columns;  // input header
    std::vector<Square> input;
    // Expected in the header of the result. They are stated apart from the squares because an
    // enlarged drawing's header is larger than its squares need.
    int out_rows, out_columns;
    std::vector<Square> expected;
    std::string out;  // standard output
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description with it.
// Without it the parameter would be shown as raw bytes.
void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.what;
}

// Joins the fixture's helpers with the parameter, so the one test body below runs once for each
// case in the list.
class ChartscaleResize : public Chartscale, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ChartscaleResize, WritesTheResizedDrawing) {
    const ResizeCase& c = GetParam();
    SCOPED_TRACE(c.what);
    write_input(c.rows, c.columns, c.input);
    // The options go before the two file names, since an option after them is an argument error.
    std::vector<std::string> args = c.options;
    args.push_back(in());
    args.push_back(out());
    Result r = chartscale(args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err.find("skipped"), std::string::npos) << "records in order are all used";
    const std::string drawing = output();
    // Stops here if the header is incomplete, before the checks below read from fixed places in
    // it.
    ASSERT_GE(drawing.size(), 589u);
    // The comparison ends 8 bytes short of the 589-byte header. Rows and columns, which differ
    // from case to case, are checked by their own readers below.
    EXPECT_EQ(drawing.substr(0, 581), header_bytes(0, 0).substr(0, 581))
        << "palette, symbols, names";
    EXPECT_EQ(tool_test::rows_of(drawing), c.out_rows);
    EXPECT_EQ(tool_test::columns_of(drawing), c.out_columns);
    EXPECT_EQ(tool_test::records_of(drawing), c.expected);
    // A record takes 5 bytes, so a remainder would mean that part of a record was left at the end
    // of the file.
    EXPECT_EQ((drawing.size() - 589) % 5, 0u);
}

// Shrinking cuts whole blocks out of the drawing, while enlarging goes by the squares: in the 9 x
// 9 case they reach row 1 and column 1, so factors 3 down and 2 across fill 6 rows and 4 columns,
// and the header is expected to say 7 and 5. An enlarged drawing without squares counts as one
// square, hence 1 * 2 + 1 = 3 both ways. The cases are named by index because a test name may not
// hold the spaces and signs of their descriptions.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartscaleResize,
    ::testing::Values(
        ResizeCase{"no options shrinks by 2 both ways",
                   {},
                   4,
                   4,
                   full(4, 4),
                   2,
                   2,
                   {{0, 0, 0}, {1, 0, 2}, {0, 1, 2}, {1, 1, 4}},
                   ""},
        ResizeCase{"five rows by 2: row 4, a last partial block, is dropped like a column",
                   {"-y", "2"},
                   5,
                   1,
                   {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}},
                   2,
                   1,
                   {{0, 0, 1}, {0, 1, 3}},
                   ""},
        ResizeCase{"the rows of a dropped block still count for the width",
                   {"-s", "3"},
                   5,
                   9,
                   {{0, 0, 1}, {6, 0, 2}, {8, 4, 3}},
                   1,
                   3,
                   {{0, 0, 1}, {2, 0, 2}},
                   ""},
        ResizeCase{"four rows by 2: exactly two rows",
                   {"-y", "2"},
                   4,
                   1,
                   {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}},
                   2,
                   1,
                   {{0, 0, 1}, {0, 1, 3}},
                   ""},
        ResizeCase{"width 5 by 2: column 4 is dropped",
                   {"-x", "2"},
                   1,
                   5,
                   {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {4, 0, 5}},
                   1,
                   2,
                   {{0, 0, 1}, {1, 0, 3}},
                   ""},
        ResizeCase{"the lower column of a block wins over the lower row",
                   {},
                   2,
                   2,
                   {{1, 0, 7}, {0, 1, 9}},
                   1,
                   1,
                   {{0, 0, 9}},
                   ""},
        ResizeCase{"the first square of a block wins",
                   {},
                   2,
                   2,
                   {{0, 0, 3}, {1, 0, 7}, {0, 1, 9}},
                   1,
                   1,
                   {{0, 0, 3}},
                   ""},
        ResizeCase{
            "empty rows and blocks stay empty", {}, 6, 4, {{3, 5, 6}}, 3, 2, {{1, 2, 6}}, ""},
        ResizeCase{
            "a drawing without squares shrinks to a bare header", {}, 10, 10, {}, 5, 5, {}, ""},
        ResizeCase{"a drawing without squares enlarged by 2", {"-u"}, 10, 10, {}, 3, 3, {}, ""},
        ResizeCase{"enlarging repeats squares across and rows down",
                   {"-u", "-x", "2", "-y", "3"},
                   9,
                   9,
                   {{0, 0, 1}, {1, 1, 2}},
                   2 * 3 + 1,
                   2 * 2 + 1,
                   {{0, 0, 1},
                    {1, 0, 1},
                    {0, 1, 1},
                    {1, 1, 1},
                    {0, 2, 1},
                    {1, 2, 1},
                    {2, 3, 2},
                    {3, 3, 2},
                    {2, 4, 2},
                    {3, 4, 2},
                    {2, 5, 2},
                    {3, 5, 2}},
                   ""},
        ResizeCase{"-x 3 alone: 3 across, 1 down",
                   {"-x", "3"},
                   2,
                   3,
                   {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {0, 1, 4}},
                   2,
                   1,
                   {{0, 0, 1}, {0, 1, 4}},
                   ""},
        ResizeCase{"-y 2 alone: 1 across, 2 down",
                   {"-y", "2"},
                   2,
                   2,
                   {{1, 0, 5}, {0, 1, 4}},
                   1,
                   2,
                   {{0, 0, 4}, {1, 0, 5}},
                   ""},
        ResizeCase{"-s 3 with -x 2: 2 across, 3 down",
                   {"-s", "3", "-x", "2"},
                   3,
                   2,
                   {{1, 2, 8}},
                   1,
                   1,
                   {{0, 0, 8}},
                   ""},
        ResizeCase{
            "-d wins over -u", {"-u", "-d"}, 2, 2, {{0, 0, 1}, {1, 1, 2}}, 1, 1, {{0, 0, 1}}, ""},
        ResizeCase{"-u- turns enlarging off again",
                   {"-u-"},
                   2,
                   2,
                   {{0, 0, 1}, {1, 1, 2}},
                   1,
                   1,
                   {{0, 0, 1}},
                   ""},
        ResizeCase{"factor 17 across is taken as 16",
                   {"-x", "17"},
                   1,
                   40,
                   {{20, 0, 2}, {31, 0, 3}},
                   1,
                   2,
                   {{1, 0, 2}},
                   "XScale too big, maximum scale selected instead (16)\n"},
        ResizeCase{"factor 20 down is taken as 16",
                   {"-u", "-y", "20"},
                   1,
                   1,
                   {{0, 0, 2}},
                   17,
                   2,
                   full(1, 16, 2),
                   "YScale too big, maximum scale selected instead (16)\n"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The input's tag agrees with the usual one in its first three characters and is still accepted.
// The result carries the full tag MV1.4 and not the input's ending.
TEST_F(Chartscale, WritesTagMV14AndCopiesAnyMV1Tag) {
    tool_test::write_file(in(), header_bytes(2, 2, "MV1zz") + record_bytes({{0, 0, 1}}));
    ASSERT_EQ(chartscale({in(), out()}).status, 0);
    EXPECT_EQ(output().substr(0, 5), "MV1.4");
}

TEST_F(Chartscale, ProgressCounterOnTheErrorStream) {
    write_input(5, 1, full(1, 5));
    Result shrink = chartscale({in(), out()});
    // Four backspaces go back over the last count, and the new one is padded to four characters to
    // cover it. Shrinking 5 rows by 2 counts in steps of the factor: 0, 2, 4.
    EXPECT_EQ(shrink.err, "\b\b\b\b0   \b\b\b\b2   \b\b\b\b4   ");
    Result enlarge = chartscale({"-u", in(), out()});
    // Enlarging by 2 counts the 5 rows of the input, from 0 to 5, and not the rows written.
    EXPECT_EQ(enlarge.err,
              "\b\b\b\b0   \b\b\b\b1   \b\b\b\b2   \b\b\b\b3   \b\b\b\b4   \b\b\b\b5   ");
}

TEST_F(Chartscale, HelpAndArgumentErrors) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // The help option wins even over too many names. The errors cover a wrong number of names, an
    // unknown or repeated option, an option behind the names, and a factor that is missing, no
    // number, zero or negative; a valid -s does not make up for a zero -y.
    const std::vector<Case> cases = {
        {{"-h"}, 0, kHelp},
        {{"-h", "a", "b", "c"}, 0, kHelp},
        {{}, 1, kArgumentError},
        {{"only-one"}, 1, kArgumentError},
        {{"a", "b", "c"}, 1, kArgumentError},
        {{"-q", "a", "b"}, 1, kArgumentError},
        {{"-s", "2", "-s", "3", "a", "b"}, 1, kArgumentError},
        {{"-s", "two", "a", "b"}, 1, kArgumentError},
        {{"a", "b", "-s", "2"}, 1, kArgumentError},
        {{"-s", "0", "a", "b"}, 1, kArgumentError},
        {{"-x", "-3", "a", "b"}, 1, kArgumentError},
        {{"-s", "2", "-y", "0", "a", "b"}, 1, kArgumentError},
        {{"-x"}, 1, kArgumentError},
    };
    for (const auto& c : cases) {
        Result r = chartscale(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_EQ(r.out, c.out) << shown;
        // The error text goes to standard output, so the error stream has to stay empty.
        EXPECT_EQ(r.err, "") << shown;
    }
    // The cases name their output plainly as "b", so this check relies on the program running in
    // the scratch directory.
    EXPECT_FALSE(std::filesystem::exists(dir / "b"));
}

TEST_F(Chartscale, InputThatIsNoDrawingEndsWithStatus1) {
    struct Case {
        std::string what;
        std::string bytes;  // empty: no input file at all
        std::string message;
    };
    // The messages repeat the input's path as it was given, so the expected texts are put together
    // at run time.
    const std::string name = in();
    // Four bytes are one too few for the tag, and 588 are one too few for the header; both add a
    // reading error before the general message. The wrong tag sits in a complete header, so the
    // tag alone causes the refusal.
    const std::vector<Case> cases = {
        {"missing", "", "Can't open drawing! " + name + " is not a Morvane file!\n"},
        {"tag MV2", header_bytes(1, 1, "MV2.0"), name + " is not a Morvane file!\n"},
        {"four bytes", "MV1.", "Error reading file!" + name + " is not a Morvane file!\n"},
        {"short header", header_bytes(1, 1).substr(0, 588),
         "Error reading file!" + name + " is not a Morvane file!\n"},
    };
    for (const auto& c : cases) {
        // Takes away the file of the case before, so that a case without bytes really has no
        // input. Removing a file that is not there is no error.
        std::filesystem::remove(name);
        if (!c.bytes.empty())
            tool_test::write_file(name, c.bytes);
        Result r = chartscale({name, out()});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.out, c.message) << c.what;
        EXPECT_FALSE(std::filesystem::exists(out())) << c.what;
    }
}

TEST_F(Chartscale, OutputThatCannotBeCreatedStopsTheRun) {
    write_input(4, 4, full(4, 4));
    Result r = chartscale({in(), dir / "no-such-folder/out.pat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Can't open drawing! ");
    // No counter appears, so the run ended before it began on the rows.
    EXPECT_EQ(r.err, "");
}

TEST_F(Chartscale, TrailingFragmentIsIgnored) {
    tool_test::write_file(in(),
                          header_bytes(2, 2) + record_bytes({{0, 0, 1}, {1, 1, 2}}) + "\x01\x00");
    // Enlarging by 1 leaves the squares where they are, so the result shows directly which records
    // were accepted. The leftover bytes are too few for a 5-byte record and must not become a
    // square.
    ASSERT_EQ(chartscale({"-u", "-s", "1", in(), out()}).status, 0);
    EXPECT_EQ(tool_test::records_of(output()), (std::vector<Square>{{0, 0, 1}, {1, 1, 2}}));
}

TEST_F(Chartscale, RecordsOutOfOrderAreSkippedAndCounted) {
    // Row 1 before row 0, a second record for (1, 1), a negative column.
    write_input(3, 3, {{0, 1, 4}, {0, 0, 1}, {1, 1, 5}, {1, 1, 6}, {-1, 2, 7}, {2, 2, 8}});
    Result r = chartscale({"-u", "-s", "1", in(), out()});
    EXPECT_EQ(r.status, 0);
    // Once (0, 1) is read, (0, 0) lies behind it and is skipped; of the two records for (1, 1) the
    // first keeps its colour 5; column -1 is skipped, and (2, 2) after it is still taken. That
    // makes the 3 skipped records reported below.
    EXPECT_EQ(tool_test::records_of(output()),
              (std::vector<Square>{{0, 1, 4}, {1, 1, 5}, {2, 2, 8}}));
    EXPECT_NE(r.err.find("\n3 records out of order or repeated were skipped\n"), std::string::npos)
        << r.err;
}

TEST_F(Chartscale, LargeDrawingShrinksSquareBySquare) {
    const int kColumns = 401, kRows = 250;
    const std::vector<Square> squares = irregular(kColumns, kRows);
    write_input(kRows, kColumns, squares);
    Result r = chartscale({"-x", "3", "-y", "2", in(), out()});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err.find("skipped"), std::string::npos);
    const std::string expected = output();
    // 401 columns by 3 give 133 blocks and drop the last 2 columns; 250 rows by 2 give 125. The
    // program's result is held against the plain square-by-square shrinking above.
    EXPECT_EQ(tool_test::records_of(expected), shrunk(squares, kColumns, kRows, 3, 2));

    // Repeated records inside the runs, each with another colour, change nothing.
    std::vector<Square> repeated;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        repeated.push_back(squares[i]);
        // Repeats the records at 3, 1000, 1997 and so on directly behind themselves. The other
        // colour would show in the result if a repeat replaced the square before it.
        if (i % 997 == 3) {
            repeated.push_back({squares[i].x, squares[i].y, (squares[i].color + 1) % 16});
        }
    }
    write_input(kRows, kColumns, repeated);
    r = chartscale({"-x", "3", "-y", "2", in(), out()});
    ASSERT_EQ(r.status, 0) << r.out;
    // Compares whole files, so the repeats may not alter the header either.
    EXPECT_EQ(output(), expected);
    const std::string skipped = std::to_string(repeated.size() - squares.size());
    EXPECT_NE(r.err.find('\n' + skipped + " records out of order or repeated were skipped\n"),
              std::string::npos)
        << r.err.substr(r.err.size() - 80);
}

TEST_F(Chartscale, ColourIsKeptToTheSixteenColours) {
    // Both colours lie above 15 and keep their low four bits: 0x1C is 28 and becomes 12, and 20
    // becomes 4. Column 1 lies outside the header's single column, yet its square is kept.
    write_input(1, 1, {{0, 0, 0x1C}, {1, 0, 20}});
    ASSERT_EQ(chartscale({"-u", "-s", "1", in(), out()}).status, 0);
    EXPECT_EQ(tool_test::records_of(output()), (std::vector<Square>{{0, 0, 12}, {1, 0, 4}}));
}

TEST_F(Chartscale, HeaderThatCannotBeWrittenFailsTheRun) {
    write_input(4, 4, full(4, 4));
    // On Linux this device can be opened, but writes to it fail as on a full disk, so the failure
    // comes at the header and not at opening the file.
    Result r = chartscale({in(), "/dev/full"});
    EXPECT_EQ(r.status, 1);
    // 19 is the length of the expected text; whatever follows it is left open.
    EXPECT_EQ(r.out.substr(0, 19), "Error writing file!");
}

TEST_F(Chartscale, FailedWriteLeavesTheOldDrawingAndFailsTheRun) {
    write_input(40, 40, full(40, 40));
    tool_test::write_file(out(), "old drawing");
    tool_test::RunOptions disk_nearly_full;
    disk_nearly_full.file_size_limit = 4096;
    // 40 x 40 squares enlarged 16 times both ways give 640 x 640 records of 5 bytes, about 2 MB,
    // so the limit of 4096 bytes is passed long before the end.
    Result r = chartscale({"-u", "-s", "16", in(), out()}, disk_nearly_full);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Error outputting file\n"), std::string::npos);
    EXPECT_EQ(output(), "old drawing");
    // The two files are the input and the old drawing.
    EXPECT_EQ(dir.files().size(), 2u) << "no partial file is left beside it";
    // The run goes on to its end: the counter reaches the last row.
    EXPECT_NE(r.err.find("\b\b\b\b40  "), std::string::npos);
}

// The width that decides the last partial block of columns is known only at
// the end of the input: a skipped record there still widens the drawing.
TEST_F(Chartscale, LastRecordDecidesTheLastBlockOfColumns) {
    // Three columns by 2 hold one whole block, so column 2 with colour 3 is dropped.
    const std::vector<Square> three_wide = {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {0, 1, 4}};
    write_input(2, 3, three_wide);
    ASSERT_EQ(chartscale({"-x", "2", in(), out()}).status, 0);
    EXPECT_EQ(tool_test::records_of(output()), (std::vector<Square>{{0, 0, 1}, {0, 1, 4}}));

    std::vector<Square> four_wide = three_wide;
    four_wide.push_back({3, 0, 5});  // behind row 1: skipped, but column 3 exists
    // The header still says 3 columns; the fourth is known from the last record alone. It
    // completes the second block, so the square of column 2 now appears at (1, 0), while the
    // skipped record's own colour 5 does not.
    write_input(2, 3, four_wide);
    Result r = chartscale({"-x", "2", in(), out()});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("\n1 records out of order or repeated were skipped\n"), std::string::npos);
    EXPECT_EQ(tool_test::records_of(output()),
              (std::vector<Square>{{0, 0, 1}, {1, 0, 3}, {0, 1, 4}}));
}

// The shrunk drawing is written as its rows are read, before the width is
// known; a disk with room for exactly the result must still take it.
TEST_F(Chartscale, DiskWithRoomForExactlyTheResultTakesIt) {
    // 201 columns by 2 leave one column over. If its 400 squares stayed in the file, it would take
    // 2000 bytes more than the limit set below.
    write_input(400, 201, full(201, 400));
    const long result_size = 589 + 100 * 400 * 5;  // column 100 is dropped
    tool_test::RunOptions room;
    room.file_size_limit = result_size;
    Result r = chartscale({"-x", "2", in(), out()}, room);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(static_cast<long>(output().size()), result_size);
    // The counts run from 0 to 400, which makes 401 of them with four backspaces each. Going over
    // the input a second time must not show them again.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\b'), 4 * 401) << "each count shown once";

    // One byte less must fail, which shows that the run above used exactly the room it had. The
    // counter still runs to its end once.
    room.file_size_limit = result_size - 1;
    r = chartscale({"-x", "2", in(), out()}, room);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error outputting file\n");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\b'), 4 * 401);
}

// A picture of 37 x 23 squares: every square of the resized drawing lies on
// the rows and columns its header gives, whichever way the drawing is read:
// once into a file, measured first for a pipe, and written again after a
// first pass when the disk is full before the dropped squares are taken out.
TEST_F(Chartscale, ResizedSquaresLieWithinTheHeader) {
    const int kColumns = 37, kRows = 23;
    // Both sizes are odd, so halving leaves a partial block on both sides: column 36 and row 22
    // are dropped.
    write_input(kRows, kColumns, full(kColumns, kRows));
    std::vector<Square> wide;  // enlarged 3 times across
    for (const Square& s : full(kColumns, kRows)) {
        // The three copies stand side by side in place of their square, which keeps the list in
        // the row order of the records.
        for (int k = 0; k < 3; ++k) wide.push_back({s.x * 3 + k, s.y, s.color});
    }
    const struct {
        const char* what;
        std::vector<std::string> options;
        int rows, columns;
        std::vector<Square> squares;
    } resizes[] = {
        {"halved", {"-s", "2"}, 11, 18, shrunk(full(kColumns, kRows), kColumns, kRows, 2, 2)},
        // Sized from the squares: 37 x 3 + 1 columns, 23 + 1 rows.
        {"three times as wide", {"-u", "-x", "3"}, 24, 112, wide},
    };
    // Checks the test's own helper first: 37 / 2 = 18 columns and 23 / 2 = 11 rows, 198 squares.
    ASSERT_EQ(resizes[0].squares.size(), 11u * 18u);
    // One pipe serves both resizes, as its name stays after a run has used it.
    ASSERT_EQ(::mkfifo((dir / "pipe.pat").c_str(), 0600), 0);
    for (const auto& resize : resizes) {
        const long size = 589 + 5 * static_cast<long>(resize.squares.size());
        for (const char* mode : {"read once", "measured for a pipe", "written again"}) {
            SCOPED_TRACE(std::string(resize.what) + ", " + mode);
            const bool pipe = std::string(mode) == "measured for a pipe";
            tool_test::RunOptions options;
            // The limit is the exact size of the result, 1579 bytes for the halved drawing, so its
            // dropped squares find no room even for a while.
            if (std::string(mode) == "written again")
                options.file_size_limit = size;
            std::string drawing;
            std::thread reader;
            if (pipe) {
                // Opening a pipe waits for the other end, so the reading has to go on beside the
                // run. `drawing` belongs to the thread until it is joined.
                reader = std::thread([&] { drawing = tool_test::read_file(dir / "pipe.pat"); });
            }
            std::vector<std::string> args = resize.options;
            args.push_back(in());
            args.push_back(pipe ? (dir / "pipe.pat").string() : out());
            const Result r = chartscale(args, options);
            if (pipe) {
                // Lets the reader go should the run have ended before opening the pipe.
                const int writer = ::open((dir / "pipe.pat").c_str(), O_WRONLY | O_NONBLOCK);
                // The open fails at once when nobody is reading any more, and then there is
                // nothing to release. If the reader still waits for a writer, opening and closing
                // this end gives it an empty file.
                if (writer >= 0)
                    ::close(writer);
                // Joined before the assertion below, which may leave the test: destroying a thread
                // that was not joined would end the whole test program.
                reader.join();
            } else {
                drawing = output();
            }
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(r.out, "");
            ASSERT_EQ(static_cast<long>(drawing.size()), size);
            EXPECT_EQ(tool_test::rows_of(drawing), resize.rows);
            EXPECT_EQ(tool_test::columns_of(drawing), resize.columns);
            const std::vector<Square> squares = tool_test::records_of(drawing);
            EXPECT_EQ(squares, resize.squares);
            EXPECT_TRUE(std::all_of(squares.begin(), squares.end(), [&](const Square& s) {
                return s.x >= 0 && s.x < resize.columns && s.y >= 0 && s.y < resize.rows;
            }));
        }
    }
}

TEST_F(Chartscale, EnlargingPastTheLargestPositionIsRefused) {
    // 2049 columns by 16 would need column 32783; 2048 by 16 just fit.
    write_input(1, 2049, {{2048, 0, 1}});
    Result r = chartscale({"-u", "-x", "16", in(), out()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Resized drawing would be larger than 32768 x 32768 squares, aborted\n");
    EXPECT_FALSE(std::filesystem::exists(out()));

    // The other half tests the limit along the rows: row 2047 becomes rows 32752 to 32767, and
    // 32767 is the last position allowed.
    write_input(2048, 1, {{0, 2047, 1}});
    ASSERT_EQ(chartscale({"-u", "-y", "16", in(), out()}).status, 0);
    const auto records = tool_test::records_of(output());
    // Stops the test on a wrong count, since back() may not be called on an empty list.
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records.back(), (Square{0, 32767, 1}));
}

TEST_F(Chartscale, OutputMayReplaceItsInput) {
    write_input(4, 4, full(4, 4));
    // The result takes the place of the drawing it is made from. Had the input been cut short
    // before it was read, its 16 squares could not give the 4 expected here.
    ASSERT_EQ(chartscale({in(), in()}).status, 0);
    EXPECT_EQ(tool_test::records_of(tool_test::read_file(in())).size(), 4u);
}

}  // namespace
