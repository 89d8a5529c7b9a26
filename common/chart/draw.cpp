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

// Glyphs of one ink and size, shown in one go in the order of reading (so
// that the page's text needs few moves between them); each glyph stands for its
// symbol's character, so that a reader of the PDF finds one character on
// every square that shows a symbol.
struct GlyphRun {
    std::vector<cairo_glyph_t> glyphs;
    std::string text;
    std::vector<cairo_text_cluster_t> clusters;

    void add(const SymbolGlyph& glyph, double centre_x, double centre_y, double square) {
        if (glyph.text.empty()) {
            return;
        }
        glyphs.push_back({glyph.index, centre_x + glyph.dx * square, centre_y + glyph.dy * square});
        text += glyph.text;
        clusters.push_back({static_cast<int>(glyph.text.size()), 1});
    }

    void show(cairo_t* cr) const {
        if (glyphs.empty()) {
            return;
        }
        cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs.data(),
                               static_cast<int>(glyphs.size()), clusters.data(),
                               static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
    }
};

// The ink of a symbol over `colour`: black, or on the colour chart the one of
// black and white that shows better over the colour.
bool white_ink(const Chart& chart, int colour) {
    return chart.kind == Kind::colour && dark(palette_colour(chart.drawing, colour));
}

// The glyph of symbol `symbol`, or null when the face has none for it.
const SymbolGlyph* glyph_of(const Chart& chart, int symbol) {
    if (chart.symbols == nullptr || symbol < 0 ||
        static_cast<std::size_t>(symbol) >= chart.symbols->glyphs.size()) {
        return nullptr;
    }
    return &chart.symbols->glyphs[symbol];
}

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
    const int colours = chart.drawing.colour_count();
    std::vector<std::vector<Rectangle>> fills(static_cast<std::size_t>(colours));
    // The symbols, a run for each ink and font size (most symbols share one).
    struct Run {
        bool white;
        double size;
        GlyphRun glyphs;
    };
    std::vector<Run> runs;
    auto run_of = [&runs](bool white, double size) -> GlyphRun& {
        for (Run& run : runs) {
            if (run.white == white && run.size == size) {
                return run.glyphs;
            }
        }
        runs.push_back({white, size, {}});
        return runs.back().glyphs;
    };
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
            if (const SymbolGlyph* glyph = glyph_of(chart, chart.symbol[colour])) {
                run_of(white_ink(chart, colour), glyph->size)
                    .add(*glyph, area.left + (i + 0.5) * s, top + 0.5 * s, s);
            }
        }
        end_run(area.columns.count);
    }
    for (int colour = 0; colour < colours; ++colour) {
        if (!fills[colour].empty()) {
            set_rgb(cr, palette_colour(chart.drawing, colour));
            fill_rectangles(cr, fills[colour]);
        }
    }
    if (symbols && chart.symbols != nullptr) {
        cairo_set_font_face(cr, chart.symbols->face.get());
        for (const Run& run : runs) {
            cairo_set_font_size(cr, run.size * s);
            cairo_set_source_rgb(cr, run.white, run.white, run.white);
            run.glyphs.show(cr);
        }
    }
    if (chart.progress != nullptr && t == area.rows.count && t > 0) {
        ++chart.progress->done;  // the last row
    }
    return t;
}

// The bands of squares that the neighbouring tiles repeat.
void draw_shading(cairo_t* cr, const Style& style, const Area& area) {
    // All four bands go into one path with one fill. Where a column band crosses a row band, the
    // corner is therefore darkened once, not twice; separate fills would show darker corners. A
    // band of 0 squares has no area and adds nothing.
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
        // The sheet row just under the line. Rows 0 to `below` lie beneath it, hence the + 1: the
        // line over row 99 has 100 rows under it and is bold.
        const std::int32_t below = chart.last_row - (area.rows.start + t);
        return (below + 1) % kBoldEvery == 0;
    };
    // Thin lines are stroked first so that the bold ones lie unbroken over them at the crossings.
    // Both loops run to count inclusive, as n squares have n + 1 lines.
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
            // The border is bold even where the tile's edge does not fall on a tenth line.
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
    // Measured in squares from the area's left edge, and may end in a half. With 75 printed
    // columns from column 0 and an area starting at 30, it is 37.5 - 30 = 7.5, the middle of the
    // eighth square.
    const double centre_column =
        chart.first_column + chart.printed_columns() / 2.0 - area.columns.start;
    // Both ends count, so a centre that falls exactly on the edge between two tiles is marked on
    // both.
    if (centre_column >= 0 && centre_column <= area.columns.count) {
        const double x = area.left + centre_column * s;
        mark(cr, x, area.top - gap, 0, 1, style.arrow);
        mark(cr, x, bottom + gap, 0, -1, style.arrow);
    }
    // area.rows.start already counts from the top printed row, so no first row is added as it is
    // for the columns.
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
        // Numbers name squares, not lines, so they are centred half a square in from the line at
        // which the square starts.
        const std::int32_t number = chart.column_number(area.columns.start + i);
        if (number % kBoldEvery == 0) {
            const double x = area.left + (i + 0.5) * s;
            const std::string text = std::to_string(number);
            // The baseline is lifted by the descent above the chart and lowered by the ascent
            // below it, so that the text keeps the distance `away` on both sides.
            show_text(cr, text, x, area.top - away - font.descent, Align::centre);
            show_text(cr, text, x, bottom + away + font.ascent, Align::centre);
        }
    }
    for (std::int32_t t = 0; t < area.rows.count; ++t) {
        const std::int32_t number = chart.row_number(chart.last_row - (area.rows.start + t));
        if (number % kBoldEvery == 0) {
            // Centres the height of the font on the row. With ascent 6 and descent 2 the baseline
            // lies 2 below the middle, and the text reaches 4 above and 4 below it.
            const double baseline = area.top + (t + 0.5) * s + (font.ascent - font.descent) / 2;
            const std::string text = std::to_string(number);
            show_text(cr, text, area.left - away, baseline, Align::right);
            show_text(cr, text, right + away, baseline, Align::left);
        }
    }
}

}  // namespace

Rgb palette_colour(const Drawing& drawing, int colour) {
    if (!drawing.rgb.empty()) {
        const colour::Rgb8 rgb = drawing.rgb[static_cast<std::size_t>(colour)];
        return Rgb{rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0};
    }
    const std::int32_t entry = drawing.palette[colour];
    return Rgb{(entry & 0x3F) / 63.0, ((entry >> 8) & 0x3F) / 63.0, ((entry >> 16) & 0x3F) / 63.0};
}

// Weighs the channels by how bright they look. Pure red gives 0.30 and is dark, pure green gives
// 0.59 and is not; exactly 0.5 counts as light.
bool dark(Rgb colour) {
    return 0.30 * colour.red + 0.59 * colour.green + 0.11 * colour.blue < 0.5;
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
        draw_part_stitches(cr, chart, style, drawn);
        draw_shading(cr, style, drawn);
        draw_grid(cr, chart, style, drawn);
        draw_back_stitches_and_objects(cr, chart, style, drawn);
        draw_centre_marks(cr, chart, style, drawn);
        draw_numbers(cr, chart, style, drawn);
    }
    return whole;
}

void draw_symbol(cairo_t* cr, const Chart& chart, int symbol, double x, double y, double size) {
    const SymbolGlyph* glyph = glyph_of(chart, symbol);
    if (glyph == nullptr) {
        return;
    }
    cairo_set_font_face(cr, chart.symbols->face.get());
    cairo_set_font_size(cr, glyph->size * size);
    GlyphRun run;
    run.add(*glyph, x + size / 2, y + size / 2, size);
    run.show(cr);
}

namespace {

// The key's columns: each one's heading, its cells and where it stands.
struct KeyColumn {
    const char* heading;
    bool numbers = false;  // right-aligned
    double left = 0, width = 0;
    bool line_sample = false;  // a sample of the row's back-stitch line before the number
};

// The length of the line sample in the key, in rows' heights.
constexpr double kLineSample = 1.6;

struct KeyTable {
    std::vector<KeyColumn> columns;
    std::vector<std::vector<std::string>> cells;  // one per row, one per column but the first
    bool nearest = false;                         // some row shows a nearest thread
    double width() const {
        return columns.empty() ? 0 : columns.back().left + columns.back().width;
    }
};

constexpr double kKeyText = 0.45;  // the text's size as a share of a row's height
constexpr double kSwatch = 0.75;   // the swatch's side

KeyTable key_table(cairo_t* cr, const Chart& chart, double line) {
    KeyTable table;
    bool threads = false;
    bool colour_names = chart.drawing.stitches == nullptr;
    bool parts = false, backs = false, knots = false, beads = false;
    for (const KeyRow& row : chart.key) {
        threads = threads || !row.number.empty();
        table.nearest = table.nearest || row.nearest;
        colour_names = colour_names || !row.colour_name.empty();
        parts = parts || row.part_stitches > 0;
        backs = backs || row.back_mm > 0;
        knots = knots || row.knots > 0;
        beads = beads || row.beads > 0;
    }
    table.columns.push_back({"Symbol"});
    if (colour_names)
        table.columns.push_back({"Colour"});
    if (threads) {
        table.columns.push_back({"Brand"});
        table.columns.push_back({"Number"});
        table.columns.push_back({table.nearest ? "Name (\u2248 nearest)" : "Name"});
    }
    table.columns.push_back({"Strands", true});
    table.columns.push_back({"Stitches", true});
    if (parts)
        table.columns.push_back({"Part stitches", true});
    if (backs)
        table.columns.push_back({"Back stitch cm", true, 0, 0, true});
    if (knots)
        table.columns.push_back({"Knots", true});
    if (beads)
        table.columns.push_back({"Beads", true});
    table.columns.push_back({"Skeins", true});
    for (const KeyRow& row : chart.key) {
        std::vector<std::string> cells;
        if (colour_names)
            cells.push_back(row.colour_name);
        if (threads) {
            cells.push_back(row.brand);
            cells.push_back(row.number);
            cells.push_back(row.nearest ? "\u2248 " + row.name : row.name);
        }
        cells.push_back(std::to_string(row.strands));
        cells.push_back(std::to_string(row.stitches));
        if (parts)
            cells.push_back(row.part_stitches > 0 ? std::to_string(row.part_stitches) : "");
        if (backs) {
            char length[32];
            std::snprintf(length, sizeof length, "%.1f", row.back_mm / 10);
            cells.push_back(row.back_mm > 0 ? length : "");
        }
        if (knots)
            cells.push_back(row.knots > 0 ? std::to_string(row.knots) : "");
        if (beads)
            cells.push_back(row.beads > 0 ? std::to_string(row.beads) : "");
        cells.push_back(
            std::to_string(chart.drawing.stitches == nullptr
                               ? skeins_for(row.stitches, chart.fabric)
                               : skeins_for(static_cast<double>(row.stitches) + row.part_crosses,
                                            row.back_mm, chart.fabric)));
        table.cells.push_back(std::move(cells));
    }
    const double pad = line * 0.3;
    double left = 0;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        KeyColumn& column = table.columns[c];
        set_font(cr, line * kKeyText, true);
        double width = text_width(cr, column.heading);
        set_font(cr, line * kKeyText);
        if (c == 0) {
            width = std::max(width, line * kSwatch);
        } else {
            for (const auto& cells : table.cells) {
                width = std::max(width, text_width(cr, cells[c - 1]));
            }
            if (column.line_sample) {
                width += line * (kLineSample + 0.3);
            }
        }
        column.left = left;
        column.width = width + 2 * pad;
        left += column.width;
    }
    return table;
}

// The key's table measured on a scratch surface.
KeyTable measured_key(const Chart& chart, double line) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    KeyTable table = key_table(cr, chart, line);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return table;
}

}  // namespace

double key_width(const Chart& chart, double line) {
    return measured_key(chart, line).width();
}

double key_height(const Chart& chart, double line) {
    return (static_cast<double>(chart.key.size()) + 1) * line;
}

double draw_key(cairo_t* cr, const Chart& chart, double left, double top, double line) {
    const KeyTable table = key_table(cr, chart, line);
    const double pad = line * 0.3;
    const double rows = static_cast<double>(chart.key.size()) + 1;
    const double right = left + table.width();
    // The heading's row shaded, then the rules.
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_rectangle(cr, left, top, table.width(), line);
    cairo_fill(cr);
    const double baseline = line * 0.65;
    cairo_set_source_rgb(cr, 0, 0, 0);
    set_font(cr, line * kKeyText, true);
    for (const KeyColumn& column : table.columns) {
        show_text(
            cr, column.heading,
            column.numbers ? left + column.left + column.width - pad : left + column.left + pad,
            top + baseline, column.numbers ? Align::right : Align::left);
    }
    set_font(cr, line * kKeyText);
    const double box = line * kSwatch;
    for (std::size_t r = 0; r < chart.key.size(); ++r) {
        const KeyRow& row = chart.key[r];
        const double y = top + (static_cast<double>(r) + 1) * line;
        const double box_left = left + (table.columns[0].width - box) / 2;
        const double box_top = y + (line - box) / 2;
        set_rgb(cr, row.rgb);
        cairo_rectangle(cr, box_left, box_top, box, box);
        cairo_fill(cr);
        // The symbol as the squares show it, over the swatch in the ink that
        // shows on it (the block chart's squares show none).
        if (chart.kind != Kind::block) {
            const double ink = dark(row.rgb) ? 1 : 0;
            cairo_set_source_rgb(cr, ink, ink, ink);
            draw_symbol(cr, chart, row.symbol, box_left, box_top, box);
            set_font(cr, line * kKeyText);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, std::max(0.5, line / 40));
        cairo_rectangle(cr, box_left, box_top, box, box);
        cairo_stroke(cr);
        for (std::size_t c = 1; c < table.columns.size(); ++c) {
            const KeyColumn& column = table.columns[c];
            if (column.line_sample && row.back_mm > 0) {
                // The line as the chart draws it: the thread's colour, or its
                // dark style on the symbol chart.
                const double x = left + column.left + pad;
                cairo_move_to(cr, x, y + line / 2);
                cairo_line_to(cr, x + line * kLineSample, y + line / 2);
                if (row.line_style >= 0) {
                    cairo_set_source_rgb(cr, 0, 0, 0);
                    stroke_line_style(cr, row.line_style, line / 8);
                } else {
                    set_rgb(cr, row.rgb);
                    cairo_set_line_width(cr, line / 6);
                    cairo_stroke(cr);
                }
                cairo_set_source_rgb(cr, 0, 0, 0);
            }
            show_text(
                cr, table.cells[r][c - 1],
                column.numbers ? left + column.left + column.width - pad : left + column.left + pad,
                y + baseline, column.numbers ? Align::right : Align::left);
        }
    }
    // Rules around every cell.
    const double bottom = top + rows * line;
    for (double r = 0; r <= rows; ++r) {
        cairo_move_to(cr, left, top + r * line);
        cairo_line_to(cr, right, top + r * line);
    }
    for (const KeyColumn& column : table.columns) {
        cairo_move_to(cr, left + column.left, top);
        cairo_line_to(cr, left + column.left, bottom);
    }
    cairo_move_to(cr, right, top);
    cairo_line_to(cr, right, bottom);
    cairo_set_line_width(cr, std::max(0.4, line / 50));
    cairo_stroke(cr);
    return bottom - top;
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
        std::vector<std::uint32_t> pixel(static_cast<std::size_t>(chart.drawing.colour_count()));
        for (int colour = 0; colour < chart.drawing.colour_count(); ++colour) {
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

std::string finished_size(const Chart& chart) {
    const double columns = chart.printed_columns(), rows = chart.printed_rows();
    // The count is squares to the inch: 140 columns on 14-count are 10 in, or 25.4 cm. A count
    // below 1 is taken as 1 here to keep the division defined.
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
    // Goes byte by byte and swaps one byte for another. Bytes of multi-byte UTF-8 characters are
    // 0x80 or more and pass untouched, so the text stays valid.
    for (char& ch : out) {
        // Where char is signed, those bytes would be negative and pass for control characters
        // without the cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            ch = '?';
    }
    return out;
}

// Gives the advance, which counts blanks at the ends too, in the font now selected on `cr`. It
// measures the printable form, the same text that show_text draws.
double text_width(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, printable(text).c_str(), &extents);
    return extents.x_advance;
}

// `x` is the left edge, the middle or the right edge of the text, depending on `align`. For a text
// 30 wide and x = 100, centre starts at 85 and right at 70.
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
    // Reached only by a value that is none of the kinds above. With no default in the switch,
    // compilers can warn when a new kind has no title.
    return "";
}

}  // namespace morva::chart::detail
