#include "common/chart/symbol_font.h"

#include <cmath>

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

FontFace symbol_font(const symbols::Table& table) {
    FontFace face(cairo_user_font_face_create());
    auto* copy = new symbols::Table(table);
    if (cairo_font_face_set_user_data(face.get(), &table_key, copy, [](void* data) {
            delete static_cast<symbols::Table*>(data);
        }) != CAIRO_STATUS_SUCCESS) {
        delete copy;  // the glyphs then stay empty; cairo reports the failure when drawing
    }
    cairo_user_font_face_set_render_glyph_func(face.get(), render_symbol);
    return face;
}

}  // namespace morva::chart::detail
