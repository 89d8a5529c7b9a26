// Text on a screenshot, compared with the editor's own font (for the
// scenario tests that link the editor's code).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "morva_test.h"
#include "ui/font.h"
#include "ui/io.h"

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

// The alert's message and the texts of its two buttons on the picture.
inline void expect_alert(const Image& picture, const std::string& text, const char* first,
                         const char* second) {
    ASSERT_FALSE(picture.empty());
    const AlertLayout box = alert_layout(text.c_str(), first, second);
    EXPECT_EQ(text_mismatches(picture, box.left + 20, 220, text, 1), 0) << "alert " << text;
    EXPECT_EQ(text_mismatches(picture, box.left + box.gap + 10, 250, first, 1), 0) << first;
    EXPECT_EQ(
        text_mismatches(picture, box.left + 3 * box.gap + box.first_width + 10, 250, second, 1), 0)
        << second;
}

}  // namespace morva_test
