// Cutting a chart into page tiles that repeat a band of squares.
#include "common/chart/tiles.h"

#include <gtest/gtest.h>

namespace {

using morva::chart::plan_spans;
using morva::chart::shared_squares;
using morva::chart::Span;

TEST(Tiles, SpansCoverTheChartWithTheOverlap) {
    // A span is its first square and its length. Starts lie per_tile - overlap apart, but at least
    // 1: 80 squares at 57 with overlap 2 step by 55, giving {0, 57} and {55, 25}. For 112 the
    // second span ends at 55 + 57 = 112, so a third from 110 would only repeat squares.
    const struct {
        const char* name;
        int total, per_tile, overlap;
        std::vector<Span> spans;
    } cases[] = {
        {"fits on one tile", 50, 57, 2, {{0, 50}}},
        {"exactly one tile", 57, 57, 2, {{0, 57}}},
        {"two tiles repeat two squares", 80, 57, 2, {{0, 57}, {55, 25}}},
        {"three tiles", 200, 85, 2, {{0, 85}, {83, 85}, {166, 34}}},
        {"no overlap", 80, 57, 0, {{0, 57}, {57, 23}}},
        {"a last tile of the overlap only is not needed", 112, 57, 2, {{0, 57}, {55, 57}}},
        {"overlap larger than a tile still advances",
         10,
         3,
         5,
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},
        {"nothing to print", 0, 57, 2, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plan_spans(c.total, c.per_tile, c.overlap), c.spans) << c.name;
    }
}

TEST(Tiles, SharedSquaresAreTheRepeatedBands) {
    const auto spans = plan_spans(200, 85, 2);
    // The first tile has no neighbour before it, so nothing is shared there.
    EXPECT_EQ(shared_squares(spans, 0).before, 0);
    EXPECT_EQ(shared_squares(spans, 0).after, 2);
    // Tile 1 is {83, 85}: it shares squares 83 and 84 with {0, 85}, and 166 and 167 with {166,
    // 34}.
    EXPECT_EQ(shared_squares(spans, 1).before, 2);
    EXPECT_EQ(shared_squares(spans, 1).after, 2);
    EXPECT_EQ(shared_squares(spans, 2).before, 2);
    EXPECT_EQ(shared_squares(spans, 2).after, 0);
}

}  // namespace
