#include "common/chart/pages.h"

#include <algorithm>

namespace morva::chart::detail {

namespace {

// Title and info lines from `top`; returns the height used.
double draw_info(cairo_t* cr, const Chart& chart, double left, double top, double line) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    set_font(cr, line * 1.3, true);
    show_text(cr, chart_title(chart.kind), left, top + line * 1.3);
    double y = top + line * 2.4;
    set_font(cr, line * 0.8);
    for (const std::string& text : info_lines(chart)) {
        show_text(cr, text, left, y);
        y += line;
    }
    return y - top;
}

// The header chart's miniature: a black square for every occupied square,
// whatever its colour and the colour filter, scaled into the box given.
void draw_miniature(cairo_t* cr, const Chart& chart, double left, double top, double width,
                    double height) {
    const Drawing& d = chart.drawing;
    const std::int32_t columns = chart.printed_columns();
    if (columns <= 0 || chart.printed_rows() <= 0) {
        return;
    }
    const double scale = std::min(width / columns, height / chart.printed_rows());
    left += (width - scale * columns) / 2;
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (std::int32_t t = 0; t < chart.printed_rows(); ++t) {
        const std::int32_t y = chart.last_row - t;
        const auto occupied = [&](std::int32_t x) {
            return d.colour_at(chart.first_column + x, y) >= 0;
        };
        for (std::int32_t x = 0; x < columns; ++x) {
            if (!occupied(x)) {
                continue;
            }
            std::int32_t run = 1;
            while (x + run < columns && occupied(x + run)) {
                ++run;
            }
            cairo_rectangle(cr, left + x * scale, top + t * scale, run * scale, scale);
            x += run - 1;
        }
    }
    cairo_fill(cr);
    cairo_set_line_width(cr, std::max(0.5, scale / 8));
    cairo_rectangle(cr, left, top, scale * columns, scale * chart.printed_rows());
    cairo_stroke(cr);
}

// Text with a white edge, so that it reads over the colours of a picture.
void show_text_on_picture(cairo_t* cr, const std::string& text, double x, double baseline) {
    const double width = text_width(cr, text);
    cairo_move_to(cr, x - width / 2, baseline);
    cairo_text_path(cr, printable(text).c_str());
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, std::max(1.0, font.ascent / 4));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    show_text(cr, text, x, baseline, Align::centre);
}

// Draws the pages of one chart as its layout has them.
class PagePainter {
  public:
    PagePainter(const Chart& chart, const Layout& layout) : chart_(chart), layout_(layout) {}

    // The note a stopped chart ends with, at the foot of page `index`; a page
    // not begun gets its top line first.
    void draw_stop_note(cairo_t* cr, int index, bool begun, const std::string& text) const {
        if (!begun) {
            draw_band(cr, index);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        set_font(cr, kBandText, true);
        show_text(cr, text, kMargin, layout_.size.height - kMargin / 2);
    }

    // Draws page `index` (from 0); false when the stop check stopped it.
    bool draw(cairo_t* cr, int index, const StopCheck& stop) const {
        draw_band(cr, index);
        if (chart_.kind == Kind::listing) {
            draw_listing_page(cr, index);
            return true;
        }
        if (chart_.kind == Kind::header) {
            draw_header_page(cr);
            if (chart_.progress != nullptr) {
                chart_.progress->done = layout_.total;
            }
            return true;
        }
        if (layout_.single) {
            return draw_single_page(cr, stop);
        }
        if (index == 0) {
            draw_cover(cr);
            return true;
        }
        if (!layout_.key_on_cover && index == layout_.count - 1) {
            draw_key_page(cr);
            return true;
        }
        return draw_tile(cr, index - 1, stop);
    }

  private:
    // The top line of every page: the drawing and the chart, the date,
    // "page N of M".
    void draw_band(cairo_t* cr, int index) const {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        set_font(cr, kBandText);
        const double baseline = kMargin + kBandText;
        show_text(cr, chart_.drawing.name + " - " + chart_title(chart_.kind), kMargin, baseline);
        show_text(cr, chart_.drawing.page_date(), layout_.size.width / 2, baseline, Align::centre);
        show_text(cr, "page " + std::to_string(index + 1) + " of " + std::to_string(layout_.count),
                  layout_.size.width - kMargin, baseline, Align::right);
    }

    void draw_cover(cairo_t* cr) const {
        const double y = kBodyTop + draw_info(cr, chart_, kMargin, kBodyTop, kInfoLine);
        set_font(cr, kInfoLine * 0.8);
        const std::size_t squares_pages = layout_.across.size() * layout_.down.size();
        show_text(cr,
                  std::to_string(squares_pages) +
                      (squares_pages == 1 ? " page of squares (" : " pages of squares (") +
                      std::to_string(layout_.across.size()) + " across, " +
                      std::to_string(layout_.down.size()) +
                      " down) as numbered on the picture; the key " +
                      (layout_.key_on_cover ? "below" : "on page " + std::to_string(layout_.count)),
                  kMargin, y);
        const double top = cover_picture_top(chart_);
        double bottom = layout_.size.height - kMargin;
        if (layout_.key_on_cover) {
            bottom -= layout_.key_height + kKeyGap;
        }
        const Placed picture =
            draw_design(cr, chart_, kMargin, top, layout_.size.width - 2 * kMargin, bottom - top);
        draw_page_map(cr, picture);
        if (layout_.key_on_cover) {
            // Right under the picture, which may be narrower than the room.
            draw_key(cr, chart_, kMargin,
                     picture.top + picture.scale * chart_.printed_rows() + kKeyGap, kKeyLine);
        }
    }

    // Each tile outlined on the picture with the number of its page.
    void draw_page_map(cairo_t* cr, const Placed& picture) const {
        const double scale = picture.scale;
        const auto x_of = [&](std::int32_t column) {
            return picture.left + (column - chart_.first_column) * scale;
        };
        const auto y_of = [&](std::int32_t row) { return picture.top + row * scale; };
        for (const bool edge : {true, false}) {
            for (const Span& row : layout_.down) {
                for (const Span& column : layout_.across) {
                    cairo_rectangle(cr, x_of(column.start), y_of(row.start), column.count * scale,
                                    row.count * scale);
                }
            }
            // A white edge under a black line shows on every colour.
            cairo_set_source_rgb(cr, edge ? 1 : 0, edge ? 1 : 0, edge ? 1 : 0);
            cairo_set_line_width(cr, edge ? 2.2 : 0.8);
            cairo_stroke(cr);
        }
        // One size for all the page numbers, to fit the smallest tile.
        double smallest = 1e9;
        for (const Span& row : layout_.down) {
            for (const Span& column : layout_.across) {
                smallest = std::min<double>(smallest, std::min(column.count, row.count) * scale);
            }
        }
        const double size = std::clamp(smallest * 0.5, 4.0, 24.0);
        set_font(cr, size, true);
        int page = 2;
        for (const Span& row : layout_.down) {
            for (const Span& column : layout_.across) {
                show_text_on_picture(cr, std::to_string(page++),
                                     x_of(column.start) + column.count * scale / 2,
                                     y_of(row.start) + row.count * scale / 2 + size * 0.36);
            }
        }
    }

    bool draw_tile(cairo_t* cr, int tile, const StopCheck& stop) const {
        const std::size_t row = tile / layout_.across.size();
        const std::size_t column = tile % layout_.across.size();
        Area area;
        area.columns = layout_.across[column];
        area.rows = layout_.down[row];
        area.shared_columns = shared_squares(layout_.across, column);
        area.shared_rows = shared_squares(layout_.down, row);
        area.left = layout_.grid_left;
        area.top = layout_.grid_top;
        return draw_area(cr, chart_, layout_.style, area, stop);
    }

    // The lines about the drawing, all the squares below them, and the key.
    bool draw_single_page(cairo_t* cr, const StopCheck& stop) const {
        draw_info(cr, chart_, kMargin, kBodyTop, kInfoLine);
        if (!draw_tile(cr, 0, stop)) {
            return false;
        }
        const double key_top = layout_.grid_top + chart_.printed_rows() * layout_.style.square +
                               layout_.style.gutter_y + kKeyGap;
        draw_key(cr, chart_, kMargin, key_top, kKeyLine);
        return true;
    }

    void draw_key_page(cairo_t* cr) const {
        double top = kBodyTop;
        set_font(cr, kInfoLine * 1.3, true);
        cairo_set_source_rgb(cr, 0, 0, 0);
        show_text(cr, "Key", kMargin, top + kInfoLine * 1.3);
        top += kInfoLine * 2.4;
        draw_key(cr, chart_, kMargin, top, kKeyLine);
    }

    // The miniature: a black square for every occupied square, whatever its
    // colour and the colour filter, scaled into what is left of the page.
    void draw_header_page(cairo_t* cr) const {
        const double y = kBodyTop + draw_info(cr, chart_, kMargin, kBodyTop, kInfoLine);
        draw_miniature(cr, chart_, kMargin, y, layout_.size.width - 2 * kMargin,
                       layout_.size.height - kMargin - y);
    }

    void draw_listing_page(cairo_t* cr, int index) const {
        double top = kBodyTop;
        std::size_t first = 0;
        std::size_t count = layout_.first_page_lines;
        if (index == 0) {
            top += draw_info(cr, chart_, kMargin, top, kInfoLine) + kInfoLine;
        } else {
            first = layout_.first_page_lines +
                    static_cast<std::size_t>(index - 1) * layout_.lines_per_page;
            count = layout_.lines_per_page;
        }
        set_font(cr, kListingSize, false, true);
        cairo_set_source_rgb(cr, 0, 0, 0);
        const std::size_t end = std::min(layout_.lines.size(), first + count);
        for (std::size_t i = first; i < end; ++i) {
            top += kListingLine;
            show_text(cr, layout_.lines[i], kMargin, top);
        }
        if (chart_.progress != nullptr) {
            chart_.progress->done = static_cast<std::int64_t>(end);
        }
    }

    const Chart& chart_;
    const Layout& layout_;
};

}  // namespace

bool draw_page(cairo_t* cr, const Chart& chart, const Layout& layout, int index,
               const StopCheck& stop) {
    return PagePainter(chart, layout).draw(cr, index, stop);
}

void draw_stop_note(cairo_t* cr, const Chart& chart, const Layout& layout, int index, bool begun,
                    const std::string& text) {
    PagePainter(chart, layout).draw_stop_note(cr, index, begun, text);
}

bool draw_picture(cairo_t* cr, const Chart& chart, const PictureLayout& layout,
                  const StopCheck& stop) {
    const double pad = PictureLayout::kPad;
    const double line = PictureLayout::kLine;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double top = pad + draw_info(cr, chart, pad, pad, line);
    if (chart.kind == Kind::listing) {
        set_font(cr, 12, false, true);
        double y = top + line;
        for (const std::string& text : layout.lines) {
            show_text(cr, text, pad, y);
            y += 15;
        }
    } else if (chart.kind == Kind::header) {
        draw_miniature(cr, chart, pad, top, chart.printed_columns() * layout.pixels,
                       chart.printed_rows() * layout.pixels);
    } else {
        const Style& style = layout.style;
        Area area;
        area.columns = {chart.first_column, chart.printed_columns()};
        area.rows = {0, chart.printed_rows()};
        area.left = pad + style.gutter_x;
        area.top = top + style.gutter_y;
        if (!draw_area(cr, chart, style, area, stop)) {
            return false;
        }
        const double key_top = area.top + area.rows.count * style.square + style.gutter_y + line;
        draw_key(cr, chart, pad, key_top, 2 * line);
    }
    return true;
}

}  // namespace morva::chart::detail
