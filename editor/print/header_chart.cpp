// The header chart: a miniature of a range of rows with one dot per occupied
// square, whatever its colour. Sheet rows run across the paper from the start
// row at the left, columns down the page from column 0 at the top, eight
// columns per printed band.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "print/band.h"
#include "print/channel.h"
#include "print/output.h"
#include "print/print.h"
#include "print/printer.h"
#include "print/progress.h"
#include "print/rows.h"
#include "sheet/dbase.h"
#include "ui/status.h"

namespace {

// Bit 7 is column 8 * band, bit 0 column 8 * band + 7; only existing columns.
unsigned char column_byte(int y, int band) {
    unsigned char byte = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const int x = band * 8 + bit;
        if (x < AWID && (sheet[cell_index(x, y)] & CELL_OCCUPIED) != 0)
            byte |= static_cast<unsigned char>(0x80 >> bit);
    }
    return byte;
}

int band_count() {
    return AWID / 8 + (AWID % 8 != 0 ? 1 : 0);
}

// How far the print has come, in bands (the printed lines), and where Escape
// stopped it.
std::int64_t bands_sent = 0, bands_to_send = 0;
std::string stopped_at;

// The bands of rows first to first + width - 1; false when Escape or a
// failed write stopped the print.
bool print_bands(int first, int width) {
    const int bands = band_count();
    for (int band = 0; band < bands && print_going(); ++band) {
        print_progress(++bands_sent, bands_to_send);
        if (escape_key()) {
            stopped_at = "columns " + std::to_string(band * 8 + 1) + " to " +
                         std::to_string(std::min(band * 8 + 8, static_cast<int>(AWID)));
            return false;
        }
        printer_family().header_band();
        prn_width[current_line] = MAX_BAND_ROWS;
        for (int y = first; y < first + width; ++y) print_buffer(column_byte(y, band));
        graphics_out(0);
        reset_band();
    }
    return print_going();
}

}  // namespace

short printheader() {
    refresh_printer_setup();
    if (const auto whole_chart = printer_family().whole_chart)
        return whole_chart(PrintedChart::header);
    reset_band();
    // With Disk print on the chart goes into a print file, as the other charts do.
    PrintSession session;
    RowRange rows;
    if (!start_row_print(rows, PrintedSquares::all))
        return 0;

    const int width = static_cast<int>(rows.end - rows.start) + 1;
    str_prn(Prn_Init);
    vertical_space(MAX_BAND_ROWS);
    // A picture wider than one band line holds is printed in pieces, one below
    // the other.
    bool printed = width >= 1;
    bands_sent = 0;
    bands_to_send =
        static_cast<std::int64_t>(band_count()) * ((width + MAX_DOT_WIDTH - 1) / MAX_DOT_WIDTH);
    for (int done = 0; done < width && printed; done += MAX_DOT_WIDTH) {
        const int piece = std::min(width - done, MAX_DOT_WIDTH);
        if (!alloc_band_buffer(piece)) {
            printed = false;
            break;
        }
        printed = print_bands(rows.first + done, piece);
    }
    if (printed)
        str_prn(Prn_NL);
    else if (resume_after_escape())
        print_stopped_line(stopped_at);
    end_print_progress();
    free_band_buffer();
    return static_cast<short>(close_print() != 0 && printed);
}
