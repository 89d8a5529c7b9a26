// The print symbols as a font: glyph n is symbol n of a table, 8 × 8 round
// dots in a square one unit wide. In a PDF each symbol is then defined once
// and every square that shows it is one glyph of a line of text.
#pragma once

#include <cairo.h>

#include <memory>

#include "common/symbols.h"

namespace morva::chart::detail {

struct FontFaceRelease {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
using FontFace = std::unique_ptr<cairo_font_face_t, FontFaceRelease>;

// A font of the symbols of `table`; the table is copied.
FontFace symbol_font(const symbols::Table& table);

}  // namespace morva::chart::detail
