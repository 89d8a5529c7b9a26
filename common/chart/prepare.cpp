#include "common/chart/prepare.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/chart/symbol_set.h"

namespace morva::chart::detail {

namespace {

bool kind_has_key(Kind kind) {
    return kind != Kind::header && kind != Kind::listing;
}

// The symbol of each colour: the set's symbol of its print symbol. With the
// set's characters, a colour used in the chart whose print symbol an earlier
// one already shows takes the next symbol no colour shows, so that no two
// threads of the key share a character; the dot patterns are only 16.
// A chart of another chart program gives each thread a symbol of the set
// by its patno (-1 for one the set lacks, which takes the next free one).
std::vector<int> colour_symbols(const Drawing& drawing, const std::vector<std::int64_t>& counts,
                                bool patterns) {
    const int colours = drawing.colour_count();
    std::vector<int> symbol(static_cast<std::size_t>(colours), 0);
    std::array<bool, kSymbolSetSize> taken{};
    int next = kPrintSymbols;
    const bool many = drawing.stitches != nullptr;
    for (int colour = 0; colour < colours; ++colour) {
        const int patno = drawing.patno[colour];
        symbol[colour] = many ? patno : print_symbol(patno);
        if (patterns && !many) {
            continue;
        }
        if (!many && counts[colour] <= 0) {
            continue;
        }
        if (symbol[colour] < 0 || symbol[colour] >= kSymbolSetSize || taken[symbol[colour]]) {
            while (next < kSymbolSetSize && taken[next]) {
                ++next;
            }
            // Past the set's end the symbols start again.
            symbol[colour] = next < kSymbolSetSize ? next++ : colour % kSymbolSetSize;
        }
        taken[symbol[colour]] = true;
    }
    if (patterns && many) {
        for (int& s : symbol) s %= kPrintSymbols;  // the dot patterns are only 16
    }
    return symbol;
}

// The share of a cross's thread a part stitch takes.
double cross_share(model::PartKind kind) {
    switch (kind) {
        case model::PartKind::half_slash:
        case model::PartKind::half_backslash:
            return 0.5;
        case model::PartKind::three_quarter:
            return 0.75;
        case model::PartKind::quarter:
        case model::PartKind::petite:
            return 0.25;
    }
    return 0.5;
}

}  // namespace

SymbolFace choose_symbols(const Drawing& drawing, Options& options) {
    SymbolFace symbols;
    if (!options.patterns) {
        symbols = text_symbols();
        options.patterns = std::any_of(symbols.glyphs.begin(), symbols.glyphs.end(),
                                       [](const SymbolGlyph& glyph) { return glyph.text.empty(); });
    }
    if (options.patterns) {
        symbols = pattern_symbols(drawing.symbols);
    }
    return symbols;
}

std::vector<std::int64_t> count_colours(const Chart& chart) {
    std::vector<std::int64_t> counts(static_cast<std::size_t>(chart.drawing.colour_count()), 0);
    for (std::int32_t y = chart.first_row; y <= chart.last_row; ++y) {
        for (std::int32_t x = chart.first_column; x <= chart.last_column; ++x) {
            const int colour = chart.colour_at(x, y);
            if (colour >= 0) {
                ++counts[colour];
            }
        }
    }
    return counts;
}

std::vector<KeyRow> key_rows(const Drawing& drawing, const threads::Table* table, bool names_only,
                             const std::vector<int>& symbol,
                             const std::vector<std::int64_t>& counts) {
    std::vector<KeyRow> rows;
    const threads::Table& named_from = table != nullptr ? *table : threads::dmc();
    for (int colour = 0; colour < drawing.colour_count(); ++colour) {
        // A chart's every thread is in its key, used or not.
        if (counts[colour] <= 0 && drawing.stitches == nullptr) {
            continue;
        }
        KeyRow row;
        row.colour = colour;
        row.symbol = symbol[colour];
        row.rgb = palette_colour(drawing, colour);
        row.stitches = counts[colour];
        row.colour_name = printable(drawing.names[colour]);
        if (drawing.stitches != nullptr) {
            // The chart names its threads itself.
            const model::Thread& thread =
                drawing.stitches->threads[static_cast<std::size_t>(colour)];
            row.brand = printable(thread.brand);
            row.number = printable(thread.number);
            row.name = printable(thread.name);
            if (thread.blend) {
                // The second thread in the needle: "Black + DMC 321 Red".
                model::Thread second;
                second.brand = thread.blend->brand;
                second.number = thread.blend->number;
                second.name = thread.blend->name;
                const std::string other = printable(model::label(second));
                row.name += (row.name.empty() ? "+ " : " + ") + (other.empty() ? "blend" : other);
            }
            row.strands = thread.strands > 0 ? thread.strands : kStrands;
            rows.push_back(std::move(row));
            continue;
        }
        if (names_only) {
            rows.push_back(std::move(row));
            continue;
        }
        const threads::Thread* thread = threads::named_thread(named_from, row.colour_name);
        if (thread == nullptr && !named_from.threads.empty()) {
            const colour::Lab lab =
                colour::lab_from_rgb8(colour::rgb8_from_palette_entry(drawing.palette[colour]));
            thread = &threads::nearest(named_from, lab);
            row.nearest = true;
        }
        if (thread != nullptr) {
            row.brand = named_from.brand;
            row.number = thread->number;
            row.name = thread->name;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void count_stitches(const Chart& chart, std::vector<KeyRow>& key) {
    const model::Chart& stitches = *chart.drawing.stitches;
    std::vector<KeyRow*> row_of(static_cast<std::size_t>(chart.drawing.colour_count()), nullptr);
    for (KeyRow& row : key) {
        row_of[static_cast<std::size_t>(row.colour)] = &row;
    }
    // The printed range, in squares from the chart's top and left edges.
    const double left = chart.first_column, right = chart.last_column + 1.0;
    const double top = chart.drawing.rows - 1 - chart.last_row;
    const double bottom = chart.drawing.rows - chart.first_row;
    const auto inside = [&](double x, double y) {
        return x >= left && x <= right && y >= top && y <= bottom;
    };
    const auto row_for = [&](std::int32_t thread) -> KeyRow* {
        return thread >= 0 && static_cast<std::size_t>(thread) < row_of.size()
                   ? row_of[static_cast<std::size_t>(thread)]
                   : nullptr;
    };
    for (const model::PartStitch& part : stitches.part_stitches) {
        KeyRow* row = row_for(part.thread);
        if (row != nullptr && inside(part.x + 0.5, part.y + 0.5)) {
            ++row->part_stitches;
            row->part_crosses += cross_share(part.kind);
        }
    }
    const double mm_per_square = 25.4 / std::max(chart.fabric, 1);
    for (const model::BackStitch& line : stitches.back_stitches) {
        KeyRow* row = row_for(line.thread);
        if (row != nullptr && inside((line.x1 + line.x2) / 4.0, (line.y1 + line.y2) / 4.0)) {
            row->back_mm += std::hypot(line.x2 - line.x1, line.y2 - line.y1) / 2 * mm_per_square;
        }
    }
    for (const model::Object& object : stitches.objects) {
        KeyRow* row = row_for(object.thread);
        if (row == nullptr || !inside(object.x, object.y)) {
            continue;
        }
        row->knots += object.kind == model::ObjectKind::knot;
        row->beads += object.kind == model::ObjectKind::bead;
    }
    std::stable_sort(key.begin(), key.end(), [&](const KeyRow& a, const KeyRow& b) {
        return model::comes_before(stitches.threads[static_cast<std::size_t>(a.colour)],
                                   stitches.threads[static_cast<std::size_t>(b.colour)]);
    });
    // On the symbol chart each thread's back stitches have a style of their own.
    int next = 0;
    for (KeyRow& row : key) {
        row.line_style = chart.kind == Kind::symbol && row.back_mm > 0 ? next++ : -1;
    }
}

Prepared prepare(const Drawing& drawing, const Options& options, const SymbolFace* symbols) {
    Options clamped = options;
    clamped.square_mm = std::clamp(options.square_mm, kMinSquareMm, kMaxSquareMm);
    clamped.overlap = std::clamp(options.overlap, 0, kMaxOverlap);
    clamped.png_square_pixels =
        std::clamp(options.png_square_pixels, kMinSquarePixels, kMaxSquarePixels);
    clamped.png_page_dpi = std::clamp(options.png_page_dpi, kMinPageDpi, kMaxPageDpi);
    clamped.fabric = std::clamp(options.fabric, kMinFabric, kMaxFabric);
    clamped.first_row = std::clamp(options.first_row, 0, std::max(drawing.rows, 0));
    clamped.last_row = std::clamp(options.last_row, -1, std::max(drawing.rows - 1, -1));
    clamped.first_column = std::clamp(options.first_column, 0, std::max(drawing.columns - 1, 0));
    clamped.last_column =
        std::clamp(options.last_column, clamped.first_column, std::max(drawing.columns - 1, 0));
    if (drawing.columns <= 0 || drawing.rows <= 0 || clamped.first_row > clamped.last_row) {
        clamped.first_row = 0;
        clamped.last_row = -1;
    }
    Prepared prepared{clamped,
                      Chart{drawing, options.kind, clamped.first_row, clamped.last_row, symbols,
                            clamped.first_column, clamped.last_column, clamped.fabric}};
    Chart& chart = prepared.chart;
    if (kind_has_key(options.kind)) {
        chart.counts = count_colours(chart);
        chart.symbol = colour_symbols(drawing, chart.counts, options.patterns);
        chart.key = key_rows(drawing, options.threads, options.colour_names_only, chart.symbol,
                             chart.counts);
        if (drawing.stitches != nullptr)
            count_stitches(chart, chart.key);
    }
    return prepared;
}

}  // namespace morva::chart::detail
