#include "common/chart/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/utf8.h"

namespace morva::chart::detail {

namespace {

// Every tenth grid line, counted from where the numbers start, is bold.
constexpr int kBoldEvery = 10;
constexpr double kShade = 0.16;  // darkening of the squares repeated on a neighbouring page

struct Rectangle {
    double x, y, width, height;
};

// Glyphs of one ink colour, shown in one go; each glyph stands for a blank
// in the page's text, so that copying text from a chart gives no symbols.
struct GlyphRun {
    std::vector<cairo_glyph_t> glyphs;

    void show(cairo_t* cr) const {
        if (glyphs.empty()) {
            return;
        }
        const std::string blanks(glyphs.size(), ' ');
        std::vector<cairo_text_cluster_t> clusters(glyphs.size(), cairo_text_cluster_t{1, 1});
        cairo_show_text_glyphs(cr, blanks.data(), static_cast<int>(blanks.size()), glyphs.data(),
                               static_cast<int>(glyphs.size()), clusters.data(),
                               static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
    }
};

// Each rectangle is a fill of its own: a PDF says a lone rectangle in a few
// bytes ("re"), but a path of many as lines from corner to corner.
void fill_rectangles(cairo_t* cr, const std::vector<Rectangle>& rectangles) {
    for (const Rectangle& r : rectangles) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_fill(cr);
    }
}

void set_rgb(cairo_t* cr, Rgb colour) {
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

// Colour fills (colour and block charts) and symbols (symbol and colour
// charts) of the squares of `area`, one row at a time. Returns the rows
// drawn: all of them, or those before the row at which `stop` stopped it.
std::int32_t draw_squares(cairo_t* cr, const Chart& chart, const Style& style, const Area& area,
                          const StopCheck& stop) {
    const bool fill = chart.kind == Kind::colour || chart.kind == Kind::block;
    const bool symbols = chart.kind == Kind::symbol || chart.kind == Kind::colour;
    std::array<std::vector<Rectangle>, kColourCount> fills;
    GlyphRun black, white;
    const double s = style.square;
    std::int32_t t = 0;
    for (; t < area.rows.count; ++t) {
        const std::int32_t y = chart.last_row - (area.rows.start + t);
        if (chart.progress != nullptr) {
            chart.progress->done += t > 0;  // the row before is drawn
            chart.progress->row = y;
        }
        if (stop && t % 16 == 0 && stop()) {
            break;  // the rows before are still drawn
        }
        const double top = area.top + t * s;
        // Neighbours of one colour are filled as one rectangle.
        int run_colour = -1;
        std::int32_t run_start = 0;
        auto end_run = [&](std::int32_t i) {
            if (fill && run_colour >= 0) {
                fills[run_colour].push_back(
                    {area.left + run_start * s, top, (i - run_start) * s, s});
            }
        };
        for (std::int32_t i = 0; i < area.columns.count; ++i) {
            const int colour = chart.colour_at(area.columns.start + i, y);
            if (colour != run_colour) {
                end_run(i);
                run_colour = colour;
                run_start = i;
            }
            if (colour < 0 || !symbols) {
                continue;
            }
            const bool on_dark =
                chart.kind == Kind::colour && dark(palette_colour(chart.drawing, colour));
            const int symbol = chart.drawing.patno[colour] & (symbols::kSymbolCount - 1);
            (on_dark ? white : black)
                .glyphs.push_back({static_cast<unsigned long>(symbol), area.left + i * s, top + s});
        }
        end_run(area.columns.count);
    }
    for (int colour = 0; colour < kColourCount; ++colour) {
        if (!fills[colour].empty()) {
            set_rgb(cr, palette_colour(chart.drawing, colour));
            fill_rectangles(cr, fills[colour]);
        }
    }
    if (symbols) {
        cairo_set_font_face(cr, chart.symbols);
        cairo_set_font_size(cr, s);
        cairo_set_source_rgb(cr, 0, 0, 0);
        black.show(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        white.show(cr);
    }
    if (chart.progress != nullptr && t == area.rows.count && t > 0) {
        ++chart.progress->done;  // the last row
    }
    return t;
}

// The bands of squares that the neighbouring tiles repeat.
void draw_shading(cairo_t* cr, const Style& style, const Area& area) {
    const double s = style.square;
    const double width = area.columns.count * s;
    const double height = area.rows.count * s;
    cairo_set_source_rgba(cr, 0, 0, 0, kShade);
    cairo_rectangle(cr, area.left, area.top, area.shared_columns.before * s, height);
    cairo_rectangle(cr, area.left + width - area.shared_columns.after * s, area.top,
                    area.shared_columns.after * s, height);
    cairo_rectangle(cr, area.left, area.top, width, area.shared_rows.before * s);
    cairo_rectangle(cr, area.left, area.top + height - area.shared_rows.after * s, width,
                    area.shared_rows.after * s);
    cairo_fill(cr);
}

// Thin lines between all squares, bold ones every tenth line and around.
void draw_grid(cairo_t* cr, const Chart& chart, const Style& style, const Area& area) {
    const double s = style.square;
    const double right = area.left + area.columns.count * s;
    const double bottom = area.top + area.rows.count * s;
    // Line i of the columns is the left edge of column start + i.
    auto column_line_bold = [&](std::int32_t i) {
        const std::int32_t x = area.columns.start + i;
        const std::int32_t before = chart.drawing.columns_from_left ? x : chart.drawing.columns - x;
        return before % kBoldEvery == 0;
    };
    // Line t of the rows is the top edge of printed row start + t, that is the
    // bottom edge of the sheet row above it.
    auto row_line_bold = [&](std::int32_t t) {
        const std::int32_t below = chart.last_row - (area.rows.start + t);
        return (below + 1) % kBoldEvery == 0;
    };
    for (const bool bold : {false, true}) {
        for (std::int32_t i = 0; i <= area.columns.count; ++i) {
            if (column_line_bold(i) == bold) {
                cairo_move_to(cr, area.left + i * s, area.top);
                cairo_line_to(cr, area.left + i * s, bottom);
            }
        }
        for (std::int32_t t = 0; t <= area.rows.count; ++t) {
            if (row_line_bold(t) == bold) {
                cairo_move_to(cr, area.left, area.top + t * s);
                cairo_line_to(cr, right, area.top + t * s);
            }
        }
        if (bold) {
            cairo_rectangle(cr, area.left, area.top, right - area.left, bottom - area.top);
            cairo_set_source_rgb(cr, 0, 0, 0);
        } else {
            cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        }
        cairo_set_line_width(cr, bold ? style.bold : style.thin);
        cairo_stroke(cr);
    }
}

// A small triangle whose point touches (x, y), pointing along (dx, dy).
void mark(cairo_t* cr, double x, double y, double dx, double dy, double length) {
    const double half = length * 0.45;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - dx * length - dy * half, y - dy * length - dx * half);
    cairo_line_to(cr, x - dx * length + dy * half, y - dy * length + dx * half);
    cairo_close_path(cr);
}

// Marks on the border at the centre column and the centre row of the whole
// printed range, where they fall on this area.
void draw_centre_marks(cairo_t* cr, const Chart& chart, const Style& style, const Area& area) {
    const double s = style.square;
    const double right = area.left + area.columns.count * s;
    const double bottom = area.top + area.rows.count * s;
    const double gap = style.gap;
    const double centre_column =
        chart.first_column + chart.printed_columns() / 2.0 - area.columns.start;
    if (centre_column >= 0 && centre_column <= area.columns.count) {
        const double x = area.left + centre_column * s;
        mark(cr, x, area.top - gap, 0, 1, style.arrow);
        mark(cr, x, bottom + gap, 0, -1, style.arrow);
    }
    const double centre_row = chart.printed_rows() / 2.0 - area.rows.start;
    if (centre_row >= 0 && centre_row <= area.rows.count) {
        const double y = area.top + centre_row * s;
        mark(cr, area.left - gap, y, 1, 0, style.arrow);
        mark(cr, right + gap, y, -1, 0, style.arrow);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
}

// Row and column numbers every ten squares, on all four sides.
void draw_numbers(cairo_t* cr, const Chart& chart, const Style& style, const Area& area) {
    const double s = style.square;
    const double right = area.left + area.columns.count * s;
    const double bottom = area.top + area.rows.count * s;
    const double away = 2 * style.gap + style.arrow;  // beyond the centre marks
    set_font(cr, style.number_size);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    for (std::int32_t i = 0; i < area.columns.count; ++i) {
        const std::int32_t number = chart.column_number(area.columns.start + i);
        if (number % kBoldEvery == 0) {
            const double x = area.left + (i + 0.5) * s;
            const std::string text = std::to_string(number);
            show_text(cr, text, x, area.top - away - font.descent, Align::centre);
            show_text(cr, text, x, bottom + away + font.ascent, Align::centre);
        }
    }
    for (std::int32_t t = 0; t < area.rows.count; ++t) {
        const std::int32_t number = chart.row_number(chart.last_row - (area.rows.start + t));
        if (number % kBoldEvery == 0) {
            const double baseline = area.top + (t + 0.5) * s + (font.ascent - font.descent) / 2;
            const std::string text = std::to_string(number);
            show_text(cr, text, area.left - away, baseline, Align::right);
            show_text(cr, text, right + away, baseline, Align::left);
        }
    }
}

}  // namespace

Rgb palette_colour(const Drawing& drawing, int colour) {
    const std::int32_t entry = drawing.palette[colour];
    return Rgb{(entry & 0x3F) / 63.0, ((entry >> 8) & 0x3F) / 63.0, ((entry >> 16) & 0x3F) / 63.0};
}

bool dark(Rgb colour) {
    return 0.30 * colour.red + 0.59 * colour.green + 0.11 * colour.blue < 0.5;
}

namespace {

double digits_width(double size, std::int32_t widest_number) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    set_font(cr, size);
    const double width = text_width(cr, std::to_string(std::max<std::int32_t>(widest_number, 10)));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return width;
}

}  // namespace

Style page_style(double square_mm, std::int32_t widest_number) {
    Style style;
    style.square = square_mm * kPointsPerMm;
    style.number_size = 6;
    style.arrow = 5;
    style.gap = 1.5;
    style.thin = 0.3;
    style.bold = 1.0;
    style.gutter_y = 3 * style.gap + style.arrow + style.number_size;
    style.gutter_x = 3 * style.gap + style.arrow + digits_width(style.number_size, widest_number);
    return style;
}

Style picture_style(int pixels, std::int32_t widest_number) {
    Style style;
    style.square = pixels;
    style.number_size = std::clamp(pixels * 0.75, 9.0, 14.0);
    style.arrow = std::clamp(pixels * 0.6, 5.0, 12.0);
    style.gap = 2;
    style.thin = 1;
    style.bold = 2;
    style.gutter_y = 3 * style.gap + style.arrow + style.number_size * 1.2;
    style.gutter_x = 3 * style.gap + style.arrow + digits_width(style.number_size, widest_number);
    return style;
}

bool draw_area(cairo_t* cr, const Chart& chart, const Style& style, const Area& area,
               const StopCheck& stop) {
    if (area.columns.count <= 0 || area.rows.count <= 0) {
        return true;
    }
    // Stopped part-way, the rows drawn get their grid and numbers all the same.
    Area drawn = area;
    drawn.rows.count = draw_squares(cr, chart, style, area, stop);
    const bool whole = drawn.rows.count == area.rows.count;
    if (!whole) {
        drawn.shared_rows.before = std::min(drawn.shared_rows.before, drawn.rows.count);
        drawn.shared_rows.after = 0;
    }
    if (drawn.rows.count > 0) {
        draw_shading(cr, style, drawn);
        draw_grid(cr, chart, style, drawn);
        draw_centre_marks(cr, chart, style, drawn);
        draw_numbers(cr, chart, style, drawn);
    }
    return whole;
}

void draw_symbol(cairo_t* cr, const Chart& chart, int symbol, double x, double y, double size) {
    cairo_set_font_face(cr, chart.symbols);
    cairo_set_font_size(cr, size);
    GlyphRun run;
    run.glyphs.push_back(
        {static_cast<unsigned long>(symbol & (symbols::kSymbolCount - 1)), x, y + size});
    run.show(cr);
}

std::array<std::int64_t, kColourCount> count_colours(const Chart& chart) {
    std::array<std::int64_t, kColourCount> counts{};
    for (std::int32_t y = chart.first_row; y <= chart.last_row; ++y) {
        for (std::int32_t x = chart.first_column; x <= chart.last_column; ++x) {
            const int colour = chart.colour_at(x, y);
            if (colour >= 0) {
                ++counts[colour];
            }
        }
    }
    return counts;
}

namespace {

// The columns of the key, their headings and where each stands.
struct KeyColumns {
    double swatch, name, thread;  // left edges
    double squares, skeins;       // right edges of the numbers
    bool threads = false;         // some colour shows a thread
};

KeyColumns key_columns(cairo_t* cr, const Chart& chart,
                       const std::array<std::int64_t, kColourCount>& counts, double left,
                       double line) {
    set_font(cr, line * 0.45, true);
    const double space = line * 0.6;
    KeyColumns c;
    c.swatch = left + std::max(1.7 * line, text_width(cr, "Symbol") + space);
    c.name = c.swatch + std::max(1.7 * line, text_width(cr, "Colour") + space);
    double name = text_width(cr, "Name");
    double thread = text_width(cr, "Thread");
    double squares = text_width(cr, "Squares");
    double skeins = text_width(cr, "Skeins");
    set_font(cr, line * 0.45);
    for (int colour = 0; colour < kColourCount; ++colour) {
        if (counts[colour] > 0) {
            name = std::max(name, text_width(cr, chart.drawing.names[colour]));
            thread = std::max(thread, text_width(cr, chart.threads[colour]));
            c.threads = c.threads || !chart.threads[colour].empty();
            squares = std::max(squares, text_width(cr, std::to_string(counts[colour])));
        }
    }
    c.thread = c.name + name + space;
    c.squares = (c.threads ? c.thread + thread + space : c.thread) + squares;
    c.skeins = c.squares + space + skeins;
    return c;
}

}  // namespace

double key_width(const Chart& chart, double line) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    const double width = key_columns(cr, chart, chart.counts, 0, line).skeins;
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return width;
}

double key_height(const Chart& chart, double line) {
    const auto& counts = chart.counts;
    const auto used = std::count_if(counts.begin(), counts.end(), [](auto n) { return n > 0; });
    return (used + 1) * line;
}

double draw_key(cairo_t* cr, const Chart& chart, double left, double top, double line) {
    const auto& counts = chart.counts;
    const double box = line * 0.75;
    const KeyColumns columns = key_columns(cr, chart, counts, left, line);
    double y = top;
    set_font(cr, line * 0.45, true);
    cairo_set_source_rgb(cr, 0, 0, 0);
    show_text(cr, "Symbol", left, y + line * 0.6);
    show_text(cr, "Colour", columns.swatch, y + line * 0.6);
    show_text(cr, "Name", columns.name, y + line * 0.6);
    if (columns.threads) {
        show_text(cr, "Thread", columns.thread, y + line * 0.6);
    }
    show_text(cr, "Squares", columns.squares, y + line * 0.6, Align::right);
    show_text(cr, "Skeins", columns.skeins, y + line * 0.6, Align::right);
    y += line;
    for (int colour = 0; colour < kColourCount; ++colour) {
        if (counts[colour] == 0) {
            continue;
        }
        const Rgb rgb = palette_colour(chart.drawing, colour);
        const double box_top = y + (line - box) / 2;
        // The symbol as the chart shows it: on its colour in the colour chart.
        if (chart.kind == Kind::colour) {
            set_rgb(cr, rgb);
            cairo_rectangle(cr, left, box_top, box, box);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, dark(rgb) ? 1 : 0, dark(rgb) ? 1 : 0, dark(rgb) ? 1 : 0);
        } else {
            cairo_set_source_rgb(cr, 0, 0, 0);
        }
        if (chart.kind != Kind::block) {
            draw_symbol(cr, chart, chart.drawing.patno[colour], left, box_top, box);
        }
        set_rgb(cr, rgb);
        cairo_rectangle(cr, columns.swatch, box_top, box, box);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, std::max(0.5, line / 40));
        cairo_rectangle(cr, left, box_top, box, box);
        cairo_rectangle(cr, columns.swatch, box_top, box, box);
        cairo_stroke(cr);
        set_font(cr, line * 0.45);
        const double baseline = y + line * 0.65;
        show_text(cr, chart.drawing.names[colour], columns.name, baseline);
        show_text(cr, chart.threads[colour], columns.thread, baseline);
        show_text(cr, std::to_string(counts[colour]), columns.squares, baseline, Align::right);
        show_text(cr, std::to_string(skeins_for(counts[colour], chart.fabric)), columns.skeins,
                  baseline, Align::right);
        y += line;
    }
    return y - top;
}

Placed draw_design(cairo_t* cr, const Chart& chart, double left, double top, double width,
                   double height) {
    Placed placed;
    const std::int32_t columns = chart.printed_columns(), rows = chart.printed_rows();
    if (columns <= 0 || rows <= 0 || width <= 0 || height <= 0) {
        return placed;
    }
    placed.scale = std::min(width / columns, height / rows);
    placed.left = left + (width - placed.scale * columns) / 2;
    placed.top = top;
    // One dot a square; a very large chart is reduced to at most kMaxSide dots
    // a side, a dot showing a coloured square of its block when there is one.
    constexpr std::int32_t kMaxSide = 2000;
    const std::int32_t step = (std::max(columns, rows) + kMaxSide - 1) / kMaxSide;
    const int dots_across = (columns + step - 1) / step, dots_down = (rows + step - 1) / step;
    cairo_surface_t* dots = cairo_image_surface_create(CAIRO_FORMAT_RGB24, dots_across, dots_down);
    if (cairo_surface_status(dots) == CAIRO_STATUS_SUCCESS) {
        std::array<std::uint32_t, kColourCount> pixel{};
        for (int colour = 0; colour < kColourCount; ++colour) {
            const Rgb rgb = palette_colour(chart.drawing, colour);
            pixel[colour] = static_cast<std::uint32_t>(std::lround(rgb.red * 255)) << 16 |
                            static_cast<std::uint32_t>(std::lround(rgb.green * 255)) << 8 |
                            static_cast<std::uint32_t>(std::lround(rgb.blue * 255));
        }
        cairo_surface_flush(dots);
        unsigned char* data = cairo_image_surface_get_data(dots);
        const int stride = cairo_image_surface_get_stride(dots);
        for (int y = 0; y < dots_down; ++y) {
            auto* line =
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
            std::fill(line, line + dots_across, 0xFFFFFFu);
        }
        for (std::int32_t t = 0; t < rows; ++t) {
            const std::int32_t y = chart.last_row - t;
            auto* line = reinterpret_cast<std::uint32_t*>(
                data + static_cast<std::size_t>(t / step) * stride);
            for (std::int32_t i = 0; i < columns; ++i) {
                const int colour = chart.colour_at(chart.first_column + i, y);
                if (colour >= 0) {
                    line[i / step] = pixel[colour];
                }
            }
        }
        cairo_surface_mark_dirty(dots);
        cairo_save(cr);
        cairo_rectangle(cr, placed.left, placed.top, placed.scale * columns, placed.scale * rows);
        cairo_clip(cr);
        cairo_translate(cr, placed.left, placed.top);
        cairo_scale(cr, placed.scale * step, placed.scale * step);
        cairo_set_source_surface(cr, dots, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(dots);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.8);
    cairo_rectangle(cr, placed.left, placed.top, placed.scale * columns, placed.scale * rows);
    cairo_stroke(cr);
    return placed;
}

std::array<std::string, kColourCount> thread_labels(const Drawing& drawing,
                                                    const threads::Table* table, bool names_only) {
    std::array<std::string, kColourCount> labels;
    if (names_only)
        return labels;
    const threads::Table& named_from = table != nullptr ? *table : threads::dmc();
    for (int colour = 0; colour < kColourCount; ++colour) {
        if (const threads::Thread* thread =
                threads::named_thread(named_from, printable(drawing.names[colour]))) {
            labels[colour] = threads::label(named_from, *thread);
        } else if (!named_from.threads.empty()) {
            const colour::Lab lab =
                colour::lab_from_rgb8(colour::rgb8_from_palette_entry(drawing.palette[colour]));
            labels[colour] =
                "\u2248 " + threads::label(named_from, threads::nearest(named_from, lab));
        }
    }
    return labels;
}

std::string finished_size(const Chart& chart) {
    const double columns = chart.printed_columns(), rows = chart.printed_rows();
    const double fabric = std::max(chart.fabric, 1);
    char text[96];
    std::snprintf(text, sizeof text, "%.1f \u00d7 %.1f cm (%.1f \u00d7 %.1f in) on %d-count",
                  columns / fabric * 2.54, rows / fabric * 2.54, columns / fabric, rows / fabric,
                  chart.fabric);
    return text;
}

void set_font(cairo_t* cr, double size, bool bold, bool monospace) {
    cairo_select_font_face(cr, monospace ? kMonospaceFont : kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

std::string printable(const std::string& text) {
    // Names typed on an old code page are read as Latin-1 and control
    // characters become "?": text that is not UTF-8 would stop cairo drawing
    // anything at all.
    std::string out = as_utf8(text);
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            ch = '?';
    }
    return out;
}

double text_width(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, printable(text).c_str(), &extents);
    return extents.x_advance;
}

void show_text(cairo_t* cr, const std::string& text, double x, double baseline, Align align) {
    if (text.empty()) {
        return;
    }
    if (align != Align::left) {
        const double width = text_width(cr, text);
        x -= align == Align::centre ? width / 2 : width;
    }
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, printable(text).c_str());
}

std::string chart_title(Kind kind) {
    switch (kind) {
        case Kind::symbol:
            return "Symbol chart";
        case Kind::colour:
            return "Symbol chart in colour";
        case Kind::block:
            return "Block chart";
        case Kind::header:
            return "Header chart";
        case Kind::listing:
            return "Row/column listing";
    }
    return "";
}

}  // namespace morva::chart::detail
