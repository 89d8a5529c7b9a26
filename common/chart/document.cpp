// The document of a chart and where it goes: a PDF document, one PNG
// picture per page, or the whole chart as one picture. A chart is made in
// three passes, one after another: prepared (prepare.h), laid out in pages
// (layout.h), and its pages drawn (pages.h) into the document.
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
#include "common/chart/layout.h"
#include "common/chart/pages.h"
#include "common/chart/prepare.h"
#include "common/chart/symbol_font.h"
#include "common/environment.h"

namespace morva::chart {

using namespace detail;

namespace {

constexpr int kMaxPicture = 32767;           // pixels along a side that cairo can draw
constexpr double kMaxPicturePixels = 256e6;  // a picture of 1 GB at the most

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

Result status_of(cairo_status_t status, const Stream& stream, bool stopped) {
    if (stopped) {
        return Result::stopped;
    }
    if (stream.refused || status == CAIRO_STATUS_WRITE_ERROR) {
        return Result::write_error;
    }
    return status == CAIRO_STATUS_SUCCESS ? Result::done : Result::failed;
}

Result write_pdf(const Chart& chart, const Layout& pages, const Sink& sink, const StopCheck& stop) {
    Stream stream{sink};
    Surface surface(cairo_pdf_surface_create_for_stream(&Stream::write, &stream, pages.size.width,
                                                        pages.size.height));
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
        for (int page = 0; page < pages.count && !stream.refused; ++page) {
            chart.progress->row = -1;
            const bool before_page = stop && stop();
            if (before_page || !draw_page(cr.get(), chart, pages, page, stop)) {
                stopped = true;
                // The last page says where the chart was stopped.
                const std::string where =
                    chart.progress->row >= 0
                        ? "row " + std::to_string(chart.row_number(chart.progress->row))
                        : "page " + std::to_string(page + 1) + " of " + std::to_string(pages.count);
                draw_stop_note(
                    cr.get(), chart, pages, page, !before_page,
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

Result write_png_pages(const Chart& chart, const Layout& pages, int dpi, const Sink& sink,
                       const StopCheck& stop) {
    const double scale = dpi / 72.0;
    const int width = static_cast<int>(std::ceil(pages.size.width * scale));
    const int height = static_cast<int>(std::ceil(pages.size.height * scale));
    for (int page = 0; page < pages.count; ++page) {
        if (stop && stop()) {
            return Result::stopped;
        }
        Surface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
        Context cr(cairo_create(picture.get()));
        cairo_scale(cr.get(), scale, scale);
        if (!draw_page(cr.get(), chart, pages, page, stop)) {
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
    const PictureLayout layout = lay_out_picture(chart, options);
    const double width = layout.width, height = layout.height;
    if (width > kMaxPicture || height > kMaxPicture || width * height > kMaxPicturePixels) {
        return Result::too_large;
    }
    Surface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width),
                                               static_cast<int>(height)));
    if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
        return Result::failed;
    }
    Context cr(cairo_create(picture.get()));
    if (!draw_picture(cr.get(), chart, layout, stop)) {
        return Result::stopped;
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

int page_count(const Drawing& drawing, const Options& options) {
    if (options.png && !options.png_pages) {
        return 1;
    }
    const Prepared prepared = prepare(drawing, options, nullptr);
    return lay_out(prepared.chart, prepared.options).count;
}

Result write_chart(const Drawing& drawing, const Options& options, const Sink& sink,
                   const StopCheck& stop, Progress* progress) {
    release_font_caches_at_exit();
    Options chosen = options;
    const SymbolFace symbols = choose_symbols(drawing, chosen);
    Prepared prepared = prepare(drawing, chosen, &symbols);
    Progress own_progress;
    prepared.chart.progress = progress != nullptr ? progress : &own_progress;
    const Chart& chart = prepared.chart;
    const Options& clamped = prepared.options;
    const Layout pages = lay_out(chart, clamped);
    *chart.progress = Progress{0, pages.total, -1};
    if (!options.png) {
        return write_pdf(chart, pages, sink, stop);
    }
    return options.png_pages ? write_png_pages(chart, pages, clamped.png_page_dpi, sink, stop)
                             : write_one_picture(chart, clamped, sink, stop);
}

}  // namespace morva::chart
