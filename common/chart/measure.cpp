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

// The squares a chart's part stitches, back stitches, knots and beads touch,
// added to `used` (rows counted from the bottom, as the sheet's).
void extend_by_stitches(const Drawing& drawing, Kind kind, Used& used) {
    const auto add = [&](std::int32_t x, std::int32_t top_row, int colour) {
        if (kind != Kind::header && !drawing.shown[colour]) {
            return;
        }
        x = std::clamp(x, 0, drawing.columns - 1);
        const std::int32_t y = std::clamp(drawing.rows - 1 - top_row, 0, drawing.rows - 1);
        if (used.empty) {
            used = {false, x, x, y, y};
            return;
        }
        used.first_column = std::min(used.first_column, x);
        used.last_column = std::max(used.last_column, x);
        used.first_row = std::min(used.first_row, y);
        used.last_row = std::max(used.last_row, y);
    };
    const model::Chart& chart = *drawing.stitches;
    for (const model::PartStitch& part : chart.part_stitches) {
        add(part.x, part.y, part.thread);
    }
    // Both ends of a back stitch, each in the square below and right of it.
    for (const model::BackStitch& line : chart.back_stitches) {
        add(line.x1 / 2, line.y1 / 2, line.thread);
        add(line.x2 / 2, line.y2 / 2, line.thread);
    }
    for (const model::Object& object : chart.objects) {
        add(static_cast<std::int32_t>(object.x), static_cast<std::int32_t>(object.y),
            object.thread);
    }
}

}  // namespace

Used used_rectangle(const Drawing& drawing, Kind kind) {
    Used used;
    for (std::int32_t y = 0; y < drawing.rows; ++y) {
        for (std::int32_t x = 0; x < drawing.columns; ++x) {
            const int colour = drawing.colour_at(x, y);
            if (colour < 0 || (kind != Kind::header && !drawing.shown[colour])) {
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
    if (drawing.stitches != nullptr) {
        extend_by_stitches(drawing, kind, used);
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

std::int64_t skeins_for(double crosses, double back_mm, int fabric) {
    const double mm = crosses * thread_per_cross_mm(fabric) + back_mm * 2 * kAllowance;
    const double skeins = std::ceil(mm / (kSkeinMm * kUsableSkein) - 1e-9);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(skeins));
}

}  // namespace morva::chart
