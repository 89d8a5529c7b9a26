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

// The squares first..last of the sheet (in index order) by rows and columns,
// and the rows and columns of them that lie wholly inside the window.
struct Extent {
    std::int64_t width;
    std::int64_t first_row, last_row, first_column, last_column;
    std::int64_t low_row, high_row, low_column, high_column;

    // The columns of row y that lie between first and last.
    std::int64_t row_low(std::int64_t y) const { return y == first_row ? first_column : 0; }
    std::int64_t row_high(std::int64_t y) const { return y == last_row ? last_column : width - 1; }
};

// False when no square of first..last lies wholly inside the window.
bool visible_extent(std::int64_t first, std::int64_t last, Extent& extent) {
    const std::int64_t width = AWID;
    extent.width = width;
    extent.first_row = first / width;
    extent.last_row = last / width;
    extent.first_column = first % width;
    extent.last_column = last % width;
    extent.low_row = extent.first_row;
    extent.high_row = std::min(extent.last_row, LARGEST_SQUARE);
    extent.low_column = 0;
    extent.high_column = std::min(width - 1, LARGEST_SQUARE);
    visible_squares(Wyb, Wyt, extent.low_row, extent.high_row);
    visible_squares(Wxl, Wxr, extent.low_column, extent.high_column);
    return extent.low_row <= extent.high_row && extent.low_column <= extent.high_column;
}

// The colour the last square drawn leaves as the current one (the highest
// row's rightmost), or -1 when no square is drawn at all.
short last_drawn_colour(const Extent& extent, const FlagTest& test, short colour) {
    for (std::int64_t y = extent.high_row; y >= extent.low_row; --y) {
        const std::uint8_t* cells = sheet + y * extent.width;
        const std::int64_t x =
            rightmost_drawn(cells, std::max(extent.low_column, extent.row_low(y)),
                            std::min(extent.high_column, extent.row_high(y)), test);
        if (x >= 0) {
            return colour >= 0 ? colour : static_cast<short>(cells[x] & CELL_COLOUR);
        }
    }
    return -1;
}

// Each square's pixel span across and down, as FillRect maps its corners,
// and the pixel runs of both axes within the clip region; false when the
// window maps squares to pixels in no order.
bool map_squares_to_pixels(const Extent& extent, short clip_left, short clip_top, short clip_right,
                           short clip_bottom) {
    columns.spans.clear();
    for (std::int64_t x = extent.low_column; x <= extent.high_column; ++x) {
        const auto column = static_cast<short>(x);
        const short left = world_pixel_x(column), right = world_pixel_x(column + 1 - Wxpix);
        columns.spans.push_back({std::min(left, right), std::max(left, right)});
    }
    rows.spans.clear();
    for (std::int64_t y = extent.low_row; y <= extent.high_row; ++y) {
        const auto row = static_cast<short>(y);
        const short bottom = world_pixel_y(row), top = world_pixel_y(row + 1 - Wypix);
        rows.spans.push_back({std::min(top, bottom), std::max(top, bottom)});
    }
    return build_runs(columns, extent.low_column, clip_left, clip_right) &&
           build_runs(rows, extent.low_row, clip_top, clip_bottom);
}

// Composes the rows of pixels that the squares' rows make, one run of pixel
// rows at a time, in `line` from the clip region's left edge, and writes
// them to the screen. For each run of pixel columns the pixel takes the
// rightmost drawn square of the highest row that has one.
class RowComposer {
  public:
    RowComposer(const Extent& extent, const FlagTest& test, short colour, int clip_left)
        : extent_(extent),
          test_(test),
          clip_left_(clip_left),
          runs_(columns.runs),
          run_count_(static_cast<std::uint32_t>(columns.runs.size())),
          own_mask_(static_cast<std::uint8_t>(colour < 0 ? CELL_COLOUR : 0)),
          fixed_ink_(static_cast<std::uint8_t>(colour < 0 ? 0 : colour & 15)) {
        one_pixel_runs_ = runs_.front().first_pixel == runs_.front().last_pixel;
        for (std::size_t k = 1; k < runs_.size(); ++k) {
            runs_touch_ = runs_touch_ && runs_[k].first_pixel == runs_[k - 1].last_pixel + 1;
            one_pixel_runs_ = one_pixel_runs_ && runs_[k].first_pixel == runs_[k].last_pixel;
        }
        one_pixel_runs_ = one_pixel_runs_ && runs_touch_;
        run_highs.clear();
        for (const Run& run : runs_) {
            run_highs.push_back(run.high);
        }
        first_pixel_ = runs_.front().first_pixel;
        last_pixel_ = runs_.back().last_pixel;
        pending.resize(run_count_);
        waiting_ = pending.data();
        index_columns();
    }

    // The pixel rows of `row_run`, composed and written.
    void draw(const Run& row_run) {
        const std::uint32_t waiting_count = compose(row_run);
        if (waiting_count == run_count_) {
            return;  // nothing drawn on these pixel rows
        }
        write(row_run, waiting_count);
    }

  private:
    std::uint8_t* at(int pixel) const { return line + (pixel - clip_left_); }

    void paint(const Run& run, std::uint8_t cell) const {
        std::memset(at(run.first_pixel), (cell & own_mask_) | fixed_ink_,
                    static_cast<std::size_t>(run.last_pixel - run.first_pixel + 1));
    }

    // Where few squares are occupied, the rows are read whole instead, eight
    // cells at a time: each drawn square found (from the right) settles the
    // runs that cover its column and are not settled yet. Column x is in runs
    // first_run_of[x - scan_low] .. last_run_of[x - scan_low] (none: -1).
    void index_columns() {
        scan_low_ = runs_.front().low;
        scan_high_ = runs_.back().high;
        first_run_of.assign(static_cast<std::size_t>(scan_high_ - scan_low_ + 1), -1);
        last_run_of.assign(first_run_of.size(), -1);
        for (std::uint32_t k = 0; k < run_count_; ++k) {
            for (std::int64_t x = runs_[k].low; x <= runs_[k].high; ++x) {
                const auto at_column = static_cast<std::size_t>(x - scan_low_);
                if (first_run_of[at_column] < 0) {
                    first_run_of[at_column] = static_cast<std::int32_t>(k);
                }
                last_run_of[at_column] = static_cast<std::int32_t>(k);
            }
        }
        settled.resize(run_count_);
    }

    // The runs settled by the row's drawn squares, read from the right.
    std::uint32_t scan_row(const std::uint8_t* cells, std::int64_t low, std::int64_t high) {
        std::uint32_t newly = 0;
        for (std::int64_t x = std::min(high, scan_high_); x >= std::max(low, scan_low_); --x) {
            x = rightmost_drawn(cells, std::max(low, scan_low_), x, test_);
            if (x < 0) {
                break;
            }
            const auto at_column = static_cast<std::size_t>(x - scan_low_);
            for (std::int32_t k = first_run_of[at_column]; k >= 0 && k <= last_run_of[at_column];
                 ++k) {
                if (settled[k] == 0) {
                    settled[k] = 1;
                    paint(runs_[k], cells[x]);
                    ++newly;
                }
            }
        }
        return newly;
    }

    // The highest row of a run: each run of pixel columns whose rightmost
    // square is drawn takes it; the others wait. Returns how many wait.
    std::uint32_t paint_top_row(const std::uint8_t* cells, std::int64_t low, std::int64_t high) {
        const bool whole_row = low == 0 && high == extent_.width - 1;
        if (whole_row && one_pixel_runs_) {
            return paint_rightmost_pixels(run_highs.data(), run_count_, cells, test_.flags,
                                          own_mask_, fixed_ink_, at(first_pixel_), waiting_);
        }
        if (whole_row) {
            return paint_rightmost(runs_.data(), run_count_, cells, test_.flags, own_mask_,
                                   fixed_ink_, line, clip_left_, waiting_);
        }
        for (std::uint32_t k = 0; k < run_count_; ++k) {
            waiting_[k] = k;
        }
        return run_count_;
    }

    // The waiting runs that find a drawn square in this row take it; returns
    // how many still wait.
    std::uint32_t paint_waiting(const std::uint8_t* cells, std::int64_t low, std::int64_t high,
                                std::uint32_t waiting_count) {
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < waiting_count; ++i) {
            const Run& run = runs_[waiting_[i]];
            const std::int64_t x = rightmost_drawn(cells, std::max<std::int64_t>(run.low, low),
                                                   std::min<std::int64_t>(run.high, high), test_);
            if (x >= 0) {
                paint(run, cells[x]);
            } else {
                waiting_[kept++] = waiting_[i];
            }
        }
        return kept;
    }

    // The row of pixels of `row_run` in `line`, UNSET where no square is
    // drawn; returns how many runs of pixel columns found none.
    std::uint32_t compose(const Run& row_run) {
        std::memset(at(first_pixel_), UNSET,
                    static_cast<std::size_t>(last_pixel_ - first_pixel_ + 1));
        std::uint32_t waiting_count = 0;
        bool scanning = false;
        for (std::int64_t y = row_run.high; y >= row_run.low; --y) {
            const std::uint8_t* const cells = sheet + y * extent_.width;
            const std::int64_t low = extent_.row_low(y), high = extent_.row_high(y);
            if (y == row_run.high) {
                waiting_count = paint_top_row(cells, low, high);
                if ((run_count_ - waiting_count) * SCAN_RATIO < run_count_) {
                    scanning = true;
                    std::fill(settled.begin(), settled.end(), 1);
                    for (std::uint32_t i = 0; i < waiting_count; ++i) {
                        settled[waiting_[i]] = 0;
                    }
                }
            }
            if (scanning) {
                waiting_count -= scan_row(cells, low, high);
            } else {
                waiting_count = paint_waiting(cells, low, high, waiting_count);
            }
            if (waiting_count == 0) {
                break;
            }
        }
        return waiting_count;
    }

    // The stretches of drawn pixels, written on every pixel row of `row_run`
    // alike.
    void write(const Run& row_run, std::uint32_t waiting_count) {
        stretches.clear();
        if (waiting_count == 0 && runs_touch_) {
            stretches.push_back({first_pixel_, last_pixel_});
        } else {
            for (int pixel = first_pixel_; pixel <= last_pixel_;) {
                if (*at(pixel) == UNSET) {
                    ++pixel;
                    continue;
                }
                const int start = pixel;
                while (pixel <= last_pixel_ && *at(pixel) != UNSET) {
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

    const Extent& extent_;
    const FlagTest& test_;
    const int clip_left_;
    const std::vector<Run>& runs_;
    const std::uint32_t run_count_;
    const std::uint8_t own_mask_, fixed_ink_;
    bool runs_touch_ = true;  // no pixel between the first run and the last is left out
    bool one_pixel_runs_ = false;
    int first_pixel_ = 0, last_pixel_ = 0;
    std::uint32_t* waiting_ = nullptr;
    std::int64_t scan_low_ = 0, scan_high_ = 0;
};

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
    Extent extent;
    if (!visible_extent(first, last, extent)) {
        return;
    }
    // A fill mask or the exclusive-or mode makes a square's outline differ
    // from its filling; those pictures are drawn square by square.
    if (display_fill_masked() || display_write_mode() != _GPSET) {
        fill_squares_plainly(first, last, test, colour);
        return;
    }
    // With no square to draw nothing happens at all.
    const short last_colour = last_drawn_colour(extent, test, colour);
    if (last_colour < 0) {
        return;
    }
    short clip_left, clip_top, clip_right, clip_bottom;
    display_clip_region(&clip_left, &clip_top, &clip_right, &clip_bottom);
    if (!map_squares_to_pixels(extent, clip_left, clip_top, clip_right, clip_bottom)) {
        fill_squares_plainly(first, last, test, colour);
        return;
    }
    cursoroff();
    if (!columns.runs.empty()) {
        RowComposer composer(extent, test, colour, clip_left);
        for (const Run& row_run : rows.runs) {
            composer.draw(row_run);
        }
    }
    _setcolor(last_colour);
}
