// What a chart of another chart program holds beyond full crosses: part
// stitches, back and straight stitches, french knots and beads, drawn over
// the squares and counted for the key.
#include <algorithm>
#include <cmath>

#include "common/chart/draw.h"

namespace morva::chart::detail {

namespace {

// Where the squares of an area are: the area's top row counted from the
// chart's top edge, as the chart's stitches count their rows.
struct Frame {
    // The area's left and top corner and a square's side are in cairo's units; the other four
    // count squares. They are doubles so that half squares can be placed and compared without
    // casts.
    double left, top, square;
    double first_column, first_row;  // of the area, in squares from the chart's left and top
    double columns, rows;

    // With left 20, square 4 and first_column 10, column 12.5 lies at 20 + 2.5 * 4 = 30. Fractions
    // matter here, since back stitches may end in the middle of a square.
    double x(double squares) const { return left + (squares - first_column) * square; }
    double y(double squares) const { return top + (squares - first_row) * square; }
    // The far edges are excluded: an area of 10 columns from column 10 holds 10 to 19, and column
    // 20 falls to the area that starts there, so neighbouring areas don't both draw a stitch.
    bool holds_square(std::int32_t column, std::int32_t row) const {
        return column >= first_column && column < first_column + columns && row >= first_row &&
               row < first_row + rows;
    }
};

Frame frame_of(const Chart& chart, const Style& style, const Area& area) {
    // Area rows count down from last_row, while the drawing's rows count up from its bottom. With
    // 100 rows, last_row 79 and an area starting at 10, the top is drawing row 69, which is row 99
    // - 69 = 30 from the top edge.
    const std::int32_t top_row = chart.drawing.rows - 1 - (chart.last_row - area.rows.start);
    return Frame{area.left,
                 area.top,
                 style.square,
                 static_cast<double>(area.columns.start),
                 static_cast<double>(top_row),
                 static_cast<double>(area.columns.count),
                 static_cast<double>(area.rows.count)};
}

// The range is checked before the lookup, so a thread number outside the palette counts as hidden.
// The drawing loops rely on this: they index the symbols, styles and palette by thread without a
// further check.
bool shown(const Chart& chart, std::int32_t thread) {
    return thread >= 0 && thread < chart.drawing.colour_count() && chart.drawing.shown[thread];
}

void set_rgb(cairo_t* cr, Rgb colour) {
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

// The corner's offsets in a square: 0 or 1 across and down.
void corner_offsets(model::Corner corner, double& across, double& down) {
    across = corner == model::Corner::top_right || corner == model::Corner::bottom_right ? 1 : 0;
    down = corner == model::Corner::bottom_left || corner == model::Corner::bottom_right ? 1 : 0;
}

// The line style of each thread's back stitches on the symbol chart, as the
// key gives it; -1 for the others.
std::vector<int> line_styles(const Chart& chart) {
    // Sized by the whole palette, not by the key, so that any thread that passes shown() is a
    // valid index even when the key has no row for it.
    std::vector<int> styles(static_cast<std::size_t>(chart.drawing.colour_count()), -1);
    for (const KeyRow& row : chart.key) {
        styles[static_cast<std::size_t>(row.colour)] = row.line_style;
    }
    return styles;
}

}  // namespace

// Strokes the current path in the source colour already set. The style must not be negative: -1
// would turn unsigned in the division and come out as the last pattern, broad. The line width
// stays changed afterwards.
void stroke_line_style(cairo_t* cr, int style, double width) {
    // Solid, dashed, dotted, dash-dot, long dash, dash-dot-dot, short dash,
    // long dash-dot; then the same again, broader.
    static const std::vector<std::vector<double>> kDashes = {
        {},         {3, 1.5},        {0, 2}, {4, 1.5, 0, 1.5}, {6, 2}, {4, 1.5, 0, 1.5, 0, 1.5},
        {1.5, 1.5}, {7, 1.5, 0, 1.5}};
    const std::size_t count = kDashes.size();
    // Style 9 gives 9 / 8 = 1, which is odd, so it is pattern 1 (dashed) at 1.7 times the width;
    // style 16 is solid at the plain width again.
    const double line = width * ((style / count) % 2 == 1 ? 1.7 : 1.0);
    std::vector<double> dashes = kDashes[static_cast<std::size_t>(style) % count];
    // The patterns are in line widths, so a broader line keeps its proportions. The round caps add
    // half a width to both ends of a dash: {3, 1.5} shows as 4 on and 0.5 off, and a length of 0
    // shows as a round dot.
    for (double& dash : dashes) dash *= line;
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    // Dashes and caps belong to the cairo state and would otherwise carry over into the next
    // strokes, such as a knot's ring.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void draw_part_stitches(cairo_t* cr, const Chart& chart, const Style& style, const Area& area) {
    const model::Chart* stitches = chart.drawing.stitches;
    if (stitches == nullptr || stitches->part_stitches.empty() || chart.kind == Kind::header) {
        return;
    }
    const Frame frame = frame_of(chart, style, area);
    const double s = frame.square;
    const bool fill = chart.kind == Kind::colour || chart.kind == Kind::block;
    const bool symbols = kind_has_symbols(chart.kind);
    cairo_save(cr);
    cairo_rectangle(cr, frame.left, frame.top, frame.columns * s, frame.rows * s);
    // The clip cuts off what reaches past the area, such as the corners of a half stitch's band at
    // the edge squares. The restore at the end lifts it.
    cairo_clip(cr);
    for (const model::PartStitch& part : stitches->part_stitches) {
        if (!shown(chart, part.thread) || !frame.holds_square(part.x, part.y)) {
            continue;
        }
        const double x = frame.x(part.x), y = frame.y(part.y);
        const bool half = part.kind == model::PartKind::half_slash ||
                          part.kind == model::PartKind::half_backslash;
        const Rgb rgb = palette_colour(chart.drawing, part.thread);
        double across = 0, down = 0;
        corner_offsets(part.corner, across, down);
        if (half) {
            // Along its diagonal: a band in its colour, or a thin grey line
            // under the symbol.
            const bool slash = part.kind == model::PartKind::half_slash;
            // y grows downwards, so a slash runs from the bottom left (y + s) to the top right
            // (y).
            cairo_move_to(cr, x, slash ? y + s : y);
            cairo_line_to(cr, x + s, slash ? y : y + s);
            if (fill) {
                set_rgb(cr, rgb);
                cairo_set_line_width(cr, s * 0.35);
            } else {
                cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
                cairo_set_line_width(cr, s * 0.06);
            }
            cairo_stroke(cr);
        } else if (fill && part.kind == model::PartKind::three_quarter) {
            // The triangle whose right angle is at its corner.
            const double cx = x + across * s, cy = y + down * s;
            // For the top right corner (across 1, down 0) the points are top right, top left and
            // bottom right, which covers the half of the square next to that corner.
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, x + (1 - across) * s, cy);
            cairo_line_to(cr, cx, y + (1 - down) * s);
            cairo_close_path(cr);
            set_rgb(cr, rgb);
            cairo_fill(cr);
        } else if (fill) {
            set_rgb(cr, rgb);
            // The remaining kinds fill the quarter of the square at their corner. With s = 10 and
            // the bottom right corner this is a 5 by 5 patch, 5 across and 5 down.
            cairo_rectangle(cr, x + across * s / 2, y + down * s / 2, s / 2, s / 2);
            cairo_fill(cr);
        }
        if (symbols) {
            // Smaller, in the corner the stitch covers (a half's in the middle).
            const double size = half ? s * 0.55 : s * 0.5;
            // With s = 10 a half's symbol is 5.5 wide and starts 2.25 in; any other starts at 0 or
            // 5, over its own quarter.
            const double box_x = half ? x + (s - size) / 2 : x + across * s / 2;
            const double box_y = half ? y + (s - size) / 2 : y + down * s / 2;
            // White ink is for dark threads on the colour chart only; elsewhere the symbol is
            // black.
            const double ink = chart.kind == Kind::colour && dark(rgb) ? 1 : 0;
            cairo_set_source_rgb(cr, ink, ink, ink);
            draw_symbol(cr, chart, chart.symbol[static_cast<std::size_t>(part.thread)], box_x,
                        box_y, size);
        }
    }
    cairo_restore(cr);
}

void draw_back_stitches_and_objects(cairo_t* cr, const Chart& chart, const Style& style,
                                    const Area& area) {
    const model::Chart* stitches = chart.drawing.stitches;
    if (stitches == nullptr || chart.kind == Kind::header ||
        (stitches->back_stitches.empty() && stitches->objects.empty())) {
        return;
    }
    const Frame frame = frame_of(chart, style, area);
    const double s = frame.square;
    const bool coloured = chart.kind != Kind::symbol;
    const std::vector<int> styles = line_styles(chart);
    cairo_save(cr);
    cairo_rectangle(cr, frame.left, frame.top, frame.columns * s, frame.rows * s);
    cairo_clip(cr);
    // The area's far edges in squares from the chart's left and top, the units of the stitches'
    // coordinates.
    const double right = frame.first_column + frame.columns;
    const double bottom = frame.first_row + frame.rows;
    const double width = std::max(style.bold * 1.2, s * 0.12);
    for (const model::BackStitch& line : stitches->back_stitches) {
        // Back stitches are stored in half squares: 3 becomes 1.5, the middle of the second
        // square. Dividing by 2.0 keeps the half that integer division would drop.
        const double x1 = line.x1 / 2.0, y1 = line.y1 / 2.0;
        const double x2 = line.x2 / 2.0, y2 = line.y2 / 2.0;
        // This compares the line's bounding box only; a slanting line that passes the area by is
        // left to the clip. A line exactly on an edge is kept by the areas on both sides, each
        // showing its half of the width.
        if (!shown(chart, line.thread) || std::max(x1, x2) < frame.first_column ||
            std::min(x1, x2) > right || std::max(y1, y2) < frame.first_row ||
            std::min(y1, y2) > bottom) {
            continue;
        }
        cairo_move_to(cr, frame.x(x1), frame.y(y1));
        cairo_line_to(cr, frame.x(x2), frame.y(y2));
        const int line_style = styles[static_cast<std::size_t>(line.thread)];
        // On the symbol chart a thread without a line style in the key is drawn in its colour
        // instead, which also keeps -1 away from stroke_line_style.
        if (coloured || line_style < 0) {
            set_rgb(cr, palette_colour(chart.drawing, line.thread));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_width(cr, width * 1.3);
            cairo_stroke(cr);
        } else {
            cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
            stroke_line_style(cr, line_style, width);
        }
    }
    // Objects come after the lines so that knots and beads lie on top of them. Their positions are
    // already in squares and are not halved.
    for (const model::Object& object : stitches->objects) {
        if (!shown(chart, object.thread) || object.x < frame.first_column || object.x > right ||
            object.y < frame.first_row || object.y > bottom ||
            object.kind == model::ObjectKind::other) {
            continue;
        }
        const Rgb rgb = palette_colour(chart.drawing, object.thread);
        const double x = frame.x(object.x), y = frame.y(object.y);
        cairo_new_sub_path(cr);
        if (object.kind == model::ObjectKind::knot) {
            // A french knot: a dot, ringed so that it shows on any colour.
            cairo_arc(cr, x, y, s * 0.2, 0, 2 * M_PI);
            if (coloured)
                set_rgb(cr, rgb);
            else
                cairo_set_source_rgb(cr, 0, 0, 0);
            // The path is kept so that the ring follows the same circle.
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, coloured && dark(rgb) ? 1 : 0, coloured && dark(rgb) ? 1 : 0,
                                 coloured && dark(rgb) ? 1 : 0);
            cairo_set_line_width(cr, s * 0.04);
            cairo_stroke(cr);
        } else {
            // A bead: a circle.
            cairo_arc(cr, x, y, s * 0.3, 0, 2 * M_PI);
            if (coloured)
                set_rgb(cr, rgb);
            else
                cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, s * 0.09);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace morva::chart::detail
