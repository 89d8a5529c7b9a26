// The fonts the squares' symbols are drawn in. As text of the symbol set's
// outline font, each symbol is a character that a PDF reader can read back;
// as the drawing's own 8 × 8 dot patterns, glyph n of a font made of them is
// symbol n of the drawing's table. Either way a PDF defines each symbol once
// and every square that shows it is one glyph of a line of text.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "common/symbols.h"

namespace morva::chart::detail {

struct FontFaceRelease {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
using FontFace = std::unique_ptr<cairo_font_face_t, FontFaceRelease>;

// How one symbol stands in a square: its glyph in the face, its font size
// and where its origin lies from the square's centre (both in squares), and
// the character it stands for in the page's text (empty when the face has no
// glyph for it).
struct SymbolGlyph {
    unsigned long index = 0;
    double size = 1;
    double dx = 0, dy = 0;
    std::string text;
};

// A face and the glyph of each symbol of the symbol set (symbol_set.h).
struct SymbolFace {
    FontFace face;
    std::vector<SymbolGlyph> glyphs;
};

// The symbol set as characters of its outline font, all on one baseline,
// each as large as makes its advance one square where its ink allows (a row
// of them is then one line of text without moves) and else as large as
// fits. Symbols that the font found lacks are left out (their glyphs are
// empty).
SymbolFace text_symbols();

// The drawing's 16 dot patterns of `table` (copied): symbol n of the set
// (n < 16) is pattern n, its text still the symbol's character.
SymbolFace pattern_symbols(const symbols::Table& table);

}  // namespace morva::chart::detail
