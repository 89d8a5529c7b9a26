// The least a cairo program does to put a chart's squares into a PDF: every
// square of a columns x rows drawing one filled rectangle in one of 16
// colours, on A4 pages of 3 mm squares, as many squares a page as chartprint
// puts on one. No grid, numbers, symbols or key.
//
// Usage: pdf_rectangles COLUMNS ROWS PAGE_COLUMNS PAGE_ROWS OUTPUT.pdf
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: pdf_rectangles COLUMNS ROWS PAGE_COLUMNS PAGE_ROWS OUTPUT\n");
        return 2;
    }
    const int columns = std::atoi(argv[1]), rows = std::atoi(argv[2]);
    const int page_columns = std::atoi(argv[3]), page_rows = std::atoi(argv[4]);
    const double square = 3 * 72 / 25.4;
    cairo_surface_t* pdf = cairo_pdf_surface_create(argv[5], 595.28, 841.89);
    cairo_t* cr = cairo_create(pdf);
    for (int top = 0; top < rows; top += page_rows) {
        for (int left = 0; left < columns; left += page_columns) {
            for (int y = top; y < std::min(rows, top + page_rows); ++y) {
                for (int x = left; x < std::min(columns, left + page_columns); ++x) {
                    const int colour = (7 * x + 3 * y) % 16;
                    cairo_set_source_rgb(cr, (colour & 1) * 0.8, (colour >> 1 & 1) * 0.8,
                                         (colour >> 2 & 1) * 0.8 + (colour >> 3) * 0.2);
                    cairo_rectangle(cr, 40 + (x - left) * square, 40 + (y - top) * square, square,
                                    square);
                    cairo_fill(cr);
                }
            }
            cairo_show_page(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    const bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    return ok ? 0 : 1;
}
