// The row/column listing: for every row of a range that holds squares, the
// column numbers of its squares, neighbours written as ranges. Text a person
// can follow square by square, and that the editor reads back.
#pragma once

#include <cstdint>
#include <string>

#include "common/chart/chart.h"

namespace morva::chart {

// The listing's two header lines: the drawing's name, the date and the time.
std::string listing_header(const Drawing& drawing);

// Characters a printed line of the listing holds at most.
inline constexpr std::size_t kListingLineWidth = 80;

// The lines of sheet row `y` (0 at the bottom), each starting with its line
// break, or nothing when the row holds no listed square: a square is listed
// when it is occupied and its colour passes the filter. Runs that would pass
// kListingLineWidth characters go on in further lines with the same label.
std::string listing_row(const Drawing& drawing, std::int32_t y);

// The whole listing of rows `first_row` to `last_row` (0-based, inclusive),
// with the header and the closing line break and form feed.
std::string listing_text(const Drawing& drawing, std::int32_t first_row, std::int32_t last_row);

}  // namespace morva::chart
