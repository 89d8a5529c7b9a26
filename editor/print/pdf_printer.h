// The PDF printer family: the charts as PDF documents when the printer set-up
// names a PDF printer (a type line starting with "P").
#pragma once

enum class PdfChart { symbols, blocks, header, listing };

// Asks the row range and prints the chart as PDF, to the print file or the
// printer port, as the other printers do; non-zero when it was printed.
short pdf_print(PdfChart which);
