// The range of rows a print asks for.
#pragma once

struct RowRange {
    double start = 0, end = 0;  // 0-based, as typed less 1, within the sheet
    int first = 0, last = -1;   // their whole parts; first above last: no rows
};

// Asks the first and the last row (numbered from 1 at the bottom); a start
// below 1 becomes 1 and an end past the sheet its last row. False when the
// user cancelled either prompt.
bool ask_row_range(const char* start_prompt, const char* end_prompt, RowRange& rows);
// The same rule for numbers already typed.
RowRange row_range(double start, double end);

// The start of a chart after the printer-ready test: the print file (Disk
// print on), the rows, then the printer (Disk print off). False when the user
// cancelled or the output cannot be opened (after an alert).
bool open_chart_output(const char* start_prompt, const char* end_prompt, RowRange& rows);
// The start of a header chart or a listing: the printer-ready test, the
// output and the rows ("Starting at row ...", "Ending at row..."), then the
// printer's set-up. False when the print is not to go on.
bool start_row_print(RowRange& rows);
