// Text on a screenshot, compared with the editor's own font (for the
// scenario tests that link the editor's code).
#pragma once

#include <string>

#include "morva_test.h"
#include "ui/font.h"

namespace morva_test {

// Pixels of `text` in the editor's font at (x, y) that do not match: a set
// bit must show `colour`, a clear bit anything else.
inline int text_mismatches(const Image& image, int x, int y, const std::string& text, int colour,
                           const Palette& palette = standard_palette()) {
    int wrong = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char* glyph = ascii[static_cast<unsigned char>(text[i]) & 0x7F];
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const bool set = (glyph[row] >> (7 - column)) & 1;
                const bool shows = colour_at(image, x + 8 * static_cast<int>(i) + column, y + row,
                                             palette) == colour;
                wrong += set != shows;
            }
    }
    return wrong;
}

}  // namespace morva_test
