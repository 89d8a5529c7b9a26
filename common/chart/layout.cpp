/*
 * Works out, before anything is drawn, how a chart fills its PDF pages or its picture. lay_out
 * picks the paper and plans by kind: listings are wrapped into lines and split over pages, a
 * header chart takes one page, and other kinds become a single page or a cover with tiles.
 * lay_out_picture instead sizes one image that holds everything. Both depend on info_lines, whose
 * number of lines sets the room kept above the body, and on the Style builders, whose gutters
 * surround the squares.
 */
#include "common/chart/layout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "common/chart/listing.h"

namespace morva::chart::detail {

namespace {

constexpr int kPictureListingWidth = 100;  // characters of a listing line in a picture

PageSize paper_size(Paper paper) {
    return paper == Paper::letter ? PageSize{8.5 * 72, 11 * 72}
                                  : PageSize{210 * kPointsPerMm, 297 * kPointsPerMm};
}

// Taken from the whole sheet, not the printed range, because the numbers beside the squares are
// sheet numbers: a print of rows 990 to 999 still needs three digits.
std::int32_t widest_number(const Drawing& drawing) {
    return std::max(drawing.columns, drawing.rows);
}

// The listing as lines of at most `width` characters; a longer line goes on
// in the next, indented under its first column number.
std::vector<std::string> listing_lines(const Chart& chart, std::size_t width) {
    // The pages' date, as the rest of the pages give it; a printer's listing
    // keeps the date as the listing's text has it.
    Drawing drawing = chart.drawing;
    drawing.date = chart.drawing.page_date();
    const std::string text = listing_text(drawing, chart.first_row, chart.last_row);
    std::vector<std::string> lines;
    const std::string indent(12, ' ');
    std::size_t start = 0;
    // With <=, text that ends in a newline yields one last empty line; the loop after this one
    // drops it.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // Form feeds go because the layout makes its own page breaks from the line count.
        line.erase(std::remove(line.begin(), line.end(), '\f'), line.end());
        // Breaks at the last space that keeps the piece within `width`. A space inside the indent
        // is no use, as the remainder would never get shorter, so the line is then cut at `width`
        // itself. This ends only if `width` is more than the indent's 12. With width 100, a
        // 150-character line whose last usable space is at 96 gives a piece of 96 and a remainder
        // of 12 + 54 = 66.
        while (line.size() > width) {
            std::size_t cut = line.rfind(' ', width);
            if (cut == std::string::npos || cut <= indent.size()) {
                cut = width;
            }
            lines.push_back(line.substr(0, cut));
            line = indent + line.substr(cut);
        }
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// Tries everything on one page first, and only if the squares don't fit beside the key and the
// drawing's lines splits them into tiles behind a cover. chart.key must be filled before, since
// the key's height decides both cases.
void plan_tiles(const Chart& chart, const Options& options, Layout& layout) {
    layout.style = page_style(options.square_mm, widest_number(chart.drawing));
    const Style& style = layout.style;
    const PageSize& size = layout.size;
    layout.key_height = key_height(chart, kKeyLine);
    const std::int32_t columns = chart.printed_columns(), rows = chart.printed_rows();
    layout.grid_left = kMargin + style.gutter_x;
    const double width = size.width - 2 * layout.grid_left;
    // The small addition keeps a square that fits exactly from being lost when the division comes
    // out as 49.9999999999 instead of 50.
    const auto across = static_cast<std::int32_t>(std::floor(width / style.square + 1e-9));
    // One page: the lines about the drawing, the squares, the key.
    const double single_top = kBodyTop + info_height(chart) + style.gutter_y;
    const double single_height =
        size.height - kMargin - single_top - style.gutter_y - kKeyGap - layout.key_height;
    if (columns <= across && rows * style.square <= single_height + 1e-9) {
        layout.single = true;
        layout.count = 1;
        layout.grid_top = single_top;
        layout.across = {{chart.first_column, columns}};
        layout.down = {{0, rows}};
        return;
    }
    layout.grid_top = kBodyTop + style.gutter_y;
    const double height = size.height - kMargin - style.gutter_y - layout.grid_top;
    const auto down = static_cast<std::int32_t>(std::floor(height / style.square + 1e-9));
    layout.across = plan_spans(columns, across, options.overlap);
    // plan_spans is given only a length, so its column spans are moved to sheet columns here. Row
    // spans stay as they are, because an Area counts rows from the top of the range.
    for (Span& span : layout.across) {
        span.start += chart.first_column;
    }
    layout.down = plan_spans(rows, down, options.overlap);
    // The key stays on the cover while the picture keeps a third of the room.
    const double room = size.height - kMargin - cover_picture_top(chart);
    layout.key_on_cover = room - kKeyGap - layout.key_height >= room / 3;
    // The cover, a page for each tile, and a page for the key if the cover has no room: 2 tiles
    // across and 3 down make 7 or 8 pages.
    layout.count = 1 + static_cast<int>(layout.across.size() * layout.down.size()) +
                   (layout.key_on_cover ? 0 : 1);
}

void plan_listing(const Chart& chart, Layout& layout) {
    const PageSize& size = layout.size;
    // Text can only be measured through a cairo context, so a one-pixel surface serves; in the
    // monospaced font one digit's advance holds for the whole line.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    set_font(cr, kListingSize, false, true);
    const double advance = text_width(cr, "0");
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    const auto width =
        static_cast<std::size_t>((size.width - 2 * kMargin) / std::max(advance, 1.0));
    layout.lines = listing_lines(chart, std::max<std::size_t>(width, 20));
    const double body = size.height - 2 * kMargin - kBand;
    layout.lines_per_page = std::max(1, static_cast<int>(body / kListingLine));
    layout.first_page_lines =
        std::max(1, static_cast<int>((body - info_height(chart) - kInfoLine) / kListingLine));
    // Signed arithmetic, so a listing shorter than the first page gives 0 rather than a huge
    // unsigned number.
    const auto rest = std::max<std::ptrdiff_t>(
        0, static_cast<std::ptrdiff_t>(layout.lines.size()) - layout.first_page_lines);
    // Rounds up. With 50 lines on the first page, 60 on later ones and 171 in all, 121 remain and
    // (121 + 59) / 60 = 3 pages follow the first.
    layout.count = 1 + static_cast<int>((rest + layout.lines_per_page - 1) / layout.lines_per_page);
}

// Rows shared by overlapping tiles count once for each tile they are in: spans of 40 and 30 rows
// with 3 tiles across give 210.
std::int64_t total_of(const Chart& chart, const Layout& layout) {
    if (chart.kind == Kind::listing) {
        return static_cast<std::int64_t>(layout.lines.size());
    }
    if (chart.kind == Kind::header) {
        return chart.printed_rows();
    }
    std::int64_t rows = 0;
    for (const Span& span : layout.down) {
        rows += span.count;
    }
    return rows * static_cast<std::int64_t>(layout.across.size());
}

double digits_width(double size, std::int32_t widest_number) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    set_font(cr, size);
    // Room for at least two digits, even on a sheet of fewer than 10 rows and columns.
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
    // A gutter holds the mark, the number and three gaps, here 4.5 + 5 + 6 = 15.5 points. Sideways
    // the number's width counts instead of its height. Both sums read the fields set above, so
    // they come last.
    style.gutter_y = 3 * style.gap + style.arrow + style.number_size;
    style.gutter_x = 3 * style.gap + style.arrow + digits_width(style.number_size, widest_number);
    return style;
}

Style picture_style(int pixels, std::int32_t widest_number) {
    Style style;
    style.square = pixels;
    // The limits keep numbers legible beside tiny squares and modest beside large ones: 10 pixels
    // would give 7.5 and gets 9, 20 would give 15 and gets 14.
    style.number_size = std::clamp(pixels * 0.75, 9.0, 14.0);
    style.arrow = std::clamp(pixels * 0.6, 5.0, 12.0);
    style.gap = 2;
    style.thin = 1;
    style.bold = 2;
    style.gutter_y = 3 * style.gap + style.arrow + style.number_size * 1.2;
    style.gutter_x = 3 * style.gap + style.arrow + digits_width(style.number_size, widest_number);
    return style;
}

std::vector<std::string> info_lines(const Chart& chart) {
    const Drawing& d = chart.drawing;
    // Numbers may run from right to left, so the first printed column can have the higher one: of
    // 100 columns, the leftmost ten are 100 down to 91, and min and max print "91 to 100".
    const std::int32_t a = chart.column_number(chart.first_column);
    const std::int32_t b = chart.column_number(chart.last_column);
    std::vector<std::string> lines = {
        "Drawing: " + d.name,
        "Size: " + std::to_string(chart.printed_columns()) + " x " +
            std::to_string(chart.printed_rows()) + " squares (columns x rows)",
    };
    if (chart.kind != Kind::listing) {
        lines.push_back("Finished size: " + finished_size(chart));
    }
    lines.push_back("Rows printed: " + std::to_string(chart.first_row + 1) + " to " +
                    std::to_string(chart.last_row + 1) + ", columns " +
                    std::to_string(std::min(a, b)) + " to " + std::to_string(std::max(a, b)) +
                    " of the sheet's " + std::to_string(d.columns) + " x " +
                    std::to_string(d.rows));
    lines.push_back("Created on " + d.page_date() + " at " + d.time);
    return lines;
}

double info_height(const Chart& chart) {
    return kInfoLine * 2.4 + static_cast<double>(info_lines(chart).size()) * kInfoLine;
}

double cover_picture_top(const Chart& chart) {
    return kBodyTop + info_height(chart) + kInfoLine * 1.5;
}

Layout lay_out(const Chart& chart, const Options& options) {
    Layout layout;
    layout.size = paper_size(options.paper);
    if (chart.kind == Kind::listing) {
        plan_listing(chart, layout);
    } else if (chart.kind == Kind::header) {
        layout.count = 1;
    } else {
        plan_tiles(chart, options, layout);
    }
    // Must follow the planning, whose lines or spans it adds up.
    layout.total = total_of(chart, layout);
    return layout;
}

PictureLayout lay_out_picture(const Chart& chart, const Options& options) {
    PictureLayout layout;
    const double pad = PictureLayout::kPad;
    const double line = PictureLayout::kLine;
    const double title = line * 2.4 + static_cast<double>(info_lines(chart).size()) * line;
    if (chart.kind == Kind::listing) {
        layout.lines = listing_lines(chart, kPictureListingWidth);
        layout.width = 2 * pad + kPictureListingWidth * 8.0;
        layout.height = 2 * pad + title + line + layout.lines.size() * 15.0;
    } else if (chart.kind == Kind::header) {
        // A quarter of the usual square, but never 0: a setting of 3 would divide to 0 and gets 1.
        layout.pixels = std::max(1, options.png_square_pixels / 4);
        layout.width = 2 * pad + std::max(chart.printed_columns() * layout.pixels, 400.0);
        layout.height = 2 * pad + title + chart.printed_rows() * layout.pixels;
    } else {
        const Style& style = layout.style =
            picture_style(options.png_square_pixels, widest_number(chart.drawing));
        layout.width = 2 * (pad + style.gutter_x) + chart.printed_columns() * style.square;
        // The key may be wider than a narrow chart, so the widest need wins. key_width and
        // key_height must be given the same line height, or the room kept would not match.
        layout.width =
            std::max({layout.width, 2 * pad + 420, 2 * pad + key_width(chart, 2 * line)});
        layout.height = 2 * pad + title + 2 * style.gutter_y + chart.printed_rows() * style.square +
                        line + key_height(chart, 2 * line);
    }
    return layout;
}

}  // namespace morva::chart::detail
