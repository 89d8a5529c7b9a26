#include "print/rows.h"

#include <algorithm>

#include "print/channel.h"
#include "print/output.h"
#include "sheet/dbase.h"
#include "ui/io.h"
#include "ui/status.h"

RowRange row_range(double start, double end) {
    RowRange rows;
    // Past the sheet on either side a typed number means no more than the
    // sheet's edge; held there, no row number overflows.
    const double beyond = static_cast<double>(ALEN) + 1;
    rows.start = std::min(std::max(start, 1.0), beyond) - 1;
    rows.end = std::max(std::min(end, static_cast<double>(ALEN)), -1.0) - 1;
    if (!(rows.start == rows.start))  // not a number
        rows.start = 0;
    if (!(rows.end == rows.end))
        rows.end = -2;
    rows.first = static_cast<int>(rows.start);
    rows.last = static_cast<int>(rows.end);
    return rows;
}

bool ask_row_range(const char* start_prompt, const char* end_prompt, RowRange& rows) {
    double start = 0, end = 0;
    if (getnumber(&start, start_prompt) == 0 || getnumber(&end, end_prompt) == 0)
        return false;
    rows = row_range(start, end);
    return true;
}

bool open_chart_output(const char* start_prompt, const char* end_prompt, RowRange& rows) {
    if (diskprint && !open_print_file())
        return false;
    if (!ask_row_range(start_prompt, end_prompt, rows))
        return false;
    return diskprint || open_printer();
}

bool start_row_print(RowRange& rows) {
    if (!ready_to_print() || !open_chart_output("Starting at row ...", "Ending at row...", rows))
        return false;
    printer_family().set_up();
    return true;
}
