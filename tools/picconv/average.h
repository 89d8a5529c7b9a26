// A picture averaged down (or up) to the squares of a chart: each square
// takes the mean of the pixels it covers, in linear light, each pixel
// counted by the part of it the square covers. Pixels with alpha below one
// half are transparent; a square covered more by them than by the others
// stays empty.
#pragma once

#include <vector>

#include "picture.h"

namespace picconv {

struct Square {
    double red = 0, green = 0, blue = 0;  // linear light, 0 to 1
    bool empty = true;
};

// columns x rows squares, rows from the top; an empty vector when the
// memory for them is short.
std::vector<Square> average_squares(const Picture& picture, int columns, int rows);

}  // namespace picconv
