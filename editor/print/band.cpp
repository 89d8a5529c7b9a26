// The band buffer and the graphics path common to every printer family.
#include "print/band.h"

#include <cstring>
#include <new>

#include "print/channel.h"
#include "print/output.h"
#include "print/pdf_printer.h"
#include "print/printer.h"

// Dot columns gather in prn_buf through print_buffer, and each full set of three band lines goes
// through graphics_line to the printer family that print_type selects. buf_ptr and current_line
// hold the shared write position. Columns are dropped until a buffer is allocated.
bool alloc_band_buffer(int width) {
    if (width < 1 || width > MAX_DOT_WIDTH)
        return false;
    try {
        prn_buf.assign(static_cast<std::size_t>(width) * BAND_LINES, 0);
    } catch (const std::bad_alloc&) {
        prn_buf.clear();
        return false;
    }
    // The cast cannot overflow: MAX_DOT_WIDTH is 65535 / 3 = 21845, below a short's 32767.
    dot_width = static_cast<short>(width);
    return true;
}

void free_band_buffer() {
    prn_buf.clear();
    prn_buf.shrink_to_fit();
}

void reset_band() {
    buf_ptr = 0;
    current_line = 0;
}

void print_buffer(unsigned char column) {
    if (prn_buf.empty() || current_line >= BAND_LINES)
        return;
    band_byte(buf_ptr, current_line) = column;
    if (++buf_ptr >= dot_width) {
        buf_ptr = 0;
        if (++current_line >= BAND_LINES)
            graphics_line(BAND_LINES);
    }
}

// Lines from count on are discarded, since the reset also abandons a partly filled line.
void graphics_line(short count) {
    for (short line = 0; line < count; ++line) printer_family().band_line(line);
    reset_band();
}

void graphics_out(short line) {
    printer_family().graphics(line);
}

void vertical_space(short n) {
    printer_family().line_end(n);
}

void send_margin(short line) {
    for (int k = 0; k < MARGIN_WIDTH; ++k) p_out(margin_string[line][k]);
    // Blanked so that a row number is not repeated beside a later band.
    blank_margin(line);
}

void blank_margin(short line) {
    std::memset(margin_string[line], ' ', MARGIN_WIDTH);
}

// The null entries are called untested above, so printpattern returns through whole_chart before
// building bands.
const PrinterFamily PDF_PRINTER = {nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, pdf_print};

const PrinterFamily& printer_family() {
    switch (print_type) {
        case PRINTER_LASER:
            return LASER_PRINTER;
        case PRINTER_PDF:
            return PDF_PRINTER;
        default:
            return DOT_MATRIX_PRINTER;
    }
}
