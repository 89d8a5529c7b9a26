// Cutting a chart into page tiles that repeat a band of squares.
#include "common/chart/tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using morva::chart::plan_spans;
using morva::chart::shared_squares;
using morva::chart::Span;

TEST(Tiles, SpansCoverTheChartWithTheOverlap) {
    // Each span is a start and a count. For 200 squares at 85 a tile with overlap 2, two tiles
    // hold only 168, so three are needed; the 4 repeated squares make 204 to share out, 68 each,
    // with starts 66 apart. At 120 by 58 the shares of 124 are uneven, and the first tile takes
    // the odd square. An overlap of 5 on tiles of 3 acts as 2, so each tile adds one square.
    const struct {
        const char* name;
        int total, per_tile, overlap;
        std::vector<Span> spans;
    } cases[] = {
        {"fits on one tile", 50, 57, 2, {{0, 50}}},
        {"exactly one tile", 57, 57, 2, {{0, 57}}},
        {"two even tiles repeat two squares", 80, 57, 2, {{0, 41}, {39, 41}}},
        {"three tiles", 200, 85, 2, {{0, 68}, {66, 68}, {132, 68}}},
        {"120 columns of 58 a page: no sliver", 120, 58, 2, {{0, 42}, {40, 41}, {79, 41}}},
        {"no overlap", 80, 57, 0, {{0, 40}, {40, 40}}},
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

// Every size of chart and tile: the spans reach from the first square to the
// last, each repeats the overlap, they differ by a square at most, and one
// tile fewer could not hold the squares.
TEST(Tiles, SpansAreTheFewestAndEven) {
    for (int total = 1; total <= 130; ++total) {
        for (int per_tile = 2; per_tile <= 40; per_tile += 3) {
            for (int asked = 0; asked <= 3; ++asked) {
                const auto spans = plan_spans(total, per_tile, asked);
                // An overlap as large as the tile would never advance, so the expected one is
                // capped: tiles of 2 asked to repeat 3 squares repeat 1.
                const int overlap = std::min(asked, per_tile - 1);
                const std::string where = std::to_string(total) + " in tiles of " +
                                          std::to_string(per_tile) + ", overlap " +
                                          std::to_string(overlap);
                // Stops the test here, since front() and back() on an empty vector are undefined.
                ASSERT_FALSE(spans.empty()) << where;
                EXPECT_EQ(spans.front().start, 0) << where;
                EXPECT_EQ(spans.back().start + spans.back().count, total) << where;
                int shortest = per_tile, longest = 0;
                for (std::size_t k = 0; k < spans.size(); ++k) {
                    shortest = std::min(shortest, spans[k].count);
                    longest = std::max(longest, spans[k].count);
                    if (k > 0) {
                        EXPECT_EQ(spans[k].start, spans[k - 1].start + spans[k - 1].count - overlap)
                            << where;
                    }
                }
                EXPECT_LE(longest, per_tile) << where;
                EXPECT_LE(longest - shortest, 1) << where;
                // A number n of tiles holds n * per_tile - (n - 1) * overlap different squares.
                // For 10 squares in tiles of 5 with overlap 2, three tiles hold 11 and two only 8.
                // A single span has no smaller plan to compare with.
                const auto fewer = static_cast<int>(spans.size()) - 1;
                if (fewer > 0) {
                    EXPECT_LT(fewer * per_tile - (fewer - 1) * overlap, total) << where;
                }
            }
        }
    }
}

TEST(Tiles, SharedSquaresAreTheRepeatedBands) {
    // The spans start at 0, 66 and 132 with 68 squares each, so squares 66 and 67 are on both of
    // the first two tiles. The outer edges have no neighbour and share 0.
    const auto spans = plan_spans(200, 85, 2);
    EXPECT_EQ(shared_squares(spans, 0).before, 0);
    EXPECT_EQ(shared_squares(spans, 0).after, 2);
    EXPECT_EQ(shared_squares(spans, 1).before, 2);
    EXPECT_EQ(shared_squares(spans, 1).after, 2);
    EXPECT_EQ(shared_squares(spans, 2).before, 2);
    EXPECT_EQ(shared_squares(spans, 2).after, 0);
}

}  // namespace
