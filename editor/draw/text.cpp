// Text laid down as squares in the editor's 8 x 8 font, and the text tool.
#include "draw/shapes.h"
#include "sheet/dbase.h"
#include "ui/font.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "view/pick.h"

namespace {

constexpr short GLYPH_SIZE = 8;
// Bit values of a glyph row, from the rightmost pixel.
constexpr unsigned char tst[GLYPH_SIZE] = {1, 2, 4, 8, 16, 32, 64, 128};

}  // namespace

void draw_text_c(short x, short y, unsigned char character) {
    if (character >= FONT_CHARACTERS) {
        return;
    }
    const unsigned char* glyph = ascii[character];
    // Glyph rows 0 to 6 stand on and above the base line, row 7 below it.
    for (short k = 0; k < GLYPH_SIZE; ++k) {
        const short row = static_cast<short>(y + 6 - k);
        for (short l = 0; l < GLYPH_SIZE; ++l) {
            if (glyph[k] & tst[l]) {
                addgridpt(static_cast<short>(x + 7 - l), row, curr_color);
            }
        }
    }
}

void draw_text_s(short x, short y, const char* text) {
    // Characters wholly right of the sheet place nothing; stopping there also
    // keeps the column from running past the 16-bit range.
    for (int column = x; *text != '\0' && column < AWID; column += GLYPH_SIZE, ++text) {
        draw_text_c(static_cast<short>(column), y, static_cast<unsigned char>(*text));
    }
}

short draw_text() {
    double x = 0, y = 0;
    message("Pick the text start location...");
    if (!pickcoord(&x, &y, pkcursor.data(), 0)) {
        clear_mes();
        return 0;
    }
    clear_mes();
    char text[TEXT_BUFFER_SIZE] = "";
    if (getstr("Enter the text:", "", text)) {
        draw_text_s(static_cast<short>(x), static_cast<short>(y), text);
    }
    return 0;
}
