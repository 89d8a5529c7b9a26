// Reads print files back into dots, for the tests: the eight-pin bit images
// and line spacing of dot-matrix printers, and the PCL raster graphics of
// laser printers, as far as the editor's prints use them.
//
// Dots are counted in the picture's own units: across, single-density bit
// image columns (a double-density byte pair is one column) or raster dots;
// down, pins (1/72 inch) or raster rows. Both families of one chart therefore
// give the same picture.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace print_test {

struct Graphic {
    int x = 0, y = 0;      // the top-left dot of the bit image or of its first raster row
    int width = 0;         // columns (raster dots of a row)
    int rows = 8;          // raster rows sent (8 for a bit image)
    bool doubled = false;  // sent at double density (bit images) / 150 dpi (raster)
};

struct Decoded {
    std::set<std::pair<int, int>> dots;  // (x, y)
    std::vector<Graphic> graphics;
    std::vector<std::string> lines;  // the text of each printed line (margins included)
    int form_feeds = 0;
    // The graphics index before which each form feed came.
    std::vector<std::size_t> feed_before;
    std::string error;  // a byte sequence the decoder does not know; empty when all was read

    bool dot(int x, int y) const { return dots.count({x, y}) != 0; }
};

Decoded decode_dot_matrix(const std::string& bytes);
Decoded decode_laser(const std::string& bytes);

}  // namespace print_test
