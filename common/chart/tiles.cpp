#include "common/chart/tiles.h"

#include <algorithm>

namespace morva::chart {

std::vector<Span> plan_spans(std::int32_t total, std::int32_t per_tile, int overlap) {
    std::vector<Span> spans;
    if (total <= 0 || per_tile <= 0) {
        return spans;
    }
    overlap = std::clamp(overlap, 0, std::max(0, per_tile - 1));
    // The fewest tiles that hold the squares with their repeated bands, then
    // the squares shared out evenly: tiles differ by one square at most, and
    // none is a sliver of a few new squares.
    const std::int64_t stride = per_tile - overlap;
    const std::int64_t tiles = total <= per_tile ? 1 : 1 + (total - per_tile + stride - 1) / stride;
    const std::int64_t squares = total + (tiles - 1) * overlap;  // with the repeats
    std::int32_t start = 0;
    for (std::int64_t k = 0; k < tiles; ++k) {
        const auto count = static_cast<std::int32_t>(squares / tiles + (k < squares % tiles));
        spans.push_back({start, count});
        start += count - overlap;
    }
    return spans;
}

Shared shared_squares(const std::vector<Span>& spans, std::size_t index) {
    Shared shared;
    const Span& span = spans[index];
    if (index > 0) {
        const Span& before = spans[index - 1];
        shared.before = std::max(0, before.start + before.count - span.start);
    }
    if (index + 1 < spans.size()) {
        shared.after = std::max(0, span.start + span.count - spans[index + 1].start);
    }
    return shared;
}

}  // namespace morva::chart
