// Row/column listings: for every row, the column numbers of its filled
// squares with runs of neighbours written as ranges; printed (or written to a
// print file) and read back into the sheet.
#pragma once

// PRINT "Row/column": lists the occupied squares whose colour passes the
// colour filter; 0 when nothing was listed.
short printrowcol();
// FILE "R/c load" (mode 1: empties the sheet first) and "r/C merge" (mode 0:
// at a picked origin); squares come in the drawing colour.
short loadrowcol(short mode);
// Places one square read from a listing.
void setpoint(long x, long y, short mode);
// Reads one line of a listing, placing its squares; the line is changed
// (turned to lower case).
void read_listing_line(char* line, short mode);
