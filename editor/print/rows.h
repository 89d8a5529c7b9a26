// The range of rows a print asks for.
#pragma once

struct RowRange {
    double start = 0, end = 0;  // 0-based, as typed less 1, within the sheet
    int first = 0, last = -1;   // their whole parts; first above last: no rows
};

// Which squares a print shows: those whose colour the colour filter lets
// through (the symbol and block charts, the listing), or every occupied one
// (the header chart).
enum class PrintedSquares { filtered, all };

// Asks the first and the last row (numbered from 1 at the bottom), as
// row_range takes them. False when the user cancelled either prompt.
bool ask_row_range(const char* start_prompt, const char* end_prompt, RowRange& rows);
// The rows of typed numbers: a last row of 0 is the top edge, a number past
// the sheet (below 1, above its last row) the sheet's edge on that side, and
// rows given high to low are taken low to high.
RowRange row_range(double start, double end);
// True when a row of the range holds a square the print shows.
bool rows_hold_squares(const RowRange& rows, PrintedSquares which);

// The start of a chart after the printer-ready test: the print file (Disk
// print on), the rows, then the printer (Disk print off). False when the user
// cancelled, the output cannot be opened (after an alert), or the rows hold
// no square to print (after the alert "No squares in rows A to B"; a print
// file is then left as it was).
bool open_chart_output(const char* start_prompt, const char* end_prompt, RowRange& rows,
                       PrintedSquares which);
// The start of a header chart or a listing: the printer-ready test, the
// output and the rows ("Starting at row ...", "Ending at row..."), then the
// printer's set-up. False when the print is not to go on.
bool start_row_print(RowRange& rows, PrintedSquares which);
