// The pages of a chart and where they go: a PDF document, one PNG picture
// per page, or the whole chart as one picture.
#include <cairo-pdf.h>
#include <cairo.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "common/chart/chart.h"
#include "common/chart/draw.h"
#include "common/chart/listing.h"
#include "common/chart/symbol_font.h"
#include "common/chart/symbol_set.h"
#include "common/chart/tiles.h"
#include "common/environment.h"

namespace morva::chart {

using namespace detail;

namespace {

constexpr double kMargin = 10 * kPointsPerMm;  // around every page
constexpr double kBand = 16;                   // the page's top line: name, page number
constexpr double kBandText = 8;
constexpr double kInfoLine = 13;    // the lines about the drawing on a first page
constexpr double kListingSize = 9;  // the listing's monospaced text
constexpr double kListingLine = 11;
constexpr int kMaxPicture = 32767;             // pixels along a side that cairo can draw
constexpr double kMaxPicturePixels = 256e6;    // a picture of 1 GB at the most
constexpr int kPictureListingWidth = 100;      // characters of a listing line in a picture
constexpr double kKeyLine = 6 * kPointsPerMm;  // a colour of the key on a page
constexpr double kKeyGap = 6 * kPointsPerMm;   // between the squares or the picture and the key

struct PageSize {
    double width, height;
};

PageSize paper_size(Paper paper) {
    return paper == Paper::letter ? PageSize{8.5 * 72, 11 * 72}
                                  : PageSize{210 * kPointsPerMm, 297 * kPointsPerMm};
}

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// Bytes from cairo on their way to the sink.
struct Stream {
    const Sink& sink;
    int page = 0;
    bool refused = false;  // the sink failed, or the chart was stopped

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* stream = static_cast<Stream*>(closure);
        if (stream->refused || !stream->sink(stream->page, data, length)) {
            stream->refused = true;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        return CAIRO_STATUS_SUCCESS;
    }
};

std::int32_t widest_number(const Drawing& drawing) {
    return std::max(drawing.columns, drawing.rows);
}

// The lines about the drawing that every chart's first page carries.
std::vector<std::string> info_lines(const Chart& chart) {
    const Drawing& d = chart.drawing;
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
    lines.push_back("Created on " + (d.iso_date.empty() ? d.date : d.iso_date) + " at " + d.time);
    return lines;
}

double info_height(const Chart& chart) {
    return kInfoLine * 2.4 + static_cast<double>(info_lines(chart).size()) * kInfoLine;
}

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

// The listing as lines of at most `width` characters; a longer line goes on
// in the next, indented under its first column number.
std::vector<std::string> listing_lines(const Chart& chart, std::size_t width) {
    // The pages' date, as the rest of the pages give it; a printer's listing
    // keeps the date as the listing's text has it.
    Drawing drawing = chart.drawing;
    if (!drawing.iso_date.empty()) {
        drawing.date = drawing.iso_date;
    }
    const std::string text = listing_text(drawing, chart.first_row, chart.last_row);
    std::vector<std::string> lines;
    const std::string indent(12, ' ');
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        line.erase(std::remove(line.begin(), line.end(), '\f'), line.end());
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

// Every page of a chart, drawn on demand. A chart whose squares fit one page
// with the lines about the drawing and the key is that one page; a larger
// one has a cover (the lines, the design in colour with the page of every
// part on it, and the key), then its tiles, and the key on a page of its own
// when the cover has no room for it.
class Pages {
  public:
    Pages(const Chart& chart, const Options& options)
        : chart_(chart), options_(options), size_(paper_size(options.paper)) {
        if (chart.kind == Kind::listing) {
            plan_listing();
        } else if (chart.kind == Kind::header) {
            count_ = 1;
        } else {
            plan_tiles();
        }
    }

    int count() const { return count_; }
    PageSize size() const { return size_; }

    // What the chart draws in all, as Progress counts it: the rows of every
    // page of squares, the listing's lines, the header chart's rows.
    std::int64_t total() const {
        if (chart_.kind == Kind::listing) {
            return static_cast<std::int64_t>(lines_.size());
        }
        if (chart_.kind == Kind::header) {
            return chart_.printed_rows();
        }
        std::int64_t rows = 0;
        for (const Span& span : down_) {
            rows += span.count;
        }
        return rows * static_cast<std::int64_t>(across_.size());
    }

    // The note a stopped chart ends with, at the foot of page `index`; a page
    // not begun gets its top line first.
    void draw_stop_note(cairo_t* cr, int index, bool begun, const std::string& text) const {
        if (!begun) {
            draw_band(cr, index);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        set_font(cr, kBandText, true);
        show_text(cr, text, kMargin, size_.height - kMargin / 2);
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
                chart_.progress->done = total();
            }
            return true;
        }
        if (single_) {
            return draw_single_page(cr, stop);
        }
        if (index == 0) {
            draw_cover(cr);
            return true;
        }
        if (!key_on_cover_ && index == count_ - 1) {
            draw_key_page(cr);
            return true;
        }
        return draw_tile(cr, index - 1, stop);
    }

  private:
    static constexpr double kBodyTop = kMargin + kBand;

    void plan_tiles() {
        style_ = page_style(options_.square_mm, widest_number(chart_.drawing));
        key_height_ = key_height(chart_, kKeyLine);
        const std::int32_t columns = chart_.printed_columns(), rows = chart_.printed_rows();
        grid_left_ = kMargin + style_.gutter_x;
        const double width = size_.width - 2 * grid_left_;
        const auto across = static_cast<std::int32_t>(std::floor(width / style_.square + 1e-9));
        // One page: the lines about the drawing, the squares, the key.
        const double single_top = kBodyTop + info_height(chart_) + style_.gutter_y;
        const double single_height =
            size_.height - kMargin - single_top - style_.gutter_y - kKeyGap - key_height_;
        if (columns <= across && rows * style_.square <= single_height + 1e-9) {
            single_ = true;
            count_ = 1;
            grid_top_ = single_top;
            across_ = {{chart_.first_column, columns}};
            down_ = {{0, rows}};
            return;
        }
        grid_top_ = kBodyTop + style_.gutter_y;
        const double height = size_.height - kMargin - style_.gutter_y - grid_top_;
        const auto down = static_cast<std::int32_t>(std::floor(height / style_.square + 1e-9));
        across_ = plan_spans(columns, across, options_.overlap);
        for (Span& span : across_) {
            span.start += chart_.first_column;
        }
        down_ = plan_spans(rows, down, options_.overlap);
        // The key stays on the cover while the picture keeps a third of the room.
        const double room = size_.height - kMargin - cover_picture_top();
        key_on_cover_ = room - kKeyGap - key_height_ >= room / 3;
        count_ = 1 + static_cast<int>(across_.size() * down_.size()) + (key_on_cover_ ? 0 : 1);
    }

    void plan_listing() {
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        cairo_t* cr = cairo_create(scratch);
        set_font(cr, kListingSize, false, true);
        const double advance = text_width(cr, "0");
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
        const auto width =
            static_cast<std::size_t>((size_.width - 2 * kMargin) / std::max(advance, 1.0));
        lines_ = listing_lines(chart_, std::max<std::size_t>(width, 20));
        const double body = size_.height - 2 * kMargin - kBand;
        lines_per_page_ = std::max(1, static_cast<int>(body / kListingLine));
        first_page_lines_ =
            std::max(1, static_cast<int>((body - info_height(chart_) - kInfoLine) / kListingLine));
        const auto rest = std::max<std::ptrdiff_t>(
            0, static_cast<std::ptrdiff_t>(lines_.size()) - first_page_lines_);
        count_ = 1 + static_cast<int>((rest + lines_per_page_ - 1) / lines_per_page_);
    }

    // The top line of every page: the drawing and the chart, the date,
    // "page N of M".
    void draw_band(cairo_t* cr, int index) const {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        set_font(cr, kBandText);
        const double baseline = kMargin + kBandText;
        show_text(cr, chart_.drawing.name + " - " + chart_title(chart_.kind), kMargin, baseline);
        const Drawing& d = chart_.drawing;
        show_text(cr, d.iso_date.empty() ? d.date : d.iso_date, size_.width / 2, baseline,
                  Align::centre);
        show_text(cr, "page " + std::to_string(index + 1) + " of " + std::to_string(count_),
                  size_.width - kMargin, baseline, Align::right);
    }

    double cover_picture_top() const { return kBodyTop + info_height(chart_) + kInfoLine * 1.5; }

    void draw_cover(cairo_t* cr) const {
        const double y = kBodyTop + draw_info(cr, chart_, kMargin, kBodyTop, kInfoLine);
        set_font(cr, kInfoLine * 0.8);
        const std::size_t squares_pages = across_.size() * down_.size();
        show_text(cr,
                  std::to_string(squares_pages) +
                      (squares_pages == 1 ? " page of squares (" : " pages of squares (") +
                      std::to_string(across_.size()) + " across, " + std::to_string(down_.size()) +
                      " down) as numbered on the picture; the key " +
                      (key_on_cover_ ? "below" : "on page " + std::to_string(count_)),
                  kMargin, y);
        const double top = cover_picture_top();
        double bottom = size_.height - kMargin;
        if (key_on_cover_) {
            bottom -= key_height_ + kKeyGap;
        }
        const Placed picture =
            draw_design(cr, chart_, kMargin, top, size_.width - 2 * kMargin, bottom - top);
        draw_page_map(cr, picture);
        if (key_on_cover_) {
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
            for (const Span& row : down_) {
                for (const Span& column : across_) {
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
        for (const Span& row : down_) {
            for (const Span& column : across_) {
                smallest = std::min<double>(smallest, std::min(column.count, row.count) * scale);
            }
        }
        const double size = std::clamp(smallest * 0.5, 4.0, 24.0);
        set_font(cr, size, true);
        int page = 2;
        for (const Span& row : down_) {
            for (const Span& column : across_) {
                show_text_on_picture(cr, std::to_string(page++),
                                     x_of(column.start) + column.count * scale / 2,
                                     y_of(row.start) + row.count * scale / 2 + size * 0.36);
            }
        }
    }

    bool draw_tile(cairo_t* cr, int tile, const StopCheck& stop) const {
        const std::size_t row = tile / across_.size();
        const std::size_t column = tile % across_.size();
        Area area;
        area.columns = across_[column];
        area.rows = down_[row];
        area.shared_columns = shared_squares(across_, column);
        area.shared_rows = shared_squares(down_, row);
        area.left = grid_left_;
        area.top = grid_top_;
        return draw_area(cr, chart_, style_, area, stop);
    }

    // The lines about the drawing, all the squares below them, and the key.
    bool draw_single_page(cairo_t* cr, const StopCheck& stop) const {
        draw_info(cr, chart_, kMargin, kBodyTop, kInfoLine);
        if (!draw_tile(cr, 0, stop)) {
            return false;
        }
        const double key_top =
            grid_top_ + chart_.printed_rows() * style_.square + style_.gutter_y + kKeyGap;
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
        draw_miniature(cr, chart_, kMargin, y, size_.width - 2 * kMargin,
                       size_.height - kMargin - y);
    }

    void draw_listing_page(cairo_t* cr, int index) const {
        double top = kBodyTop;
        std::size_t first = 0;
        std::size_t count = first_page_lines_;
        if (index == 0) {
            top += draw_info(cr, chart_, kMargin, top, kInfoLine) + kInfoLine;
        } else {
            first = first_page_lines_ + static_cast<std::size_t>(index - 1) * lines_per_page_;
            count = lines_per_page_;
        }
        set_font(cr, kListingSize, false, true);
        cairo_set_source_rgb(cr, 0, 0, 0);
        const std::size_t end = std::min(lines_.size(), first + count);
        for (std::size_t i = first; i < end; ++i) {
            top += kListingLine;
            show_text(cr, lines_[i], kMargin, top);
        }
        if (chart_.progress != nullptr) {
            chart_.progress->done = static_cast<std::int64_t>(end);
        }
    }

    const Chart& chart_;
    const Options& options_;
    PageSize size_;
    int count_ = 0;
    Style style_;
    double grid_left_ = 0, grid_top_ = 0;
    double key_height_ = 0;
    bool single_ = false;
    bool key_on_cover_ = true;
    std::vector<Span> across_, down_;
    std::vector<std::string> lines_;
    int lines_per_page_ = 1, first_page_lines_ = 1;
};

Result status_of(cairo_status_t status, const Stream& stream, bool stopped) {
    if (stopped) {
        return Result::stopped;
    }
    if (stream.refused || status == CAIRO_STATUS_WRITE_ERROR) {
        return Result::write_error;
    }
    return status == CAIRO_STATUS_SUCCESS ? Result::done : Result::failed;
}

Result write_pdf(const Chart& chart, const Pages& pages, const Sink& sink, const StopCheck& stop) {
    Stream stream{sink};
    Surface surface(cairo_pdf_surface_create_for_stream(&Stream::write, &stream, pages.size().width,
                                                        pages.size().height));
    cairo_pdf_surface_set_metadata(
        surface.get(), CAIRO_PDF_METADATA_TITLE,
        printable(chart.drawing.name + " - " + chart_title(chart.kind)).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "morva");
    // SOURCE_DATE_EPOCH fixes the document's date too, so that a chart made
    // twice from one drawing is the same file.
    if (const auto seconds = fixed_epoch()) {
        std::tm parts{};
        char date[32];
        if (gmtime_r(&*seconds, &parts) != nullptr &&
            std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &parts) > 0) {
            cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, date);
        }
    }
    bool stopped = false;
    {
        Context cr(cairo_create(surface.get()));
        for (int page = 0; page < pages.count() && !stream.refused; ++page) {
            chart.progress->row = -1;
            const bool before_page = stop && stop();
            if (before_page || !pages.draw(cr.get(), page, stop)) {
                stopped = true;
                // The last page says where the chart was stopped.
                const std::string where =
                    chart.progress->row >= 0
                        ? "row " + std::to_string(chart.row_number(chart.progress->row))
                        : "page " + std::to_string(page + 1) + " of " +
                              std::to_string(pages.count());
                pages.draw_stop_note(
                    cr.get(), page, !before_page,
                    "Printing stopped at " + where + ": the rest of the chart is not printed.");
                break;
            }
            cairo_show_page(cr.get());
            if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
                break;
            }
        }
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            return status_of(cairo_status(cr.get()), stream, stopped);
        }
    }
    // A stopped chart still ends as a whole document: the pages drawn so
    // far, the last one as far as it got.
    cairo_surface_finish(surface.get());
    return status_of(cairo_surface_status(surface.get()), stream, stopped);
}

Result write_picture(cairo_surface_t* picture, const Sink& sink, int page) {
    Stream stream{sink, page};
    const cairo_status_t status =
        cairo_surface_write_to_png_stream(picture, &Stream::write, &stream);
    return status_of(status, stream, false);
}

Result write_png_pages(const Pages& pages, int dpi, const Sink& sink, const StopCheck& stop) {
    const double scale = dpi / 72.0;
    const int width = static_cast<int>(std::ceil(pages.size().width * scale));
    const int height = static_cast<int>(std::ceil(pages.size().height * scale));
    for (int page = 0; page < pages.count(); ++page) {
        if (stop && stop()) {
            return Result::stopped;
        }
        Surface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
        Context cr(cairo_create(picture.get()));
        cairo_scale(cr.get(), scale, scale);
        if (!pages.draw(cr.get(), page, stop)) {
            return Result::stopped;
        }
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            return Result::failed;
        }
        cairo_surface_flush(picture.get());
        if (const Result result = write_picture(picture.get(), sink, page + 1);
            result != Result::done) {
            return result;
        }
    }
    return Result::done;
}

// The whole chart as one picture: a title, the squares with their numbers,
// the key below.
Result write_one_picture(const Chart& chart, const Options& options, const Sink& sink,
                         const StopCheck& stop) {
    const Drawing& d = chart.drawing;
    const double pad = 12;
    const double line = 18;
    const double title = line * 2.4 + static_cast<double>(info_lines(chart).size()) * line;
    double width = 0, height = 0;
    Style style;
    std::vector<std::string> lines;
    double pixels = 0;
    if (chart.kind == Kind::listing) {
        lines = listing_lines(chart, kPictureListingWidth);
        width = 2 * pad + kPictureListingWidth * 8.0;
        height = 2 * pad + title + line + lines.size() * 15.0;
    } else if (chart.kind == Kind::header) {
        pixels = std::max(1, options.png_square_pixels / 4);
        width = 2 * pad + std::max(chart.printed_columns() * pixels, 400.0);
        height = 2 * pad + title + chart.printed_rows() * pixels;
    } else {
        style = picture_style(options.png_square_pixels, widest_number(d));
        width = 2 * (pad + style.gutter_x) + chart.printed_columns() * style.square;
        width = std::max({width, 2 * pad + 420, 2 * pad + key_width(chart, 2 * line)});
        height = 2 * pad + title + 2 * style.gutter_y + chart.printed_rows() * style.square + line +
                 key_height(chart, 2 * line);
    }
    if (width > kMaxPicture || height > kMaxPicture || width * height > kMaxPicturePixels) {
        return Result::too_large;
    }
    Surface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                               static_cast<int>(height)));
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
        return Result::failed;
    }
    Context cr(cairo_create(picture.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    const double top = pad + draw_info(cr.get(), chart, pad, pad, line);
    if (chart.kind == Kind::listing) {
        set_font(cr.get(), 12, false, true);
        double y = top + line;
        for (const std::string& text : lines) {
            show_text(cr.get(), text, pad, y);
            y += 15;
        }
    } else if (chart.kind == Kind::header) {
        draw_miniature(cr.get(), chart, pad, top, chart.printed_columns() * pixels,
                       chart.printed_rows() * pixels);
    } else {
        Area area;
        area.columns = {chart.first_column, chart.printed_columns()};
        area.rows = {0, chart.printed_rows()};
        area.left = pad + style.gutter_x;
        area.top = top + style.gutter_y;
        if (!draw_area(cr.get(), chart, style, area, stop)) {
            return Result::stopped;
        }
        const double key_top = area.top + area.rows.count * style.square + style.gutter_y + line;
        draw_key(cr.get(), chart, pad, key_top, 2 * line);
    }
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        return Result::failed;
    }
    cairo_surface_flush(picture.get());
    return write_picture(picture.get(), sink, 0);
}

}  // namespace

Paper locale_paper() {
    // The paper height in millimetres, from LC_PAPER: 279 is US Letter.
    std::setlocale(LC_PAPER, "");
    const auto height = reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT));
    return static_cast<int>(height & 0xFFFFFFFF) == 279 ? Paper::letter : Paper::a4;
}

namespace {

// The options within their bounds, and the chart they print.
struct Prepared {
    Options options;
    Chart chart;
};

bool kind_has_key(Kind kind) {
    return kind != Kind::header && kind != Kind::listing;
}

// The symbol of each colour: the set's symbol of its print symbol. With the
// set's characters, a colour used in the chart whose print symbol an earlier
// one already shows takes the next symbol no colour shows, so that no two
// threads of the key share a character; the dot patterns are only 16.
// A chart of another chart program gives each thread a symbol of the set
// by its patno (-1 for one the set lacks, which takes the next free one).
std::vector<int> colour_symbols(const Drawing& drawing, const std::vector<std::int64_t>& counts,
                                bool patterns) {
    const int colours = drawing.colour_count();
    std::vector<int> symbol(static_cast<std::size_t>(colours), 0);
    std::array<bool, kSymbolSetSize> taken{};
    int next = kPrintSymbols;
    const bool many = drawing.stitches != nullptr;
    for (int colour = 0; colour < colours; ++colour) {
        const int patno = drawing.patno[colour];
        symbol[colour] = many ? patno : print_symbol(patno);
        if (patterns && !many) {
            continue;
        }
        if (!many && counts[colour] <= 0) {
            continue;
        }
        if (symbol[colour] < 0 || symbol[colour] >= kSymbolSetSize || taken[symbol[colour]]) {
            while (next < kSymbolSetSize && taken[next]) {
                ++next;
            }
            // Past the set's end the symbols start again.
            symbol[colour] = next < kSymbolSetSize ? next++ : colour % kSymbolSetSize;
        }
        taken[symbol[colour]] = true;
    }
    if (patterns && many) {
        for (int& s : symbol) s %= kPrintSymbols;  // the dot patterns are only 16
    }
    return symbol;
}

Prepared prepare(const Drawing& drawing, const Options& options, const SymbolFace* symbols) {
    Options clamped = options;
    clamped.square_mm = std::clamp(options.square_mm, kMinSquareMm, kMaxSquareMm);
    clamped.overlap = std::clamp(options.overlap, 0, kMaxOverlap);
    clamped.png_square_pixels =
        std::clamp(options.png_square_pixels, kMinSquarePixels, kMaxSquarePixels);
    clamped.png_page_dpi = std::clamp(options.png_page_dpi, kMinPageDpi, kMaxPageDpi);
    clamped.fabric = std::clamp(options.fabric, kMinFabric, kMaxFabric);
    clamped.first_row = std::clamp(options.first_row, 0, std::max(drawing.rows, 0));
    clamped.last_row = std::clamp(options.last_row, -1, std::max(drawing.rows - 1, -1));
    clamped.first_column = std::clamp(options.first_column, 0, std::max(drawing.columns - 1, 0));
    clamped.last_column =
        std::clamp(options.last_column, clamped.first_column, std::max(drawing.columns - 1, 0));
    if (drawing.columns <= 0 || drawing.rows <= 0 || clamped.first_row > clamped.last_row) {
        clamped.first_row = 0;
        clamped.last_row = -1;
    }
    Prepared prepared{clamped,
                      Chart{drawing, options.kind, clamped.first_row, clamped.last_row, symbols,
                            clamped.first_column, clamped.last_column, clamped.fabric}};
    Chart& chart = prepared.chart;
    if (kind_has_key(options.kind)) {
        chart.counts = count_colours(chart);
        chart.symbol = colour_symbols(drawing, chart.counts, options.patterns);
        chart.key = key_rows(drawing, options.threads, options.colour_names_only, chart.symbol,
                             chart.counts);
        if (drawing.stitches != nullptr)
            count_stitches(chart, chart.key);
    }
    return prepared;
}

}  // namespace

int page_count(const Drawing& drawing, const Options& options) {
    if (options.png && !options.png_pages) {
        return 1;
    }
    const Prepared prepared = prepare(drawing, options, nullptr);
    return Pages(prepared.chart, prepared.options).count();
}

Result write_chart(const Drawing& drawing, const Options& options, const Sink& sink,
                   const StopCheck& stop, Progress* progress) {
    release_font_caches_at_exit();
    // The characters of the symbol set, unless the dot patterns are asked
    // for or the font found lacks some of the characters.
    Options chosen = options;
    SymbolFace symbols;
    if (!options.patterns) {
        symbols = text_symbols();
        chosen.patterns = std::any_of(symbols.glyphs.begin(), symbols.glyphs.end(),
                                      [](const SymbolGlyph& glyph) { return glyph.text.empty(); });
    }
    if (chosen.patterns) {
        symbols = pattern_symbols(drawing.symbols);
    }
    Prepared prepared = prepare(drawing, chosen, &symbols);
    Progress own_progress;
    prepared.chart.progress = progress != nullptr ? progress : &own_progress;
    const Chart& chart = prepared.chart;
    const Options& clamped = prepared.options;
    const Pages pages(chart, clamped);
    *chart.progress = Progress{0, pages.total(), -1};
    if (!options.png) {
        return write_pdf(chart, pages, sink, stop);
    }
    return options.png_pages ? write_png_pages(pages, clamped.png_page_dpi, sink, stop)
                             : write_one_picture(chart, clamped, sink, stop);
}

}  // namespace morva::chart
