// PCL laser printers: raster rows at 75 dots per inch (low quality) or 150
// (high), the band's picture 130 dots in from the left with its margin text
// at the left edge, and a form feed before the 55th text line of a page.
#include <string>

#include "print/band.h"
#include "print/channel.h"
#include "print/output.h"
#include "print/printer.h"

namespace {

constexpr short LINES_PER_PAGE = 54;  // text lines a page holds before a form feed
constexpr int FORM_FEED = 12;

void escape(const char* command) {
    p_out(ESC);
    str_prn(command);
}

constexpr int BAND_LEFT = 130;  // dots from the left edge of a chart's band

// Where the raster graphics of the band being sent begin: ESC *p#X.
int band_left = 0;

void escape_position(int dots) {
    escape(("*p" + std::to_string(dots) + "X").c_str());
}

// One more text line on the page during raster graphics; a full page is fed
// out. A form feed would end the graphics and leave the rows after it at the
// left edge, so the graphics end before it and start again after it at the
// band's place on the new page.
void count_raster_line() {
    if (++pcount > LINES_PER_PAGE) {
        escape("*rB");
        p_out(FORM_FEED);
        pcount = 0;
        escape_position(band_left);
        escape("*r1A");
    }
}

void laser_graphics(short line) {
    const int resolution = Prn_Mode == Prn_Norm ? 75 : 150;
    escape(Prn_Mode == Prn_Norm ? "*t75R" : "*t150R");
    escape("*r1A");
    const int row_bytes = dot_width / 8 + (dot_width % 8 != 0 ? 1 : 0);
    const std::string count = std::to_string(row_bytes);
    for (int row = MAX_BAND_ROWS - laser_rows; row < MAX_BAND_ROWS; ++row) {
        if (++lcount > resolution / 6) {
            lcount = 0;
            count_raster_line();
        }
        escape("*b");
        str_prn(count.c_str());
        p_out('W');
        const unsigned char dot = static_cast<unsigned char>(0x80 >> row);
        for (int j = 0; j < row_bytes; ++j) {
            unsigned char byte = 0;
            for (int m = 0; m < 8; ++m) {
                int column = j * 8 + m;
                if (column < dot_width && (band_byte(column, line) & dot) != 0)
                    byte |= static_cast<unsigned char>(0x80 >> m);
            }
            p_out(byte);
        }
    }
    laser_rows = prn_width[line];
    escape("*rB");
    for (int column = 0; column < dot_width; ++column) band_byte(column, line) = 0;
    escape("*p0X");
    band_left = 0;
}

void laser_line_end(short) {
    p_out('\r');
}

void laser_band_line(short line) {
    escape_position(BAND_LEFT);
    band_left = BAND_LEFT;
    laser_graphics(line);
    escape("*p0X");
    send_margin(line);
    laser_line_end(prn_width[line]);
}

void laser_header_band() {}

void laser_text_line() {
    if (pcount > LINES_PER_PAGE) {
        p_out(FORM_FEED);
        pcount = 0;
    }
}

void laser_chart_end() {
    p_out(FORM_FEED);
}

}  // namespace

const PrinterFamily LASER_PRINTER = {
    hp_setup,          laser_band_line, laser_graphics,  laser_line_end,
    laser_header_band, laser_text_line, laser_chart_end, nullptr};
