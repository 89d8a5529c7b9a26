// Row/column listings: written into a print file and read back.
#include "print/listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "print_fixture.h"
#include "view/pick.h"
#include "view/transform.h"

namespace {

using namespace print_test;
using Squares = std::set<std::pair<int, int>>;

const std::string HEADER =
    "\x1b"
    "A\x09\x1b"
    "2\r\n"
    "\nRow and column data for drawing chart.pat \n"
    "    Created on 11/14/23 at 22:13:20\n\n";

Squares occupied() {
    Squares found;
    for (int y = 0; y < ALEN; ++y)
        for (int x = 0; x < AWID; ++x)
            if (sheet[cell_index(x, y)] & CELL_OCCUPIED)
                found.insert({x, y});
    return found;
}

void read_listing(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start + 1);
        read_listing_line(line.data(), 1);
        start = end == std::string::npos ? text.size() : end + 1;
    }
}

class Listing : public PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        col_direction = 1;
        curr_color = 5;
        // The bottom row: columns 2, 3, 4 and 9 counted from 1 at the left.
        for (int x : {1, 2, 3, 8}) paint(x, 0, 4);
    }
    void TearDown() override {
        col_direction = 1;
        PrintTest::TearDown();
    }
    std::string list(const std::string& first, const std::string& last,
                     const std::string& after = "") {
        return print(printrowcol, number(first) + number(last) + after);
    }
};

TEST_F(Listing, RunsFromTheLeftAndFromTheRight) {
    EXPECT_EQ(list("1", "12"), HEADER + "\nROW 1    :  2-4, 9,\n\f");
    col_direction = 0;
    EXPECT_EQ(list("1", "12"), HEADER + "\nROW 1    :  12, 17-19,\n\f");
}

TEST_F(Listing, ARunAtTheLastColumnIsClosed) {
    paint(18, 3, 1);
    paint(19, 3, 1);
    EXPECT_NE(list("4", "4").find("\nROW 4    :  19-20,\n"), std::string::npos);
}

TEST_F(Listing, FilteredColoursAreLeftOutAndRowsClampToTheSheet) {
    paint(5, 11, 2);
    paint(6, 11, 3);
    pcolors[2] = 0;
    const std::string text = print(printrowcol, number("0") + number("9999"), "key Enter\n");
    EXPECT_EQ(text, HEADER + "\nROW 1    :  2-4, 9,\nROW 12   :  7,\n\f");
}

TEST_F(Listing, EscapeStopsWithTheRowsWrittenAndSaysWhereWithoutFormFeed) {
    for (int y = 1; y < 5; ++y) paint(0, y, 1);
    // Before each row a waiting key is read: two other keys, then Escape.
    const std::string text = list("1", "12", "key x\nkey x\nkey Escape\n");
    EXPECT_EQ(text, HEADER +
                        "\nROW 1    :  2-4, 9,\nROW 2    :  1,\n"
                        "Printing stopped by Escape at row 3\n");
    del_all_nodes();
    read_listing(text);
    EXPECT_EQ(occupied(), (Squares{{19, 1}, {18, 0}, {17, 0}, {16, 0}, {11, 0}}))
        << "the closing line is no row of squares";
}

TEST_F(Listing, ReadBackFromTheRightRestoresAndFromTheLeftMirrors) {
    paint(0, 5, 2);
    paint(19, 7, 2);
    const Squares drawn = occupied();
    Squares mirrored;
    for (auto [x, y] : drawn) mirrored.insert({AWID - 1 - x, y});

    col_direction = 0;
    const std::string from_right = list("1", "12");
    col_direction = 1;
    const std::string from_left = list("1", "12");

    del_all_nodes();
    read_listing(from_right);
    EXPECT_EQ(occupied(), drawn);
    EXPECT_EQ(sheet[cell_index(1, 0)] & CELL_COLOUR, 5) << "read squares take the drawing colour";
    del_all_nodes();
    read_listing(from_left);
    EXPECT_EQ(occupied(), mirrored) << "columns are always read as counted from the right";
}

// A row whose runs pass 80 characters goes on in further lines with its
// label: nothing is clipped on paper, and R/c load reads the same squares back.
TEST_F(Listing, LongRowsGoOnInLinesOfAtMost80AndReadBack) {
    for (int columns : {45, 1000}) {
        make_sheet(columns, 3);
        for (int x = 0; x < columns; x += 2) paint(x, 0, 1);
        for (int x = 0; x < columns; ++x)
            if (x % 3 != 1)
                paint(x, 2, 2);
        const Squares drawn = occupied();
        col_direction = 0;
        const std::string text = list("1", "3");
        int row_one_lines = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            const std::string line = text.substr(start, end - start);
            if (line.rfind("ROW", 0) == 0) {
                EXPECT_LE(line.size(), 80u) << columns << ": " << line;
                EXPECT_TRUE(line.rfind("ROW 1    : ", 0) == 0 || line.rfind("ROW 3    : ", 0) == 0)
                    << line;
                EXPECT_EQ(line.back(), ',') << line;
                row_one_lines += line.rfind("ROW 1 ", 0) == 0;
            }
            start = end + 1;
        }
        EXPECT_GE(row_one_lines, columns == 45 ? 2 : 20) << columns;
        del_all_nodes();
        read_listing(text);
        EXPECT_EQ(occupied(), drawn) << columns;
    }
}

TEST_F(Listing, HandWrittenLines) {
    del_all_nodes();
    read_listing(
        "row 7: 5, 1-3,\n"    // the word row alone does not skip the line
        "12 - 15\n"           // no colon: skipped
        "Row 9 : 9-4,\n"      // a range given backwards
        "3: 1-1000000000,\n"  // a huge range takes the columns there are
        "row 2: 25, 0,\n");   // columns off the sheet are ignored
    Squares expected;
    for (int c : {5, 1, 2, 3}) expected.insert({20 - c, 6});
    for (int c = 4; c <= 9; ++c) expected.insert({20 - c, 8});
    for (int x = 0; x < 20; ++x) expected.insert({x, 2});
    EXPECT_EQ(occupied(), expected);
}

TEST_F(Listing, AMergedColumnLeftOfTheSheetStaysOffIt) {
    del_all_nodes();
    tinit();
    ttrans(2, 0, 0);  // the origin picked in column 2
    char line[] = "row 3: 23, 21,\n";
    read_listing_line(line, 0);
    // Column 23 from the right is x = -3, moved to -1: off the sheet, not in
    // column 0. Column 21 lands in column 1.
    EXPECT_EQ(occupied(), (Squares{{1, 2}}));
    tinit();
}

}  // namespace
