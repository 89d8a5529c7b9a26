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
            {static_cast<unsigned long>(symbol), 1, -0.5, 0.5, symbol_utf8(symbol)});
    }
    return symbols;
}

SymbolFace text_symbols() {
    // The larger side of a symbol's ink at most, as a share of the square:
    // room is left around it for the grid lines and for the eye. A symbol
    // whose advance makes it one square wide may be a little larger (the
    // ink that comes nearest the grid is then the tips of stars and petals).
    constexpr double kInk = 0.8;
    constexpr double kInkOneSquareWide = 0.92;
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
    // Each glyph's ink and advance, at the measured size.
    std::vector<cairo_text_extents_t> inks(kSymbolSetSize);
    std::vector<double> middles;  // the middle of each glyph's ink above its baseline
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
            middles.push_back((inks[symbol].y_bearing + inks[symbol].height / 2) / kMeasured);
        } else {
            glyph.text.clear();  // nothing to draw: the font found lacks it
        }
        cairo_glyph_free(glyphs);
    }
    cairo_scaled_font_destroy(font);
    // All on one baseline, a square's middle at the middle of the ink of most
    // glyphs: a glyph raised or lowered on its own would need a move of its
    // own in the page's text.
    double middle = 0;
    if (!middles.empty()) {
        std::nth_element(middles.begin(), middles.begin() + middles.size() / 2, middles.end());
        middle = middles[middles.size() / 2];
    }
    // A glyph whose ink allows it is as large as makes its advance one
    // square: a row of such glyphs of one size then follows its own
    // advances, and the page's text needs no move between them. A larger
    // glyph is made smaller to fit, and centred on its ink.
    for (int symbol = 0; symbol < kSymbolSetSize; ++symbol) {
        SymbolGlyph& glyph = symbols.glyphs[symbol];
        const cairo_text_extents_t& ink = inks[symbol];
        const double advance = ink.x_advance / kMeasured;
        const double larger = std::max(ink.width, ink.height) / kMeasured;
        if (glyph.text.empty() || advance <= 0 || larger <= 0) {
            continue;
        }
        if (larger / advance <= kInkOneSquareWide) {
            glyph.size = 1 / advance;
            glyph.dx = -0.5;
        } else {
            glyph.size = kInk / larger;
            glyph.dx = -(ink.x_bearing + ink.width / 2) / kMeasured * glyph.size;
        }
        glyph.dy = -middle * glyph.size;
    }
    return symbols;
}

}  // namespace morva::chart::detail
