// Eight-pin dot-matrix printers: bit-image graphics at single density
// (Prn_Norm, one byte a column) or double density (Prn_Nice, every column
// twice so the picture keeps its width), and a feed of n/72 inch after a line.
#include "print/band.h"
#include "print/channel.h"
#include "print/output.h"
#include "print/printer.h"

namespace {

void dot_set_up() {}

void dot_graphics(short line) {
    const bool doubled = Prn_Mode == Prn_Nice;
    const int count = doubled ? 2 * dot_width : dot_width;
    str_prn(Prn_Mode);
    p_out(count & 0xFF);
    p_out((count >> 8) & 0xFF);
    for (int column = 0; column < dot_width; ++column) {
        unsigned char& byte = band_byte(column, line);
        p_out(byte);
        if (doubled)
            p_out(byte);
        byte = 0;
    }
}

void dot_line_end(short dot_rows) {
    str_prn(Prn_Vert_NL);
    p_out(dot_rows);
    str_prn(Prn_Vert_Enable);
    str_prn(Prn_NL);
}

void dot_band_line(short line) {
    send_margin(line);
    dot_graphics(line);
    dot_line_end(prn_width[line]);
}

void dot_header_band() {
    str_prn(Prn_NL);
}

void dot_text_line() {}

void dot_chart_end() {
    str_prn(Prn_NL);
}

}  // namespace

const PrinterFamily DOT_MATRIX_PRINTER = {dot_set_up,    dot_band_line,   dot_graphics,
                                          dot_line_end,  dot_header_band, dot_text_line,
                                          dot_chart_end, nullptr};
