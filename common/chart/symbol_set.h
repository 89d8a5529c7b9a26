// The symbols of the squares as characters of one outline font: a chart
// shows each thread's symbol as a character, so that the squares and the key
// of a PDF chart can be read back as text. Symbols 0 to 15 stand for the
// drawing's 16 print symbols (a colour whose symbol number is n shows symbol
// n); a chart of more threads gives thread 16 symbol 16, and so on up to
// kSymbolSetSize. Every symbol can be told from every other at 2 mm: filled
// and open shapes, letters and digits of distinct outline, arrows, stars,
// crosses; none is blank or thin as a grid line.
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
    0x0048,  //   8 latin capital letter h
    0x271A,  //   9 heavy greek cross
    0x2665,  //  10 black heart suit
    0x0056,  //  11 latin capital letter v
    0x25BC,  //  12 black down-pointing triangle
    0x0045,  //  13 latin capital letter e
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
    0x0041,  //  60 latin capital letter a
    0x0042,  //  61 latin capital letter b
    0x0043,  //  62 latin capital letter c
    0x0044,  //  63 latin capital letter d
    0x004A,  //  64 latin capital letter j
    0x004B,  //  65 latin capital letter k
    0x004D,  //  66 latin capital letter m
    0x004E,  //  67 latin capital letter n
    0x0050,  //  68 latin capital letter p
    0x0053,  //  69 latin capital letter s
    0x0054,  //  70 latin capital letter t
    0x0055,  //  71 latin capital letter u
    0x0057,  //  72 latin capital letter w
    0x0059,  //  73 latin capital letter y
    0x005A,  //  74 latin capital letter z
    0x0033,  //  75 digit three
    0x0034,  //  76 digit four
    0x0037,  //  77 digit seven
    0x0039,  //  78 digit nine
    0x0061,  //  79 latin small letter a
    0x0068,  //  80 latin small letter h
    0x0072,  //  81 latin small letter r
    0x03A9,  //  82 greek capital letter omega
    0x03A8,  //  83 greek capital letter psi
    0x03BB,  //  84 greek small letter lamda
    0x0023,  //  85 number sign
    0x0025,  //  86 percent sign
    0x0026,  //  87 ampersand
    0x0040,  //  88 commercial at
    0x00A7,  //  89 section sign
    0x00B6,  //  90 pilcrow sign
    0x2660,  //  91 black spade suit
    0x2663,  //  92 black club suit
    0x2664,  //  93 white spade suit
    0x2667,  //  94 white club suit
    0x2661,  //  95 white heart suit
    0x266A,  //  96 eighth note
    0x266B,  //  97 beamed eighth notes
    0x2600,  //  98 black sun with rays
    0x2602,  //  99 umbrella
    0x2691,  // 100 black flag
    0x2318,  // 101 place of interest sign
    0x221E,  // 102 infinity
    0x003D,  // 103 equals sign
    0x2708,  // 104 airplane
    0x260E,  // 105 black telephone
    0x2693,  // 106 anchor
    0x262F,  // 107 yin yang
    0x2640,  // 108 female sign
    0x2642,  // 109 male sign
    0x26A1,  // 110 high voltage sign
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
