// A printer family: what the charts' band lines, line ends and pages become
// in one printer language. The charts are composed once (band lines of dot
// columns with their margin text and feeds, text lines, legend symbols) and
// the family in force turns them into bytes through p_out. Each family lives
// in a file of its own.
#pragma once

// The charts of the PRINT menu, as a family that lays out whole charts is
// handed them.
enum class PrintedChart { symbols, blocks, header, listing };

struct PrinterFamily {
    void (*set_up)();                  // before a chart or a listing
    void (*band_line)(short line);     // a chart's band line: margin text, dots, feed
    void (*graphics)(short line);      // the dots of one band line alone (graphics_out)
    void (*line_end)(short dot_rows);  // ends a printed line with a feed (vertical_space)
    void (*header_band)();             // before each band of a header chart
    void (*text_line)();               // a legend line was begun on the page
    void (*chart_end)();               // after the legend
    // A family that lays out whole charts itself prints one here, asking for
    // its rows as the others do, and has none of the calls above (they are
    // never made for it); null for a family of band lines.
    short (*whole_chart)(PrintedChart which);
};

extern const PrinterFamily DOT_MATRIX_PRINTER;  // eight-pin bit images
extern const PrinterFamily LASER_PRINTER;       // PCL raster graphics
extern const PrinterFamily PDF_PRINTER;         // PDF documents (in band.cpp)

// The family of the printer set up (print_type).
const PrinterFamily& printer_family();
