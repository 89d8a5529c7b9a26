// The band buffer shared by the graphic prints: three band lines of 8-dot
// columns, each sent with its 5-character margin text and followed by a feed
// of its own height in dot rows; and the text lines counted on a page.
#pragma once

#include <vector>

inline constexpr int BAND_LINES = 3;
inline constexpr int MARGIN_SIZE = 10;  // a margin slot; its first 5 characters print
inline constexpr int MARGIN_WIDTH = 5;
inline constexpr int MAX_BAND_ROWS = 8;  // dot rows of one band line
// The widest band line: the buffer's size once had to fit in 16 bits.
inline constexpr int MAX_DOT_WIDTH = 65535 / BAND_LINES;

// Column c of band line l is byte c * 3 + l; bit 7 is the top dot.
inline std::vector<unsigned char> prn_buf;
inline short dot_width = 0;     // columns per band line
inline short buf_ptr = 0;       // next column to fill
inline short current_line = 0;  // band line being filled, 0-2
// The feed in dot rows after each band line; a line h rows high has its dots
// in its bottom h rows and stores h with the line printed before it.
inline short prn_width[BAND_LINES] = {MAX_BAND_ROWS, MAX_BAND_ROWS, MAX_BAND_ROWS};
inline char margin_string[BAND_LINES][MARGIN_SIZE] = {"     ", "     ", "     "};

inline short pcount = 0;  // text lines printed on the current page
inline short lcount = 0;  // laser raster rows since the last counted text line
// The laser printer sends only the occupied rows of a line: the count stored
// with the line sent before it.
inline short laser_rows = MAX_BAND_ROWS;

// Allocates the buffer for `width` columns (1 to MAX_DOT_WIDTH) and sets
// dot_width; false when it cannot be had.
bool alloc_band_buffer(int width);
void free_band_buffer();
// The buffer position and line back to 0.
void reset_band();
inline unsigned char& band_byte(int column, int line) {
    return prn_buf[static_cast<std::size_t>(column) * BAND_LINES + line];
}

// Appends one column byte to the current band line; every third line sends
// the three lines.
void print_buffer(unsigned char column);
// Sends band lines 0 to count - 1 and empties the buffer.
void graphics_line(short count);
// Sends one band line as graphics.
void graphics_out(short line);
// Ends a printed line with a feed of n dot rows.
void vertical_space(short n);
// Sends the 5 margin characters of a band line and blanks them.
void send_margin(short line);
void blank_margin(short line);
