// Symbol and block charts: the sheet in vertical strips of at most PWID
// squares, each strip from the highest requested row down to the lowest, with
// a ruler above and below, grid lines around every square and a margin that
// numbers every fifth row; a symbol chart ends with its legend.
//
// A strip is one stream of dot columns cut into band lines of dot_width
// columns. Every band after the top ruler starts with a full column, which is
// the right border of the line before it.
#include <algorithm>
#include <cstring>
#include <string>

#include "colour/color.h"
#include "colour/patterns.h"
#include "platform/platform.h"
#include "print/band.h"
#include "print/channel.h"
#include "print/output.h"
#include "print/print.h"
#include "print/printer.h"
#include "print/progress.h"
#include "print/rows.h"
#include "sheet/dbase.h"
#include "ui/io.h"
#include "ui/status.h"
#include "view/drawing_area.h"
#include "view/screen.h"

namespace {

constexpr unsigned char FULL_COLUMN = 255;
constexpr unsigned char BOTTOM_DOT = 1;
constexpr int MIN_LEGEND_WIDTH = 10;

// The layout of the chart being printed.
short cell_width = 8;  // dot columns per square
short vert_dist = 8;   // dot rows per square
short dpy = 0;         // dot rows of a square beyond the first eight
short line_width = 0;  // squares in the current strip
unsigned char patused[COLOURS] = {};

// How far the print has come: rows sent of all the strips' rows, and where
// Escape stopped it.
std::int64_t rows_sent = 0, rows_to_send = 0;
std::string stopped_at;

std::string strip_place(int y, int first_column) {
    return "row " + std::to_string(y + 1) + ", columns " + std::to_string(first_column + 1) +
           " to " + std::to_string(first_column + line_width);
}

short main_band_rows() {
    return std::min<short>(vert_dist, MAX_BAND_ROWS);
}

// The ruler marks of every fifth square, by column index t from 1 to 9.
constexpr unsigned char TOP_MARK[9] = {33, 49, 41, 37, 35, 37, 41, 49, 33};
constexpr unsigned char BOTTOM_MARK[9] = {8, 24, 40, 72, 136, 72, 40, 24, 8};

void ruler(const unsigned char* mark, unsigned char plain) {
    for (int square = 1; square <= line_width; ++square) {
        for (int column = 0; column < cell_width; ++column) {
            int t = column + (8 - cell_width) / 2 + 1;
            bool marked = square % 5 == 0 && t >= 1 && t <= 9;
            print_buffer(marked ? mark[t - 1] : plain);
        }
    }
}

// The top ruler stands on the chart's top border (the bottom dot row).
void prn_first_line() {
    ruler(TOP_MARK, BOTTOM_DOT);
}

void prn_bottom_line() {
    ruler(BOTTOM_MARK, 0);
}

unsigned char symbol_byte(short p, int k) {
    return pattern[static_cast<std::size_t>(p & (PATTERN_COUNT - 1)) * PATTERN_BYTES + k];
}

// Keeps a symbol or block to the bottom vert_dist rows of a short square.
unsigned char fit_rows(unsigned char byte) {
    return vert_dist < 8 ? static_cast<unsigned char>(byte >> (8 - vert_dist)) : byte;
}

// One square of a main band: its left grid line, then cell_width - 1 columns
// with the bottom grid line in bit 0.
void pat_out(bool coloured, short p, short mode) {
    print_buffer(FULL_COLUMN);
    const int offset = std::max(0, (cell_width - 8) / 2);
    for (int k = 0; k < cell_width - 1; ++k) {
        unsigned char column = BOTTOM_DOT;
        if (mode == 0) {
            if (k >= offset && coloured && k - offset < 8)
                column = static_cast<unsigned char>(fit_rows(symbol_byte(p, k - offset)) | 1);
        } else if (coloured && k < 8 && k < cell_width - 2) {
            column = fit_rows(FULL_COLUMN);  // the block leaves the square's last column free
        }
        print_buffer(column);
    }
}

// The filler bands that make a square vert_dist rows tall, then the row's
// main band with its margin: four hyphens and a colon, or every fifth row
// its number and a greater-than sign.
void open_row(int y) {
    for (int left = dpy; left > 0; left -= 8) {
        const short height = static_cast<short>(left < 8 ? left : 8);
        prn_width[current_line] = height;
        print_buffer(FULL_COLUMN);
        blank_margin(current_line);
        for (int square = 0; square < line_width; ++square) {
            print_buffer(static_cast<unsigned char>(FULL_COLUMN >> (8 - height)));
            for (int k = 0; k < cell_width - 1; ++k) print_buffer(0);
        }
        prn_width[current_line] = main_band_rows();
    }
    print_buffer(FULL_COLUMN);
    prn_width[current_line] = main_band_rows();
    char* margin = margin_string[current_line];
    std::memcpy(margin, "----:", MARGIN_WIDTH);
    if ((y + 1) % 5 == 0) {
        const std::string number = std::to_string(y + 1).substr(0, 4);
        std::memcpy(margin, number.data(), number.size());
        margin[4] = '>';
    }
}

// One symbol of the legend, framed above and below, as a graphic of 10 columns.
void lpat_out(short p) {
    if (dot_width < MIN_LEGEND_WIDTH && !alloc_band_buffer(MIN_LEGEND_WIDTH))
        return;
    dot_width = MIN_LEGEND_WIDTH;
    reset_band();
    print_buffer(FULL_COLUMN);
    for (int k = 0; k < PATTERN_BYTES; ++k)
        print_buffer(static_cast<unsigned char>(symbol_byte(p, k) | 0x81));
    print_buffer(FULL_COLUMN);
    graphics_out(0);
    reset_band();
}

// The symbols used and their colour names.
void printlegend() {
    vertical_space(12);
    for (int colour = 0; colour < COLOURS; ++colour) {
        if (!patused[colour])
            continue;
        str_prn(Prn_NL);
        ++pcount;
        printer_family().text_line();
        lpat_out(patno[colour]);
        str_prn("  ");
        const std::string name(colorname[colour], strnlen(colorname[colour], COLOUR_NAME_SIZE));
        str_prn(name.c_str());
    }
    printer_family().chart_end();
}

// One strip of squares from first_column, rows last_row down to first_row.
// False when Escape or a failed write ended the print.
bool print_strip(int first_column, const RowRange& rows, short mode) {
    prn_first_line();
    for (int y = rows.last; y >= rows.first; --y) {
        print_progress(++rows_sent, rows_to_send);
        open_row(y);
        for (int x = first_column; x < first_column + line_width; ++x) {
            if (escape_key() || !print_going()) {
                stopped_at = strip_place(y, first_column);
                return false;
            }
            const unsigned char cell = sheet[cell_index(x, y)];
            const int colour = cell & CELL_COLOUR;
            const bool coloured = (cell & CELL_OCCUPIED) != 0 && pcolors[colour] != 0;
            if (coloured)
                patused[colour] = 1;
            pat_out(coloured, patno[colour], mode);
        }
    }
    print_buffer(FULL_COLUMN);
    blank_margin(current_line);
    prn_width[current_line] = MAX_BAND_ROWS;
    prn_bottom_line();
    print_buffer(FULL_COLUMN);
    if (current_line > 0)
        graphics_line(current_line);
    return print_going();
}

// Dot columns and rows of a square at the display's aspect factors.
void chart_layout() {
    cell_width = static_cast<short>(std::clamp(10 * xratio + 0.499, 1.0, 1.0 * MAX_DOT_WIDTH));
    vert_dist = static_cast<short>(std::clamp(10 * prn_res * yratio + 0.499, 0.0, 30000.0));
    dpy = static_cast<short>(std::max(vert_dist - 8, 0));
}

}  // namespace

short headerinfo() {
    if (!ready_to_print())
        return 0;
    printer_family().set_up();
    vertical_space(9);
    str_prn(Prn_NL);
    str_prn("  Pattern for drawing ");
    str_prn(drawname.c_str());
    str_prn(Prn_NL);
    char date[9], time[9];
    str_prn("    Created on ");
    str_prn(_strdate(date));
    str_prn(" at ");
    str_prn(_strtime(time));
    str_prn(Prn_NL);
    pcount = static_cast<short>(pcount + 4);
    return 1;
}

short printpattern(short mode) {
    refresh_printer_setup();
    if (const auto whole_chart = printer_family().whole_chart)
        return whole_chart(mode == 0 ? PrintedChart::symbols : PrintedChart::blocks);
    if (!ready_to_print())
        return 0;
    if (filter_on() && alert("Color filters are on", "Ok", "Cancel") == 0)
        return 0;
    PrintSession session;
    RowRange rows;
    if (!open_chart_output("Starting at row...", "Ending at row...", rows,
                           PrintedSquares::filtered))
        return 0;

    std::memset(patused, 0, sizeof patused);
    printer_family().set_up();
    pcount = 0;
    headerinfo();

    reset_band();
    chart_layout();
    prn_reset();
    prn_width[current_line] = main_band_rows();

    // A strip never grows past what one band line holds, however wide a
    // square prints: a wider strip is printed as several.
    const int widest_strip = std::max(1, (MAX_DOT_WIDTH - 1) / cell_width);
    const int strip_width = std::min(static_cast<int>(PWID), widest_strip);
    rows_sent = 0;
    rows_to_send = static_cast<std::int64_t>(rows.last - rows.first + 1) *
                   ((AWID + strip_width - 1) / std::max(strip_width, 1));
    bool printed = true;
    for (int columns_left = AWID; columns_left > 0 && printed;) {
        str_prn(Prn_NL);
        ++pcount;
        line_width = static_cast<short>(std::min(strip_width, columns_left));
        if (escape_key()) {
            stopped_at = strip_place(rows.last, AWID - columns_left);
            printed = false;
            break;
        }
        blank_margin(current_line);
        if (!alloc_band_buffer(line_width * cell_width + 1)) {
            printed = false;
            break;
        }
        printed = print_strip(AWID - columns_left, rows, mode);
        columns_left -= line_width;
        if (printed && columns_left <= 0 && mode == 0)
            printlegend();
    }
    if (!printed && resume_after_escape())
        print_stopped_line(stopped_at);
    end_print_progress();
    free_band_buffer();
    reset_band();
    pcount = 0;
    return static_cast<short>(close_print() != 0 && printed);
}
