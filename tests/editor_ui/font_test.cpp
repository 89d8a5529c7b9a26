// The editor's font: the letter whose bytes are fixed, the blank codes, and
// that every other code draws something inside its 8 x 8 cell.
#include "ui/font.h"

#include <gtest/gtest.h>

namespace {

bool blank(int code) {
    for (unsigned char row : ascii[code])
        if (row != 0)
            return false;
    return true;
}

TEST(Font, CapitalAIsTheFixedBitmap) {
    const unsigned char expected[8] = {0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00};
    for (int row = 0; row < 8; ++row) EXPECT_EQ(ascii['A'][row], expected[row]) << "row " << row;
}

TEST(Font, OnlyCodesZeroAndSpaceAreBlank) {
    for (int code = 0; code < FONT_CHARACTERS; ++code)
        EXPECT_EQ(blank(code), code == 0 || code == ' ') << "code " << code;
}

TEST(Font, DistinctCharactersHaveDistinctGlyphs) {
    // A glyph copied by mistake onto a second code would read as the wrong
    // character; only the two blank codes may share a picture.
    for (int a = 1; a < FONT_CHARACTERS; ++a)
        for (int b = a + 1; b < FONT_CHARACTERS; ++b) {
            if (a == ' ' || b == ' ')
                continue;
            bool same = true;
            for (int row = 0; row < 8; ++row) same = same && ascii[a][row] == ascii[b][row];
            EXPECT_FALSE(same) << "codes " << a << " and " << b;
        }
}

TEST(Font, ArrowIconsPointTheirWay) {
    // Up arrow: its widest row lies above its narrowest; down arrow the other way.
    auto width = [](int code, int row) { return __builtin_popcount(ascii[code][row]); };
    const int pan = ICON_PAN, zoom = ICON_ZOOM;
    EXPECT_GT(width(ICON_UP, 2), width(ICON_UP, 5));
    EXPECT_GT(width(ICON_DOWN, 4), width(ICON_DOWN, 1));
    // Up-down arrow and left-right arrow are symmetric.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(ascii[pan][row], ascii[pan][7 - row]) << "row " << row;
    for (int row = 0; row < 8; ++row) {
        unsigned char mirrored = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (ascii[zoom][row] & (1 << bit))
                mirrored |= static_cast<unsigned char>(0x80 >> bit);
        EXPECT_EQ(mirrored, ascii[zoom][row]) << "row " << row;
    }
}

}  // namespace
