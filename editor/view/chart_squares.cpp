// Many squares of the sheet at once: the picture that fillgridptc would
// leave square by square, composed one screen row at a time, so that the
// time goes with the pixels covered rather than with the squares when many
// squares share a pixel, and with the squares' rows and columns when each
// square covers many pixels.
//
// A square's pixels are its column's span across times its row's span down,
// clipped; where spans overlap (a square covers a pixel shared with its
// neighbour, or many squares fall on one pixel) the square drawn last wins:
// the highest row, and within it the rightmost column.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "sheet/dbase.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/graphout.h"

namespace {

constexpr std::uint8_t UNSET = 0xFF;  // a pixel of the row no square covers
constexpr std::int64_t LARGEST_SQUARE = LARGEST_DIMENSION - 1;  // the last column or row
// Rows are read whole once fewer than one pixel in this many found its
// square in the top row (few squares are occupied).
constexpr std::int64_t SCAN_RATIO = 32;

// The pixels a square covers along one axis, both ends included.
struct Span {
    int first, last;
};

// Consecutive pixels covered by the same squares: squares low..high.
struct Run {
    int first_pixel, last_pixel;
    std::int32_t low, high;
};

// The squares low..high of one axis that are wholly inside the window, with
// the pixel runs they cover within the clip region.
struct Axis {
    std::vector<Span> spans;
    std::vector<Run> runs;
};

// Pixel runs of squares low..high whose spans (in square order) all grow or
// all shrink; false when they do neither (a window that is not a number).
bool build_runs(Axis& axis, std::int64_t low, int clip_low, int clip_high) {
    axis.runs.clear();
    const std::vector<Span>& spans = axis.spans;
    const std::size_t count = spans.size();
    if (count == 0 || clip_low > clip_high) {
        return true;
    }
    bool growing = true, shrinking = true;
    for (std::size_t i = 1; i < count; ++i) {
        growing =
            growing && spans[i].first >= spans[i - 1].first && spans[i].last >= spans[i - 1].last;
        shrinking =
            shrinking && spans[i].first <= spans[i - 1].first && spans[i].last <= spans[i - 1].last;
    }
    if (!growing && !shrinking) {
        return false;
    }
    // The squares are walked in the order of their pixels: position k is
    // square low + k when growing, low + count - 1 - k when shrinking.
    const auto span_at = [&](std::size_t k) -> const Span& {
        return growing ? spans[k] : spans[count - 1 - k];
    };
    const auto square_at = [&](std::size_t k) {
        return growing ? low + static_cast<std::int64_t>(k)
                       : low + static_cast<std::int64_t>(count - 1 - k);
    };
    const int from = std::max(clip_low, span_at(0).first);
    const int to = std::min(clip_high, span_at(count - 1).last);
    // The squares covering pixel p are the positions first_covering ..
    // past_covering - 1: the spans ending at or after p that begin at or
    // before it.
    std::size_t first_covering = 0, past_covering = 0;
    for (int pixel = from; pixel <= to; ++pixel) {
        while (first_covering < count && span_at(first_covering).last < pixel) {
            ++first_covering;
        }
        while (past_covering < count && span_at(past_covering).first <= pixel) {
            ++past_covering;
        }
        if (first_covering >= past_covering) {
            continue;  // a pixel between two squares
        }
        auto a = static_cast<std::int32_t>(square_at(first_covering));
        auto b = static_cast<std::int32_t>(square_at(past_covering - 1));
        if (a > b) {
            std::swap(a, b);
        }
        if (!axis.runs.empty()) {
            Run& last = axis.runs.back();
            if (last.last_pixel == pixel - 1 && last.low == a && last.high == b) {
                last.last_pixel = pixel;
                continue;
            }
        }
        axis.runs.push_back({pixel, pixel, a, b});
    }
    return true;
}

// The squares lowest..highest of a row or column that lie wholly inside the
// window between `low_edge` and `high_edge`, as fillgridptc tests them.
void visible_squares(double low_edge, double high_edge, std::int64_t& lowest,
                     std::int64_t& highest) {
    const auto inside = [&](std::int64_t square) {
        const auto value = static_cast<short>(square);
        return low_edge <= value && high_edge - value >= 1;
    };
    lowest = std::max<std::int64_t>(lowest, world_whole(low_edge) - 1);
    highest = std::min<std::int64_t>(highest, world_whole(high_edge) + 1);
    while (lowest <= highest && !inside(lowest)) {
        ++lowest;
    }
    while (highest >= lowest && !inside(highest)) {
        --highest;
    }
}

// The test for "all of flags set" on eight cells at once: bit 0 of each
// byte of the result is set where the cell has them all.
struct FlagTest {
    std::uint8_t flags;
    int low_bit, high_bit;  // the lowest and highest bit of flags
    bool by_words;          // one or two bits: the eight-cell test applies

    explicit FlagTest(std::uint8_t wanted)
        : flags(wanted),
          low_bit(std::countr_zero(static_cast<unsigned>(wanted))),
          high_bit(7 - std::countl_zero(wanted)),
          by_words(std::endian::native == std::endian::little &&
                   (std::popcount(wanted) == 1 || std::popcount(wanted) == 2)) {}
    bool drawn(std::uint8_t cell) const { return (cell & flags) == flags; }
    std::uint64_t drawn_bytes(std::uint64_t word) const {
        return (word >> low_bit) & (word >> high_bit) & 0x0101010101010101ULL;
    }
};

// The rightmost column from low to high of the row's cells that is drawn,
// or -1; empty stretches are passed over eight cells at a time.
std::int64_t rightmost_drawn(const std::uint8_t* cells, std::int64_t low, std::int64_t high,
                             const FlagTest& test) {
    std::int64_t x = high;
    while (x >= low) {
        if (test.drawn(cells[x])) {
            return x;
        }
        if (test.by_words) {
            // Thirty-two empty cells are passed over at once: a drawn cell
            // in any of four words shows in the four together.
            while (x - 32 >= low) {
                std::uint64_t words[4];
                std::memcpy(words, cells + x - 32, sizeof words);
                if (test.drawn_bytes(words[0] | words[1] | words[2] | words[3]) != 0) {
                    break;
                }
                x -= 32;
            }
            while (x - 8 >= low) {
                std::uint64_t word;
                std::memcpy(&word, cells + x - 8, sizeof word);
                const std::uint64_t drawn = test.drawn_bytes(word);
                if (drawn != 0) {
                    return x - 8 + (63 - std::countl_zero(drawn)) / 8;
                }
                x -= 8;
            }
        }
        --x;
    }
    return -1;
}

// The pixels of each run whose rightmost square in this row is drawn, in
// its colour (ink = (cell & own_mask) | fixed) into the row `out` that begins
// at pixel `origin`; the numbers of the other runs go to `missed`. Most
// pixels find their square here, so this loop is kept small.
[[gnu::noinline]] std::uint32_t paint_rightmost(const Run* runs, std::uint32_t count,
                                                const std::uint8_t* cells, std::uint8_t flags,
                                                std::uint8_t own_mask, std::uint8_t fixed,
                                                std::uint8_t* out, int origin,
                                                std::uint32_t* missed) {
    std::uint32_t misses = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        const Run& run = runs[k];
        const std::uint8_t cell = cells[run.high];
        if ((cell & flags) != flags) {
            missed[misses++] = k;
            continue;
        }
        const auto ink = static_cast<std::uint8_t>((cell & own_mask) | fixed);
        std::uint8_t* at = out + (run.first_pixel - origin);
        const int length = run.last_pixel - run.first_pixel;
        if (length == 0) {
            *at = ink;
        } else {
            std::memset(at, ink, static_cast<std::size_t>(length) + 1);
        }
    }
    return misses;
}

// The same where every run is one pixel and each follows the last: run k
// is pixel k of `out`, and its rightmost square is highs[k].
[[gnu::noinline]] std::uint32_t paint_rightmost_pixels(
    const std::int32_t* highs, std::uint32_t count, const std::uint8_t* cells, std::uint8_t flags,
    std::uint8_t own_mask, std::uint8_t fixed, std::uint8_t* out, std::uint32_t* missed) {
    std::uint32_t misses = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint8_t cell = cells[highs[k]];
        if ((cell & flags) != flags) {
            missed[misses++] = k;
            continue;
        }
        out[k] = static_cast<std::uint8_t>((cell & own_mask) | fixed);
    }
    return misses;
}

// Scratch space kept between calls.
Axis columns, rows;
std::vector<std::uint32_t> pending;
std::vector<std::int32_t> run_highs;
std::vector<std::int32_t> first_run_of, last_run_of;
std::vector<std::uint8_t> settled;
std::vector<Span> stretches;
std::uint8_t line[SCREEN_WIDTH];

// Squares drawn one by one, in index order.
void fill_squares_plainly(std::int64_t first, std::int64_t last, const FlagTest& test,
                          short colour) {
    for (std::int64_t index = first; index <= last; ++index) {
        const std::uint8_t cell = sheet[index];
        if (test.drawn(cell)) {
            fillgridptc(static_cast<short>(index % AWID), static_cast<short>(index / AWID),
                        colour >= 0 ? colour : static_cast<short>(cell & CELL_COLOUR));
        }
    }
}

}  // namespace

void fill_squares(std::int64_t first, std::int64_t last, std::uint8_t flags, short colour) {
    if (sheet == nullptr || AWID <= 0) {
        return;
    }
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, static_cast<std::int64_t>(ASIZE) - 1);
    if (first > last) {
        return;
    }
    const FlagTest test(flags);
    const std::int64_t width = AWID;
    const std::int64_t first_row = first / width, last_row = last / width;
    const std::int64_t first_column = first % width, last_column = last % width;
    // The columns of row y that lie between first and last.
    const auto row_low = [&](std::int64_t y) { return y == first_row ? first_column : 0; };
    const auto row_high = [&](std::int64_t y) { return y == last_row ? last_column : width - 1; };

    // The rows and columns with squares wholly inside the window.
    std::int64_t low_row = first_row, high_row = std::min(last_row, LARGEST_SQUARE);
    std::int64_t low_column = 0, high_column = std::min(width - 1, LARGEST_SQUARE);
    visible_squares(Wyb, Wyt, low_row, high_row);
    visible_squares(Wxl, Wxr, low_column, high_column);
    if (low_row > high_row || low_column > high_column) {
        return;
    }

    // A fill mask or the exclusive-or mode makes a square's outline differ
    // from its filling; those pictures are drawn square by square.
    if (display_fill_masked() || display_write_mode() != _GPSET) {
        fill_squares_plainly(first, last, test, colour);
        return;
    }

    // The last square drawn leaves its colour as the current one; with no
    // square to draw nothing happens at all.
    short last_colour = -1;
    for (std::int64_t y = high_row; y >= low_row && last_colour < 0; --y) {
        const std::uint8_t* cells = sheet + y * width;
        const std::int64_t x = rightmost_drawn(cells, std::max(low_column, row_low(y)),
                                               std::min(high_column, row_high(y)), test);
        if (x >= 0) {
            last_colour = colour >= 0 ? colour : static_cast<short>(cells[x] & CELL_COLOUR);
        }
    }
    if (last_colour < 0) {
        return;
    }

    // Each square's pixel span across and down, as FillRect maps its corners.
    columns.spans.clear();
    for (std::int64_t x = low_column; x <= high_column; ++x) {
        const auto column = static_cast<short>(x);
        const short left = world_pixel_x(column), right = world_pixel_x(column + 1 - Wxpix);
        columns.spans.push_back({std::min(left, right), std::max(left, right)});
    }
    rows.spans.clear();
    for (std::int64_t y = low_row; y <= high_row; ++y) {
        const auto row = static_cast<short>(y);
        const short bottom = world_pixel_y(row), top = world_pixel_y(row + 1 - Wypix);
        rows.spans.push_back({std::min(top, bottom), std::max(top, bottom)});
    }
    short clip_left, clip_top, clip_right, clip_bottom;
    display_clip_region(&clip_left, &clip_top, &clip_right, &clip_bottom);
    if (!build_runs(columns, low_column, clip_left, clip_right) ||
        !build_runs(rows, low_row, clip_top, clip_bottom)) {
        fill_squares_plainly(first, last, test, colour);
        return;
    }

    cursoroff();
    // The composed row, from the clip region's left edge; UNSET where no
    // square is drawn.
    const auto at = [&](int pixel) { return line + (pixel - clip_left); };
    const std::vector<Run>& runs = columns.runs;
    if (runs.empty()) {
        _setcolor(last_colour);
        return;
    }
    bool runs_touch = true;  // no pixel between the first run and the last is left out
    bool one_pixel_runs = runs.front().first_pixel == runs.front().last_pixel;
    for (std::size_t k = 1; k < runs.size(); ++k) {
        runs_touch = runs_touch && runs[k].first_pixel == runs[k - 1].last_pixel + 1;
        one_pixel_runs = one_pixel_runs && runs[k].first_pixel == runs[k].last_pixel;
    }
    one_pixel_runs = one_pixel_runs && runs_touch;
    run_highs.clear();
    for (const Run& run : runs) {
        run_highs.push_back(run.high);
    }
    const int row_first_pixel = runs.front().first_pixel, row_last_pixel = runs.back().last_pixel;
    const Run* const run_data = runs.data();
    const auto run_count = static_cast<std::uint32_t>(runs.size());
    const auto own_mask = static_cast<std::uint8_t>(colour < 0 ? CELL_COLOUR : 0);
    const auto fixed_ink = static_cast<std::uint8_t>(colour < 0 ? 0 : colour & 15);
    const auto paint = [&](const Run& run, std::uint8_t cell) {
        std::memset(at(run.first_pixel), (cell & own_mask) | fixed_ink,
                    static_cast<std::size_t>(run.last_pixel - run.first_pixel + 1));
    };
    pending.resize(run_count);
    std::uint32_t* const waiting = pending.data();

    // Where few squares are occupied, the rows are read whole instead, eight
    // cells at a time: each drawn square found (from the right) settles the
    // runs that cover its column and are not settled yet. Column x is in runs
    // first_run_of[x - scan_low] .. last_run_of[x - scan_low] (none: -1).
    const std::int64_t scan_low = runs.front().low, scan_high = runs.back().high;
    first_run_of.assign(static_cast<std::size_t>(scan_high - scan_low + 1), -1);
    last_run_of.assign(first_run_of.size(), -1);
    for (std::uint32_t k = 0; k < run_count; ++k) {
        for (std::int64_t x = runs[k].low; x <= runs[k].high; ++x) {
            const auto at_column = static_cast<std::size_t>(x - scan_low);
            if (first_run_of[at_column] < 0) {
                first_run_of[at_column] = static_cast<std::int32_t>(k);
            }
            last_run_of[at_column] = static_cast<std::int32_t>(k);
        }
    }
    settled.resize(run_count);
    const auto scan_row = [&](const std::uint8_t* cells, std::int64_t low, std::int64_t high) {
        std::uint32_t newly = 0;
        for (std::int64_t x = std::min(high, scan_high); x >= std::max(low, scan_low); --x) {
            x = rightmost_drawn(cells, std::max(low, scan_low), x, test);
            if (x < 0) {
                break;
            }
            const auto at_column = static_cast<std::size_t>(x - scan_low);
            for (std::int32_t k = first_run_of[at_column]; k >= 0 && k <= last_run_of[at_column];
                 ++k) {
                if (settled[k] == 0) {
                    settled[k] = 1;
                    paint(runs[k], cells[x]);
                    ++newly;
                }
            }
        }
        return newly;
    };

    for (const Run& row_run : rows.runs) {
        // The row of pixels these squares' rows make: for each run of pixel
        // columns, the rightmost drawn square of the highest row that has one.
        std::memset(at(row_first_pixel), UNSET,
                    static_cast<std::size_t>(row_last_pixel - row_first_pixel + 1));
        std::uint32_t waiting_count = 0;
        bool scanning = false;
        for (std::int64_t y = row_run.high; y >= row_run.low; --y) {
            const std::uint8_t* const cells = sheet + y * width;
            const std::int64_t low = row_low(y), high = row_high(y);
            if (y == row_run.high) {
                if (low == 0 && high == width - 1 && one_pixel_runs) {
                    waiting_count =
                        paint_rightmost_pixels(run_highs.data(), run_count, cells, test.flags,
                                               own_mask, fixed_ink, at(row_first_pixel), waiting);
                } else if (low == 0 && high == width - 1) {
                    waiting_count = paint_rightmost(run_data, run_count, cells, test.flags,
                                                    own_mask, fixed_ink, line, clip_left, waiting);
                } else {
                    for (std::uint32_t k = 0; k < run_count; ++k) {
                        waiting[k] = k;
                    }
                    waiting_count = run_count;
                }
                if ((run_count - waiting_count) * SCAN_RATIO < run_count) {
                    scanning = true;
                    std::fill(settled.begin(), settled.end(), 1);
                    for (std::uint32_t i = 0; i < waiting_count; ++i) {
                        settled[waiting[i]] = 0;
                    }
                }
            }
            if (scanning) {
                waiting_count -= scan_row(cells, low, high);
                if (waiting_count == 0) {
                    break;
                }
                continue;
            }
            std::uint32_t kept = 0;
            for (std::uint32_t i = 0; i < waiting_count; ++i) {
                const Run& run = run_data[waiting[i]];
                const std::int64_t x =
                    rightmost_drawn(cells, std::max<std::int64_t>(run.low, low),
                                    std::min<std::int64_t>(run.high, high), test);
                if (x >= 0) {
                    paint(run, cells[x]);
                } else {
                    waiting[kept++] = waiting[i];
                }
            }
            waiting_count = kept;
            if (waiting_count == 0) {
                break;
            }
        }
        if (waiting_count == run_count) {
            continue;  // nothing drawn on these pixel rows
        }
        // The stretches of drawn pixels, written on every pixel row these
        // squares' rows cover alike.
        stretches.clear();
        if (waiting_count == 0 && runs_touch) {
            stretches.push_back({row_first_pixel, row_last_pixel});
        } else {
            for (int pixel = row_first_pixel; pixel <= row_last_pixel;) {
                if (*at(pixel) == UNSET) {
                    ++pixel;
                    continue;
                }
                const int start = pixel;
                while (pixel <= row_last_pixel && *at(pixel) != UNSET) {
                    ++pixel;
                }
                stretches.push_back({start, pixel - 1});
            }
        }
        for (int py = row_run.first_pixel; py <= row_run.last_pixel; ++py) {
            for (const Span& stretch : stretches) {
                display_put_row(static_cast<short>(stretch.first), static_cast<short>(py),
                                static_cast<short>(stretch.last - stretch.first + 1),
                                at(stretch.first));
            }
        }
    }
    _setcolor(last_colour);
}
