// The PDF printer family: the charts as PDF documents when the printer set-up
// names a PDF printer (a type line starting with "P").
#pragma once

#include "common/chart/chart.h"
#include "print/output.h"

using PdfChart = PrintedChart;

// The sheet as the charts see it: its squares, the drawing's colours, names
// and symbols, the colour filter, the column numbering, the name and the date.
morva::chart::Drawing sheet_drawing();

// Asks the row range and prints the chart as PDF, to the print file or the
// printer port, as the other printers do; non-zero when it was printed.
short pdf_print(PdfChart which);
