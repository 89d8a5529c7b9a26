// The built-in print symbols and the way a symbol is drawn on the screen.
#include <gtest/gtest.h>

#include "colour/patterns.h"
#include "platform/platform.h"

namespace {

TEST(Symbols, BuiltInTableHoldsTheSixteenSymbolsInOrder) {
    const PatternTable table = default_pattern_table();
    struct Case {
        int symbol;
        std::array<std::uint8_t, 8> bytes;
    };
    const Case cases[] = {
        {0, {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}},
        {3, {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x00, 0x00}},
        {7, {0x01, 0x1A, 0x24, 0x4A, 0x52, 0x24, 0x58, 0x80}},
        {10, {0x00, 0x04, 0x04, 0x04, 0x04, 0x04, 0x3C, 0x00}},
        {15, {0x00, 0x00, 0x3C, 0x00, 0x00, 0x3C, 0x00, 0x00}},
    };
    for (const Case& c : cases)
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(table[c.symbol * 8 + k], c.bytes[k])
                << "symbol " << c.symbol << " byte " << k;
    EXPECT_EQ(pattern, table) << "the editor starts with the built-in symbols";
}

TEST(Symbols, OutpatSetsBitLOfByteKAtColumnKRowSevenMinusL) {
    _setvideomode(_VRES16COLOR);
    _setcolor(9);
    _rectangle(_GFILLINTERIOR, 0, 0, 20, 20);
    _setcolor(14);
    outpat(4, 6, 10);  // the corner: a bottom line with a stroke up on the right
    const std::uint8_t* page = display_page(0);
    const PatternTable table = default_pattern_table();
    for (int k = 0; k < 8; ++k)
        for (int l = 0; l < 8; ++l) {
            const bool set = (table[10 * 8 + k] >> l) & 1;
            EXPECT_EQ(page[(6 + 7 - l) * SCREEN_WIDTH + 4 + k], set ? 14 : 9)
                << "byte " << k << " bit " << l;
        }
    // Byte 6 is 0x3C: the stroke is column 6, rows 2 to 5 from the top.
    EXPECT_EQ(page[(6 + 2) * SCREEN_WIDTH + 10], 14);
    EXPECT_EQ(page[(6 + 1) * SCREEN_WIDTH + 10], 9);
    EXPECT_EQ(page[(6 + 5) * SCREEN_WIDTH + 5], 14);  // byte 1 is 0x04: row 5
    _setvideomode(_DEFAULTMODE);
}

}  // namespace
