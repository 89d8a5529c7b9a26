// Text laid down in the editor's font.
#include "draw/shapes.h"
#include "sheet_fixture.h"
#include "ui/font.h"

namespace {

TEST_F(SheetTest, TextAB) {
    draw_text_s(10, 20, "AB");
    // "A" is 38 6C C6 C6 FE C6 C6 00 from the top row down.
    const char* const a_rows[] = {"..###...", ".##.##..", "##...##.", "##...##.",
                                  "#######.", "##...##.", "##...##.", "........"};
    Squares a_expected;
    for (int k = 0; k < 8; ++k) {
        for (int l = 0; l < 8; ++l) {
            if (a_rows[k][l] == '#')
                a_expected.insert({10 + l, 26 - k});
        }
    }
    Squares a_found, b_found;
    for (const Square& square : occupied()) {
        EXPECT_GE(square.second, 19);
        EXPECT_LE(square.second, 26);
        (square.first < 18 ? a_found : b_found).insert(square);
    }
    EXPECT_EQ(a_found, a_expected);
    ASSERT_FALSE(b_found.empty());
    EXPECT_GE(b_found.begin()->first, 18);
    EXPECT_LE(b_found.rbegin()->first, 25);
    // B's squares are its glyph, 8 columns on.
    Squares b_expected;
    for (int k = 0; k < 8; ++k) {
        for (int l = 0; l < 8; ++l) {
            if (ascii['B'][k] & (0x80 >> l))
                b_expected.insert({18 + l, 26 - k});
        }
    }
    EXPECT_EQ(b_found, b_expected);
}

TEST_F(SheetTest, TextLeavesTheSquaresOfClearBitsAsTheyAre) {
    put(10, 19, 6);  // below the base line, where "A" has no descender
    put(10, 26, 6);  // top-left corner of "A", clear in its glyph
    draw_text_s(10, 20, "A");
    EXPECT_EQ(cell(10, 19), CELL_OCCUPIED | 6);
    EXPECT_EQ(cell(10, 26), CELL_OCCUPIED | 6);
}

TEST_F(SheetTest, TextWithoutGlyphsPlacesNothing) {
    draw_text_s(5, 5, "");
    draw_text_s(5, 5, "\x80\xC9\xFF");
    draw_text_c(5, 5, 200);
    EXPECT_TRUE(occupied().empty());
}

TEST_F(SheetTest, CharactersWithoutGlyphsStillTakeTheirPlace) {
    draw_text_s(0, 10,
                "\xB0"
                "A");
    draw_text_s(0, 20, " A");
    Squares second_line;
    for (const Square& square : occupied()) {
        if (square.second >= 19)
            second_line.insert({square.first, square.second - 10});
    }
    Squares first_line;
    for (const Square& square : occupied()) {
        if (square.second < 19)
            first_line.insert(square);
    }
    EXPECT_EQ(first_line, second_line);
    EXPECT_FALSE(first_line.empty());
}

TEST_F(SheetTest, TextRunningOverTheEdgeIsCut) {
    draw_text_s(36, 35, "AAAAAAAAAAAAAAAAAAAA");
    for (const Square& square : occupied()) {
        EXPECT_LT(square.first, 40);
        EXPECT_LT(square.second, 40);
    }
    EXPECT_TRUE(occupied().count({36, 39}));  // the part of the first "A" on the sheet
}

}  // namespace
