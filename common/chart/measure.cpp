// What a chart measures about the drawing: the part of the sheet that holds
// squares, and the thread the stitches take.
#include <algorithm>
#include <cmath>

#include "common/chart/chart.h"

namespace morva::chart {

namespace {

constexpr double kMmPerInch = 25.4;
// A skein is 8 m of six strands: three lengths of two strands, 24 m.
constexpr double kSkeinMm = 8000 * 6 / 2;
// On the front a cross is its two diagonals; on the back the thread goes
// along two sides of the square to the next stitch. A third more covers
// starting and ending each length and the moves between areas.
constexpr double kAllowance = 4.0 / 3.0;

}  // namespace

Used used_rectangle(const Drawing& drawing, Kind kind) {
    Used used;
    for (std::int32_t y = 0; y < drawing.rows; ++y) {
        const std::uint8_t* row = drawing.cells + static_cast<std::size_t>(y) * drawing.columns;
        for (std::int32_t x = 0; x < drawing.columns; ++x) {
            const std::uint8_t cell = row[x];
            if ((cell & kCellOccupied) == 0 ||
                (kind != Kind::header && !drawing.shown[cell & kCellColour])) {
                continue;
            }
            if (used.empty) {
                used = {false, x, x, y, y};
            } else {
                used.first_column = std::min(used.first_column, x);
                used.last_column = std::max(used.last_column, x);
                used.last_row = y;
            }
        }
    }
    return used;
}

double thread_per_cross_mm(int fabric) {
    const double side = kMmPerInch / std::max(fabric, 1);
    return (2 * std::sqrt(2.0) + 2) * side * kAllowance;
}

std::int64_t skeins_for(std::int64_t crosses, int fabric) {
    const double skeins =
        std::ceil(crosses * thread_per_cross_mm(fabric) / (kSkeinMm * kUsableSkein) - 1e-9);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(skeins));
}

}  // namespace morva::chart
