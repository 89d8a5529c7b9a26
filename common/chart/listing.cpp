#include "common/chart/listing.h"

#include <cstdio>
#include <cstring>

namespace morva::chart {

namespace {

bool listed(const Drawing& drawing, std::int32_t x, std::int32_t y) {
    const int colour = drawing.colour_at(x, y);
    return colour >= 0 && drawing.shown[colour];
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

    // A row whose runs would pass the width of a printed line goes on in
    // further lines, each with the row's label, so that a printer clips
    // nothing and every line reads back on its own.
    char label[32];
    std::snprintf(label, sizeof label, "\nROW %-5d: ", static_cast<int>(y + 1));
    std::string text;
    std::size_t line_length = 0;  // characters of the line being written
    for (std::int32_t x = begin; x != end; x += step) {
        if (!listed(drawing, x, y)) {
            continue;
        }
        std::string run(1, ' ');
        run += std::to_string(number(x));
        const std::int32_t run_start = x;
        while (x + step != end && listed(drawing, x + step, y)) {
            x += step;
        }
        if (x != run_start) {
            run += '-';
            run += std::to_string(number(x));
        }
        run += ",";
        if (text.empty() || line_length + run.size() > kListingLineWidth) {
            text += label;
            line_length = std::strlen(label) - 1;  // without its line break
        }
        text += run;
        line_length += run.size();
    }
    return text;
}

std::string listing_text(const Drawing& drawing, std::int32_t first_row, std::int32_t last_row) {
    std::string text = listing_header(drawing);
    for (std::int32_t y = first_row; y <= last_row; ++y) {
        text += listing_row(drawing, y);
    }
    return text + "\n\f";
}

}  // namespace morva::chart
