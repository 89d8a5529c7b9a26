// Cutting a chart into page tiles: each tile holds as many whole squares as
// fit, and neighbouring tiles repeat a band of squares so that the stitcher
// sees where one page joins the next.
#pragma once

#include <cstdint>
#include <vector>

namespace morva::chart {

// `count` squares from `start` (counted along one direction of the chart).
struct Span {
    std::int32_t start = 0;
    std::int32_t count = 0;
    bool operator==(const Span&) const = default;
};

// The fewest spans that cover `total` squares with at most `per_tile` squares
// each, every span after the first starting `overlap` squares before the end
// of the one before it, and all of them as long as each other to a square. An
// overlap that would leave no progress is made smaller.
std::vector<Span> plan_spans(std::int32_t total, std::int32_t per_tile, int overlap);

// Squares of span `index` that also stand on the span before it (at its start)
// and on the span after it (at its end).
struct Shared {
    std::int32_t before = 0;
    std::int32_t after = 0;
};
Shared shared_squares(const std::vector<Span>& spans, std::size_t index);

}  // namespace morva::chart
