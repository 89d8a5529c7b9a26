// The first of a chart's three passes: the options within their bounds, the
// symbols' face, and the chart they print (the colours counted in the printed
// range, each colour's symbol, the key). The pages are then laid out from it
// (layout.h) and drawn (pages.h).
#pragma once

#include "common/chart/chart.h"
#include "common/chart/draw.h"
#include "common/chart/symbol_font.h"

namespace morva::chart::detail {

// The options within their bounds, and the chart they print.
struct Prepared {
    Options options;
    Chart chart;
};

// The characters of the symbol set, unless the dot patterns are asked for or
// the font found lacks some of the characters: then the drawing's dot
// patterns, and `options.patterns` says so.
SymbolFace choose_symbols(const Drawing& drawing, Options& options);

// The squares of each colour in the printed range (colours the filter lets
// through).
std::vector<std::int64_t> count_colours(const Chart& chart);

// The key's rows of the colours that `counts` finds in the chart: the thread
// of a colour named after one of `table` (DMC's without a table: "DMC 321",
// "321 Red") and the nearest of its threads to any other colour; no threads
// with `names_only`.
std::vector<KeyRow> key_rows(const Drawing& drawing, const threads::Table* table, bool names_only,
                             const std::vector<int>& symbol,
                             const std::vector<std::int64_t>& counts);

// The key's counts of a chart of another chart program: each row's part
// stitches, back-stitch length, knots and beads in the printed range, its
// strands and line style; the rows in the order of brand and number.
void count_stitches(const Chart& chart, std::vector<KeyRow>& key);

// The chart of `drawing` as `options` ask for it; `symbols` is null while the
// chart is only laid out (to count its pages).
Prepared prepare(const Drawing& drawing, const Options& options, const SymbolFace* symbols);

}  // namespace morva::chart::detail
