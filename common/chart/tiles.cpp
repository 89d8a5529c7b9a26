/*
 * Plans the overlapping spans of a chart's pages and, from neighbouring spans of such a list,
 * works out how many squares they repeat.
 */
#include "common/chart/tiles.h"

#include <algorithm>

namespace morva::chart {

std::vector<Span> plan_spans(std::int32_t total, std::int32_t per_tile, int overlap) {
    std::vector<Span> spans;
    if (total <= 0 || per_tile <= 0) {
        return spans;
    }
    // At least one square of progress is left: an overlap of 12 with 10 per tile becomes 9, a
    // stride of 1, and the loop below ends.
    overlap = std::clamp(overlap, 0, std::max(0, per_tile - 1));
    const std::int32_t stride = per_tile - overlap;
    for (std::int32_t start = 0;; start += stride) {
        // The last span may be shorter: 25 squares, 10 per tile and overlap 2 give starts 0, 8 and
        // 16 with counts 10, 10 and 9.
        const std::int32_t count = std::min(per_tile, total - start);
        spans.push_back({start, count});
        if (start + count >= total) {
            break;
        }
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
