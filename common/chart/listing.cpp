#include "common/chart/listing.h"

#include <cstdio>

namespace morva::chart {

namespace {

bool listed(const Drawing& drawing, std::int32_t x, std::int32_t y) {
    const std::uint8_t cell = drawing.cells[static_cast<std::size_t>(y) * drawing.columns + x];
    return (cell & kCellOccupied) != 0 && drawing.shown[cell & kCellColour];
}

}  // namespace

std::string listing_header(const Drawing& drawing) {
    return "\nRow and column data for drawing " + drawing.name + " \n    Created on " +
           drawing.date + " at " + drawing.time + "\n\n";
}

std::string listing_row(const Drawing& drawing, std::int32_t y) {
    // Columns count from the left (x + 1, scanned from the left) or from the
    // right (AWID - x, scanned from the right edge).
    const bool from_left = drawing.columns_from_left;
    const std::int32_t step = from_left ? 1 : -1;
    const std::int32_t begin = from_left ? 0 : drawing.columns - 1;
    const std::int32_t end = from_left ? drawing.columns : -1;
    auto number = [&](std::int32_t x) { return from_left ? x + 1 : drawing.columns - x; };

    std::string line;
    for (std::int32_t x = begin; x != end; x += step) {
        if (!listed(drawing, x, y)) {
            continue;
        }
        if (line.empty()) {
            char label[32];
            std::snprintf(label, sizeof label, "\nROW %-5d: ", static_cast<int>(y + 1));
            line = label;
        }
        line += ' ';
        line += std::to_string(number(x));
        const std::int32_t run_start = x;
        while (x + step != end && listed(drawing, x + step, y)) {
            x += step;
        }
        if (x != run_start) {
            line += '-';
            line += std::to_string(number(x));
        }
        line += ",";
    }
    return line;
}

std::string listing_text(const Drawing& drawing, std::int32_t first_row, std::int32_t last_row) {
    std::string text = listing_header(drawing);
    for (std::int32_t y = first_row; y <= last_row; ++y) {
        text += listing_row(drawing, y);
    }
    return text + "\n\f";
}

}  // namespace morva::chart
