#include "print/rows.h"

#include <algorithm>
#include <string>
#include <utility>

#include "colour/color.h"
#include "print/channel.h"
#include "print/output.h"
#include "sheet/dbase.h"
#include "ui/io.h"
#include "ui/status.h"

RowRange row_range(double start, double end) {
    const double top = static_cast<double>(ALEN);
    // A last row of 0 asks for the rows up to the top edge.
    if (end == 0 || !(end == end))
        end = top;
    if (!(start == start))  // not a number
        start = 1;
    if (start > end)
        std::swap(start, end);
    // Past the sheet on either side a typed number means no more than the
    // sheet's edge; held there, no row number overflows.
    RowRange rows;
    rows.start = std::clamp(start, 1.0, std::max(top, 1.0)) - 1;
    rows.end = std::clamp(end, 1.0, std::max(top, 1.0)) - 1;
    rows.first = static_cast<int>(rows.start);
    rows.last = std::min(static_cast<int>(rows.end), static_cast<int>(ALEN) - 1);
    return rows;
}

bool rows_hold_squares(const RowRange& rows, PrintedSquares which) {
    for (int y = std::max(rows.first, 0); y <= rows.last && y < ALEN; ++y) {
        const std::uint8_t* row = &sheet[cell_index(0, y)];
        for (std::int32_t x = 0; x < AWID; ++x) {
            if ((row[x] & CELL_OCCUPIED) != 0 &&
                (which == PrintedSquares::all || pcolors[row[x] & CELL_COLOUR] != 0))
                return true;
        }
    }
    return false;
}

bool ask_row_range(const char* start_prompt, const char* end_prompt, RowRange& rows) {
    double start = 0, end = 0;
    if (getnumber(&start, start_prompt) == 0 || getnumber(&end, end_prompt) == 0)
        return false;
    rows = row_range(start, end);
    return true;
}

bool open_chart_output(const char* start_prompt, const char* end_prompt, RowRange& rows,
                       PrintedSquares which) {
    if (diskprint && !open_print_file())
        return false;
    if (!ask_row_range(start_prompt, end_prompt, rows))
        return false;
    // Nothing is sent yet: a print file keeps what it held, and the printer
    // is not even opened.
    if (!rows_hold_squares(rows, which)) {
        const std::string text = "No squares in rows " + std::to_string(rows.first + 1) + " to " +
                                 std::to_string(rows.last + 1);
        alert(text.c_str(), "Continue", "Continue");
        return false;
    }
    return diskprint || open_printer();
}

bool start_row_print(RowRange& rows, PrintedSquares which) {
    if (!ready_to_print() ||
        !open_chart_output("Starting at row ...", "Ending at row...", rows, which))
        return false;
    printer_family().set_up();
    return true;
}
