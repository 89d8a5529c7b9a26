// The symbols of the squares as characters of one outline font: a chart
// shows each thread's symbol as a character, so that the squares and the key
// of a PDF chart can be read back as text. Symbols 0 to 15 stand for the
// drawing's 16 print symbols (a colour whose symbol number is n shows symbol
// n); a chart of more threads gives thread 16 symbol 16, and so on up to
// kSymbolSetSize. Every symbol can be told from every other at 2 mm: filled
// and open shapes, Greek and Cyrillic letters of distinct outline, arrows,
// stars, crosses, signs; none is blank or thin as a grid line, and none is a
// character of the Latin code page (a PDF gives those a font of their own,
// and the rulers' digits are not mistaken for symbols). The first 16 have
// one advance in the font, so that at one size each is one square wide and
// a row of them needs no moves in the page's text.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace morva::chart {

// The family of the font the symbols are drawn in (fonts-dejavu-core, found
// through fontconfig).
inline constexpr char kSymbolFamily[] = "DejaVu Sans";

// The Unicode code point of each symbol, symbol 0 first.
inline constexpr char32_t kSymbolSet[] = {
    0x26AB,  //   0 medium black circle
    0x2716,  //   1 heavy multiplication x
    0x27A4,  //   2 black rightwards arrowhead
    0x229E,  //   3 squared plus
    0x273F,  //   4 black florette
    0x279C,  //   5 heavy round-tipped rightwards arrow
    0x2727,  //   6 white four pointed star
    0x2298,  //   7 circled division slash
    0x26AA,  //   8 medium white circle
    0x271A,  //   9 heavy greek cross
    0x2764,  //  10 heavy black heart
    0x2295,  //  11 circled plus
    0x2714,  //  12 heavy check mark
    0x2736,  //  13 six pointed black star
    0x2708,  //  14 airplane
    0x2740,  //  15 white florette
    // The next ones, for charts of more threads than a drawing's 16 colours.
    0x25A0,  //  16 black square
    0x25A1,  //  17 white square
    0x25B2,  //  18 black up-pointing triangle
    0x25B3,  //  19 white up-pointing triangle
    0x25BC,  //  20 black down-pointing triangle
    0x25BD,  //  21 white down-pointing triangle
    0x25C0,  //  22 black left-pointing triangle
    0x25B6,  //  23 black right-pointing triangle
    0x25C1,  //  24 white left-pointing triangle
    0x25B7,  //  25 white right-pointing triangle
    0x25D0,  //  26 circle with left half black
    0x25D1,  //  27 circle with right half black
    0x25D2,  //  28 circle with lower half black
    0x25D3,  //  29 circle with upper half black
    0x25E2,  //  30 black lower right triangle
    0x25E3,  //  31 black lower left triangle
    0x25E4,  //  32 black upper left triangle
    0x25E5,  //  33 black upper right triangle
    0x25E7,  //  34 square with left half black
    0x25E8,  //  35 square with right half black
    0x25E9,  //  36 square with upper left diagonal half black
    0x25EA,  //  37 square with lower right diagonal half black
    0x25A3,  //  38 white square containing black small square
    0x25C9,  //  39 fisheye
    0x25A4,  //  40 square with horizontal fill
    0x25A5,  //  41 square with vertical fill
    0x25A6,  //  42 square with orthogonal crosshatch fill
    0x25A7,  //  43 square with upper left to lower right fill
    0x25AC,  //  44 black rectangle
    0x25AD,  //  45 white rectangle
    0x25AE,  //  46 black vertical rectangle
    0x25AF,  //  47 white vertical rectangle
    0x25C6,  //  48 black diamond
    0x25C7,  //  49 white diamond
    0x25CB,  //  50 white circle
    0x2605,  //  51 black star
    0x2606,  //  52 white star
    0x2715,  //  53 multiplication x
    0x2719,  //  54 outlined greek cross
    0x271B,  //  55 open centre cross
    0x2720,  //  56 maltese cross
    0x2731,  //  57 heavy asterisk
    0x2733,  //  58 eight spoked asterisk
    0x2735,  //  59 eight pointed pinwheel star
    0x273B,  //  60 teardrop-spoked asterisk
    0x2744,  //  61 snowflake
    0x2746,  //  62 heavy chevron snowflake
    0x2765,  //  63 rotated heavy black heart bullet
    0x2766,  //  64 floral heart
    0x2190,  //  65 leftwards arrow
    0x2191,  //  66 upwards arrow
    0x2192,  //  67 rightwards arrow
    0x2193,  //  68 downwards arrow
    0x2196,  //  69 north west arrow
    0x2197,  //  70 north east arrow
    0x2198,  //  71 south east arrow
    0x21D0,  //  72 leftwards double arrow
    0x21D1,  //  73 upwards double arrow
    0x21D2,  //  74 rightwards double arrow
    0x21D3,  //  75 downwards double arrow
    0x27A2,  //  76 three-d top-lighted rightwards arrowhead
    0x22B2,  //  77 normal subgroup of
    0x22B3,  //  78 contains as normal subgroup
    0x22BF,  //  79 right triangle
    0x22D4,  //  80 pitchfork
    0x26C0,  //  81 white draughts man
    0x26C1,  //  82 white draughts king
    0x2702,  //  83 black scissors
    0x2709,  //  84 envelope
    0x270E,  //  85 lower right pencil
    0x2248,  //  86 almost equal to
    0x2260,  //  87 not equal to
    0x2261,  //  88 identical to
    0x2213,  //  89 minus-or-plus sign
    0x0393,  //  90 greek capital letter gamma
    0x039B,  //  91 greek capital letter lamda
    0x03A0,  //  92 greek capital letter pi
    0x03A3,  //  93 greek capital letter sigma
    0x039E,  //  94 greek capital letter xi
    0x03A8,  //  95 greek capital letter psi
    0x03A9,  //  96 greek capital letter omega
    0x03BB,  //  97 greek small letter lamda
    0x0411,  //  98 cyrillic capital letter be
    0x0418,  //  99 cyrillic capital letter i
    0x0427,  // 100 cyrillic capital letter che
    0x0428,  // 101 cyrillic capital letter sha
    0x042F,  // 102 cyrillic capital letter ya
    0x042D,  // 103 cyrillic capital letter e
    0x2660,  // 104 black spade suit
    0x2663,  // 105 black club suit
    0x2665,  // 106 black heart suit
    0x2664,  // 107 white spade suit
    0x2667,  // 108 white club suit
    0x2661,  // 109 white heart suit
    0x266A,  // 110 eighth note
    0x266B,  // 111 beamed eighth notes
    0x2602,  // 112 umbrella
    0x2691,  // 113 black flag
    0x2318,  // 114 place of interest sign
    0x221E,  // 115 infinity
    0x2229,  // 116 intersection
    0x222A,  // 117 union
    0x2282,  // 118 subset of
    0x2283,  // 119 superset of
    0x2200,  // 120 for all
    0x221A,  // 121 square root
    0x266F,  // 122 music sharp sign
    0x266D,  // 123 music flat sign
    0x265C,  // 124 black chess rook
    0x265E,  // 125 black chess knight
    0x2302,  // 126 house
    0x2699,  // 127 gear
    0x2622,  // 128 radioactive sign
    0x262E,  // 129 peace symbol
    0x2690,  // 130 white flag
    0x2693,  // 131 anchor
    0x262F,  // 132 yin yang
    0x2640,  // 133 female sign
    0x2642,  // 134 male sign
    0x26A1,  // 135 high voltage sign
};
inline constexpr int kSymbolSetSize = static_cast<int>(std::size(kSymbolSet));

// Symbols 0 to 15 stand for the 16 print symbols.
inline constexpr int kPrintSymbols = 16;

// The code point of symbol `index`, 0 <= index < kSymbolSetSize.
constexpr char32_t symbol_code(int index) {
    return kSymbolSet[index];
}

// The symbol whose code point is `code`, or -1 when the set has none.
constexpr int symbol_of(char32_t code) {
    for (int index = 0; index < kSymbolSetSize; ++index) {
        if (kSymbolSet[index] == code)
            return index;
    }
    return -1;
}

// The symbol a colour shows whose print symbol number is `patno` (only its
// low four bits count, as in the drawing's patterns).
constexpr int print_symbol(int patno) {
    return patno & (kPrintSymbols - 1);
}

// Symbol `index` as UTF-8.
std::string symbol_utf8(int index);

// What fontconfig finds for kSymbolFamily, and the symbols it has no glyph
// for (none when the font is installed).
struct SymbolFont {
    std::string family;  // the family of the font found ("" when none is)
    std::string file;
    std::vector<int> missing;  // symbols without a glyph in that font
};
SymbolFont find_symbol_font();

// The font caches that cairo and fontconfig keep are handed back when the
// program ends, so that a leak checker sees only real leaks. Called by
// whatever in the chart uses fonts; once is enough.
void release_font_caches_at_exit();

}  // namespace morva::chart
