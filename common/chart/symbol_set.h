// The symbols of the squares as characters of one outline font: a chart
// shows each thread's symbol as a character, so that the squares and the key
// of a PDF chart can be read back as text. Symbols 0 to 15 stand for the
// drawing's 16 print symbols (a colour whose symbol number is n shows symbol
// n); a chart of more threads gives thread 16 symbol 16, and so on up to
// kSymbolSetSize. Every symbol can be told from every other at 2 mm: filled
// and open shapes, Greek and Cyrillic letters of distinct outline, arrows,
// stars, crosses, signs; none is blank or thin as a grid line, none is much
// larger than the others (all are drawn at one size), and none is a
// character of the Latin code page (a PDF gives those a font of their own,
// and the rulers' digits are not mistaken for symbols).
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
    0x25CF,  //   0 black circle
    0x2716,  //   1 heavy multiplication x
    0x25B2,  //   2 black up-pointing triangle
    0x25A0,  //   3 black square
    0x25E3,  //   4 black lower left triangle
    0x25C6,  //   5 black diamond
    0x25C7,  //   6 white diamond
    0x2298,  //   7 circled division slash
    0x03A0,  //   8 greek capital letter pi
    0x271A,  //   9 heavy greek cross
    0x2665,  //  10 black heart suit
    0x2663,  //  11 black club suit
    0x25BC,  //  12 black down-pointing triangle
    0x039E,  //  13 greek capital letter xi
    0x25CB,  //  14 white circle
    0x2605,  //  15 black star
    // The next ones, for charts of more threads than a drawing's 16 colours.
    0x25A1,  //  16 white square
    0x25B3,  //  17 white up-pointing triangle
    0x25BD,  //  18 white down-pointing triangle
    0x25C0,  //  19 black left-pointing triangle
    0x25B6,  //  20 black right-pointing triangle
    0x25C1,  //  21 white left-pointing triangle
    0x25B7,  //  22 white right-pointing triangle
    0x25D0,  //  23 circle with left half black
    0x25D1,  //  24 circle with right half black
    0x25D2,  //  25 circle with lower half black
    0x25D3,  //  26 circle with upper half black
    0x25E2,  //  27 black lower right triangle
    0x25E4,  //  28 black upper left triangle
    0x25E5,  //  29 black upper right triangle
    0x25E7,  //  30 square with left half black
    0x25E8,  //  31 square with right half black
    0x25E9,  //  32 square with upper left diagonal half black
    0x25EA,  //  33 square with lower right diagonal half black
    0x25A3,  //  34 white square containing black small square
    0x25C9,  //  35 fisheye
    0x25A4,  //  36 square with horizontal fill
    0x25A5,  //  37 square with vertical fill
    0x25A6,  //  38 square with orthogonal crosshatch fill
    0x25A7,  //  39 square with upper left to lower right fill
    0x25AC,  //  40 black rectangle
    0x25AD,  //  41 white rectangle
    0x25AE,  //  42 black vertical rectangle
    0x25AF,  //  43 white vertical rectangle
    0x2606,  //  44 white star
    0x272A,  //  45 circled white star
    0x273F,  //  46 black florette
    0x2740,  //  47 white florette
    0x2731,  //  48 heavy asterisk
    0x2295,  //  49 circled plus
    0x229E,  //  50 squared plus
    0x22A0,  //  51 squared times
    0x2190,  //  52 leftwards arrow
    0x2192,  //  53 rightwards arrow
    0x2191,  //  54 upwards arrow
    0x2193,  //  55 downwards arrow
    0x2196,  //  56 north west arrow
    0x2197,  //  57 north east arrow
    0x2198,  //  58 south east arrow
    0x2199,  //  59 south west arrow
    0x03A9,  //  60 greek capital letter omega
    0x03A8,  //  61 greek capital letter psi
    0x03BB,  //  62 greek small letter lamda
    0x2660,  //  63 black spade suit
    0x2664,  //  64 white spade suit
    0x2667,  //  65 white club suit
    0x2661,  //  66 white heart suit
    0x266A,  //  67 eighth note
    0x266B,  //  68 beamed eighth notes
    0x2600,  //  69 black sun with rays
    0x2602,  //  70 umbrella
    0x2691,  //  71 black flag
    0x2318,  //  72 place of interest sign
    0x221E,  //  73 infinity
    0x2708,  //  74 airplane
    0x2693,  //  75 anchor
    0x262F,  //  76 yin yang
    0x2640,  //  77 female sign
    0x2642,  //  78 male sign
    0x26A1,  //  79 high voltage sign
    0x0393,  //  80 greek capital letter gamma
    0x039B,  //  81 greek capital letter lamda
    0x03A3,  //  82 greek capital letter sigma
    0x0411,  //  83 cyrillic capital letter be
    0x0418,  //  84 cyrillic capital letter i
    0x0427,  //  85 cyrillic capital letter che
    0x0428,  //  86 cyrillic capital letter sha
    0x042F,  //  87 cyrillic capital letter ya
    0x042D,  //  88 cyrillic capital letter e
    0x2229,  //  89 intersection
    0x222A,  //  90 union
    0x2282,  //  91 subset of
    0x2283,  //  92 superset of
    0x2200,  //  93 for all
    0x221A,  //  94 square root
    0x266F,  //  95 music sharp sign
    0x266D,  //  96 music flat sign
    0x265C,  //  97 black chess rook
    0x265E,  //  98 black chess knight
    0x2702,  //  99 black scissors
    0x2302,  // 100 house
    0x2699,  // 101 gear
    0x2622,  // 102 radioactive sign
    0x262E,  // 103 peace symbol
    0x2690,  // 104 white flag
};
inline constexpr int kSymbolSetSize = static_cast<int>(std::size(kSymbolSet));

// Symbols 0 to 15 stand for the 16 print symbols.
inline constexpr int kPrintSymbols = 16;

// The code point of symbol `index`, 0 <= index < kSymbolSetSize.
constexpr char32_t symbol_code(int index) {
    return kSymbolSet[index];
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
