#include "common/chart/symbol_font.h"

#include <algorithm>
#include <cmath>

#include "common/chart/symbol_set.h"

namespace morva::chart::detail {

namespace {

cairo_user_data_key_t table_key;

// One unit square above the baseline: 8 dot columns and rows at a pitch of a
// tenth, with a tenth left free around them so that neighbouring squares'
// symbols never touch.
constexpr double kPitch = 0.1;
constexpr double kRadius = 0.046;

cairo_status_t render_symbol(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                             cairo_text_extents_t* extents) {
    const auto* table = static_cast<const symbols::Table*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &table_key));
    if (table != nullptr && glyph < table->size()) {
        for (int column = 0; column < symbols::kSymbolBytes; ++column) {
            for (int row = 0; row < symbols::kSymbolBytes; ++row) {
                if (symbols::dot((*table)[glyph], column, row)) {
                    const double x = kPitch * (column + 1.5);
                    const double y = -1 + kPitch * (row + 1.5);
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, x, y, kRadius, 0, 2 * M_PI);
                }
            }
        }
        cairo_fill(cr);
    }
    *extents = cairo_text_extents_t{0, -1, 1, 1, 1, 0};
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

SymbolFace pattern_symbols(const symbols::Table& table) {
    SymbolFace symbols;
    symbols.face.reset(cairo_user_font_face_create());
    auto* copy = new symbols::Table(table);
    if (cairo_font_face_set_user_data(symbols.face.get(), &table_key, copy, [](void* data) {
            delete static_cast<symbols::Table*>(data);
        }) != CAIRO_STATUS_SUCCESS) {
        delete copy;  // the glyphs then stay empty; cairo reports the failure when drawing
    }
    cairo_user_font_face_set_render_glyph_func(symbols.face.get(), render_symbol);
    // A pattern fills its square from the bottom-left corner, its origin.
    for (int symbol = 0; symbol < kPrintSymbols; ++symbol) {
        symbols.glyphs.push_back(
            {static_cast<unsigned long>(symbol), -0.5, 0.5, symbol_utf8(symbol)});
    }
    return symbols;
}

SymbolFace text_symbols() {
    // The larger side of the largest symbol's ink, as a share of the square:
    // room is left around it for the grid lines and for the eye.
    constexpr double kInk = 0.8;
    constexpr double kLargest = 1.2;   // the font size at most, in squares
    constexpr double kMeasured = 100;  // font size the glyphs are measured at
    SymbolFace symbols;
    symbols.face.reset(cairo_toy_font_face_create(kSymbolFamily, CAIRO_FONT_SLANT_NORMAL,
                                                  CAIRO_FONT_WEIGHT_NORMAL));
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, kMeasured, kMeasured);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* font =
        cairo_scaled_font_create(symbols.face.get(), &size, &identity, options);
    cairo_font_options_destroy(options);
    // Each glyph's ink, at the measured size.
    std::vector<cairo_text_extents_t> inks(kSymbolSetSize);
    double largest = 0;
    symbols.glyphs.resize(kSymbolSetSize);
    for (int symbol = 0; symbol < kSymbolSetSize; ++symbol) {
        SymbolGlyph& glyph = symbols.glyphs[symbol];
        glyph.text = symbol_utf8(symbol);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(font, 0, 0, glyph.text.data(),
                                             static_cast<int>(glyph.text.size()), &glyphs, &count,
                                             nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
            count == 1 && glyphs[0].index != 0) {
            glyph.index = glyphs[0].index;
            cairo_scaled_font_glyph_extents(font, glyphs, 1, &inks[symbol]);
            largest = std::max({largest, inks[symbol].width, inks[symbol].height});
        } else {
            glyph.text.clear();  // nothing to draw: the font found lacks it
        }
        cairo_glyph_free(glyphs);
    }
    cairo_scaled_font_destroy(font);
    symbols.size = largest > 0 ? std::min(kInk * kMeasured / largest, kLargest) : 1;
    const double scale = symbols.size / kMeasured;
    // Each glyph centred across its square on its own ink; all on one
    // baseline, a square's middle at the middle of the ink of most glyphs
    // (a glyph apart would need a move of its own in the page's text).
    std::vector<double> middles;
    for (int symbol = 0; symbol < kSymbolSetSize; ++symbol) {
        const cairo_text_extents_t& ink = inks[symbol];
        symbols.glyphs[symbol].dx = -(ink.x_bearing + ink.width / 2) * scale;
        if (!symbols.glyphs[symbol].text.empty()) {
            middles.push_back(ink.y_bearing + ink.height / 2);
        }
    }
    double middle = 0;
    if (!middles.empty()) {
        std::nth_element(middles.begin(), middles.begin() + middles.size() / 2, middles.end());
        middle = middles[middles.size() / 2];
    }
    for (SymbolGlyph& glyph : symbols.glyphs) {
        glyph.dy = -middle * scale;
    }
    return symbols;
}

}  // namespace morva::chart::detail
