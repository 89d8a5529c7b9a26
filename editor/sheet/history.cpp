// The undo history: the changes of the step being recorded, the steps that
// can be undone and redone, and their compact form.
//
// While a step is recorded, each square changed for the first time in it
// gets its byte before the change appended to a run of neighbouring squares
// (a fill lays its squares down side by side, so a run holds a whole row of
// it); a sparse bitmap of pages of squares tells whether a square was already
// noted. When the step ends, the squares whose bytes really changed are
// written in index order as segments:
//
//   gap      varint: squares between the end of the last segment and this one
//   header   varint: length * 2 + 1 for one byte standing for all squares,
//                    length * 2 for one byte per square
//   bytes    1 or length bytes
//
// Undoing a step puts its bytes into the sheet and writes the bytes they
// replace in the same form: that is the step to redo, and the other way round.
// The settings (colours and symbols) of a step are exchanged the same way.
// Each of these is a part of the step, of a kind of its own (SquaresPart,
// SheetPart, SettingsPart), put back in the order the step holds them.
#include "sheet/history.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <variant>

#include "sheet/dbase.h"

namespace {

// ---------------------------------------------------------------------------
// The compact form of the squares of a step.
// ---------------------------------------------------------------------------

// Runs of equal bytes at least this long become one segment of their own.
constexpr std::size_t UNIFORM_RUN = 4;
// Neighbouring squares are gathered this many at a time before they are written.
constexpr std::size_t CHUNK_LIMIT = 1u << 16;

void put_varint(std::vector<std::uint8_t>& out, std::uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t get_varint(const std::uint8_t*& in) {
    std::uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *in++;
        value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
}

// Writes squares given in rising index order.
class SquareWriter {
  public:
    explicit SquareWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void add(std::uint32_t index, std::uint8_t byte) {
        if (chunk_.empty() || index != chunk_start_ + chunk_.size() ||
            chunk_.size() >= CHUNK_LIMIT) {
            flush();
            chunk_start_ = index;
        }
        chunk_.push_back(byte);
        ++count_;
    }

    // Writes what is still gathered; returns the number of squares written.
    std::int64_t finish() {
        flush();
        out_.shrink_to_fit();
        return count_;
    }

  private:
    void segment(std::uint32_t start, std::size_t length, bool uniform) {
        put_varint(out_, start - end_);
        put_varint(out_, static_cast<std::uint32_t>(length * 2 + (uniform ? 1 : 0)));
        const std::uint8_t* bytes = chunk_.data() + (start - chunk_start_);
        out_.insert(out_.end(), bytes, bytes + (uniform ? 1 : length));
        end_ = start + static_cast<std::uint32_t>(length);
    }

    // The gathered neighbours: long runs of one byte as uniform segments,
    // whatever lies between them as plain ones.
    void flush() {
        std::size_t plain = 0;  // start of the bytes not yet written
        std::size_t i = 0;
        while (i < chunk_.size()) {
            std::size_t j = i + 1;
            while (j < chunk_.size() && chunk_[j] == chunk_[i]) {
                ++j;
            }
            if (j - i >= UNIFORM_RUN) {
                if (plain < i) {
                    segment(chunk_start_ + static_cast<std::uint32_t>(plain), i - plain, false);
                }
                segment(chunk_start_ + static_cast<std::uint32_t>(i), j - i, true);
                plain = j;
            }
            i = j;
        }
        if (plain < chunk_.size()) {
            segment(chunk_start_ + static_cast<std::uint32_t>(plain), chunk_.size() - plain, false);
        }
        chunk_.clear();
    }

    std::vector<std::uint8_t>& out_;
    std::vector<std::uint8_t> chunk_;
    std::uint32_t chunk_start_ = 0;
    std::uint32_t end_ = 0;
    std::int64_t count_ = 0;
};

// Calls visit(index, byte) for every square of the compact form, in order.
template <typename Visit>
void read_squares(const std::vector<std::uint8_t>& in, Visit visit) {
    const std::uint8_t* at = in.data();
    const std::uint8_t* end = at + in.size();
    std::uint32_t index = 0;
    while (at < end) {
        index += get_varint(at);
        const std::uint32_t header = get_varint(at);
        const std::uint32_t length = header >> 1;
        if ((header & 1) != 0) {
            const std::uint8_t byte = *at++;
            for (std::uint32_t k = 0; k < length; ++k) {
                visit(index++, byte);
            }
        } else {
            for (std::uint32_t k = 0; k < length; ++k) {
                visit(index++, *at++);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Steps, made of parts.
// ---------------------------------------------------------------------------

// How the settings are taken and put back (null: not kept), and the settings
// as the last step left them.
TakeSettings take_settings = nullptr;
PutSettings put_settings = nullptr;
HistorySettings settings_before;

using SquareChanged = std::function<void(std::int32_t)>;

// What putting a step back changed.
struct PartsApplied {
    std::int64_t squares = 0;  // squares put back (a whole sheet: its size)
    bool settings = false;     // the colours or symbols were put back
};

// Each kind of part keeps what one layer of the drawing needs to be put back.
// apply() exchanges it with what stands now: the part then holds what it
// replaced, so applying it once undoes and applying it again redoes. bytes()
// is what it keeps. A further layer of the drawing is one more kind here and
// one more alternative of Part, recorded beside the squares.

// Squares of the sheet, in the compact form: the bytes to put back.
struct SquaresPart {
    std::vector<std::uint8_t> squares;

    void apply(PartsApplied& applied, const SquareChanged& changed) {
        std::vector<std::uint8_t> other;
        SquareWriter writer(other);
        read_squares(squares, [&](std::uint32_t index, std::uint8_t byte) {
            if (sheet == nullptr || index >= static_cast<std::uint32_t>(ASIZE)) {
                return;  // cannot happen while every change is noted
            }
            writer.add(index, sheet[index]);
            sheet[index] = byte;
            if (changed) {
                changed(static_cast<std::int32_t>(index));
            }
        });
        applied.squares += writer.finish();
        squares.swap(other);
    }
    std::size_t bytes() const { return squares.capacity(); }
};

// A whole sheet that a reallocation replaced, with its dimensions.
struct SheetPart {
    CellBlock cells;
    std::int32_t columns = 0, rows = 0;

    void apply(PartsApplied& applied, const SquareChanged&) {
        sheet_exchange(cells, columns, rows);
        applied.squares += ASIZE;
    }
    std::size_t bytes() const { return cells.size(); }
};

// The colours and symbols beside the squares.
struct SettingsPart {
    HistorySettings settings;

    void apply(PartsApplied& applied, const SquareChanged&) {
        if (put_settings != nullptr) {
            // The settings before the step are those in use now (it has ended).
            std::swap(settings, settings_before);
            put_settings(settings_before);
        }
        applied.settings = true;
    }
    std::size_t bytes() const {
        return settings.drawing.capacity() + settings.symbols.capacity() + settings.beside_bytes;
    }
};

using Part = std::variant<SettingsPart, SheetPart, SquaresPart>;

struct Step {
    std::vector<Part> parts;  // put back in this order, the settings first
    // The states of the sheet before and after the step, for the unsaved mark.
    std::uint64_t before = 0, after = 0;

    std::size_t bytes() const {
        std::size_t total = sizeof(Step) + parts.capacity() * sizeof(Part);
        for (const Part& part : parts) {
            total += std::visit([](const auto& kind) { return kind.bytes(); }, part);
        }
        return total;
    }
    PartsApplied apply(const SquareChanged& changed) {
        PartsApplied applied;
        for (Part& part : parts) {
            std::visit([&](auto& kind) { kind.apply(applied, changed); }, part);
        }
        return applied;
    }
};

std::deque<Step> undo_steps;
std::deque<Step> redo_steps;
std::size_t kept_bytes = 0;

// Every state of the sheet that a step leads to has a number of its own.
std::uint64_t state = 0;
std::uint64_t saved_state = 0;
std::uint64_t next_state = 1;

// ---------------------------------------------------------------------------
// The step being recorded.
// ---------------------------------------------------------------------------

// Squares first, first + direction, ... noted in that order; byte k of the
// run is bytes[offset + k].
struct Run {
    std::uint32_t first;
    std::uint32_t length;
    std::uint32_t offset;
    std::int32_t direction;  // +1 or -1 (a single square: +1)

    std::uint32_t lowest() const { return direction > 0 ? first : first - (length - 1); }
};

constexpr int PAGE_SHIFT = 12;  // 4096 squares a page of the noted-squares bitmap
constexpr std::size_t PAGE_WORDS = (1u << PAGE_SHIFT) / 64;

std::vector<Run> runs;
// The bytes before the change, in the order noted; the first noted_count
// are in use (the vector grows ahead of them).
std::vector<std::uint8_t> noted_bytes;
std::size_t noted_count = 0;
// The size of the recording is checked each time this many more squares are noted.
constexpr std::size_t SIZE_CHECK_SQUARES = 65536;
// When noted_count reaches this, noted_bytes is full or the size is to be checked.
std::size_t noted_stop = 0;

__attribute__((noinline)) void grow_noted_bytes() {
    noted_bytes.resize(std::max<std::size_t>(4096, 2 * noted_bytes.size()));
}

void set_noted_stop() {
    noted_stop =
        std::min(noted_bytes.size(), (noted_count / SIZE_CHECK_SQUARES + 1) * SIZE_CHECK_SQUARES);
}
std::vector<std::unique_ptr<std::uint64_t[]>> noted_pages;  // null: nothing noted there
std::vector<std::uint32_t> pages_in_use;
// The sheet replaced by a reallocation in this step.
bool sheet_kept = false;
CellBlock kept_cells;
std::int32_t kept_columns = 0, kept_rows = 0;
// The step grew past the limit: it is not kept, nor the steps before it.
bool overflowed = false;
// Either of the two: the squares changed need not be noted.
bool ignoring_notes = false;

std::size_t recording_bytes() {
    return (runs.size() + 1) * sizeof(Run) + noted_bytes.size() +
           pages_in_use.size() * PAGE_WORDS * sizeof(std::uint64_t);
}

// The page of the noted-squares bitmap that holds the square, made when
// it is first needed; the last one is kept at hand (a fill or a row of
// squares stays on one page for thousands of squares).
std::uint32_t page_at_hand = ~0u;
std::uint64_t* bits_at_hand = nullptr;

// Out of line, so that noting a square on the page at hand stays short.
__attribute__((noinline)) std::uint64_t* page_bits(std::uint32_t page) {
    if (page == page_at_hand) {
        return bits_at_hand;
    }
    if (page >= noted_pages.size()) {
        noted_pages.resize(page + 1);
    }
    std::unique_ptr<std::uint64_t[]>& bits = noted_pages[page];
    if (!bits) {
        bits = std::make_unique<std::uint64_t[]>(PAGE_WORDS);  // zero-filled
        pages_in_use.push_back(page);
    }
    page_at_hand = page;
    bits_at_hand = bits.get();
    return bits_at_hand;
}

// The run being noted, and the squares that would lengthen it upwards or
// downwards (NO_SQUARE: none).
constexpr std::uint32_t NO_SQUARE = ~0u;
Run current = {0, 0, 0, 1};
std::uint32_t extend_up = NO_SQUARE;
std::uint32_t extend_down = NO_SQUARE;

// A step that outgrows the limit while it is noted is lost.
__attribute__((noinline)) void check_recording_size() {
    if (recording_bytes() > HISTORY_LIMIT) {
        overflowed = ignoring_notes = true;
    }
}

// Runs shorter than this are noted square by square.
constexpr std::uint32_t RUN_NOTE_LEAST = 2;

// The bits of squares [first, end) within one page's words, with
// visit(word, mask) for each word they touch.
template <typename Visit>
void each_bit_word(std::uint64_t* bits, std::uint32_t first, std::uint32_t end, Visit visit) {
    const std::uint32_t page_first = first & ((1u << PAGE_SHIFT) - 1);
    const std::uint32_t page_end = page_first + (end - first);
    for (std::uint32_t w = page_first >> 6; w <= (page_end - 1) >> 6; ++w) {
        const std::uint32_t low = std::max(page_first, w << 6) & 63;
        const std::uint32_t high = std::min(page_end, (w + 1) << 6) - (w << 6);  // 1 to 64
        const std::uint64_t below_high =
            high == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << high) - 1;
        if (!visit(bits[w], below_high & ~((std::uint64_t{1} << low) - 1))) {
            return;
        }
    }
}

// Calls visit(page, first, end) for the part of squares [first, end) on each page.
template <typename Visit>
void each_page_part(std::uint32_t first, std::uint32_t end, Visit visit) {
    while (first < end) {
        const std::uint32_t page = first >> PAGE_SHIFT;
        const std::uint32_t part_end = std::min(end, (page + 1) << PAGE_SHIFT);
        visit(page, first, part_end);
        first = part_end;
    }
}

// True when any of squares [first, end) was noted in this step.
bool any_noted(std::uint32_t first, std::uint32_t end) {
    bool found = false;
    each_page_part(first, end, [&](std::uint32_t page, std::uint32_t from, std::uint32_t to) {
        if (found || page >= noted_pages.size() || !noted_pages[page]) {
            return;
        }
        each_bit_word(noted_pages[page].get(), from, to,
                      [&](std::uint64_t& word, std::uint64_t mask) {
                          found = (word & mask) != 0;
                          return !found;
                      });
    });
    return found;
}

void mark_noted(std::uint32_t first, std::uint32_t end) {
    each_page_part(first, end, [](std::uint32_t page, std::uint32_t from, std::uint32_t to) {
        each_bit_word(page_bits(page), from, to, [](std::uint64_t& word, std::uint64_t mask) {
            word |= mask;
            return true;
        });
    });
}

// The run being noted joins the others.
void close_run() {
    if (current.length > 0) {
        runs.push_back(current);
        current.length = 0;
    }
    extend_up = extend_down = NO_SQUARE;
}

__attribute__((noinline)) void start_run(std::uint32_t square) {
    close_run();
    current = {square, 1, static_cast<std::uint32_t>(noted_count), 1};
    extend_up = square + 1;
    extend_down = square == 0 ? NO_SQUARE : square - 1;
}

// The squares noted in this step, forgotten.
void forget_notes() {
    close_run();
    runs.clear();
    runs.shrink_to_fit();
    std::vector<std::uint8_t>().swap(noted_bytes);
    noted_count = noted_stop = 0;
    for (std::uint32_t page : pages_in_use) {
        noted_pages[page].reset();
    }
    pages_in_use.clear();
    page_at_hand = ~0u;
    bits_at_hand = nullptr;
}

void forget_recording() {
    forget_notes();
    sheet_kept = false;
    kept_cells.release();
    overflowed = ignoring_notes = false;
}

// Calls visit(index, byte before) for every square noted, in index order.
template <typename Visit>
void each_noted(Visit visit) {
    close_run();
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.lowest() < b.lowest(); });
    for (const Run& run : runs) {
        const std::uint32_t low = run.lowest();
        for (std::uint32_t k = 0; k < run.length; ++k) {
            const std::uint32_t byte_at = run.direction > 0 ? k : run.length - 1 - k;
            visit(low + k, noted_bytes[run.offset + byte_at]);
        }
    }
}

void drop_everything() {
    undo_steps.clear();
    redo_steps.clear();
    kept_bytes = 0;
}

// The oldest steps go until the history fits its limit again.
void trim() {
    while (kept_bytes > HISTORY_LIMIT && !undo_steps.empty()) {
        kept_bytes -= undo_steps.front().bytes();
        undo_steps.pop_front();
    }
    while (kept_bytes > HISTORY_LIMIT && !redo_steps.empty()) {
        kept_bytes -= redo_steps.front().bytes();
        redo_steps.pop_front();
    }
}

// A step that leaves the file's contents as they were (it changed only the
// symbol shapes) leads to the same state of the sheet.
void push_step(Step&& step, bool file_changed) {
    step.before = state;
    step.after = state = file_changed ? next_state++ : state;
    for (const Step& dropped : redo_steps) {
        kept_bytes -= dropped.bytes();
    }
    redo_steps.clear();
    if (step.bytes() > HISTORY_LIMIT) {
        drop_everything();
        return;
    }
    kept_bytes += step.bytes();
    undo_steps.push_back(std::move(step));
    trim();
}

// A change that cannot be undone: the sheet is in a state of its own.
void lose_history() {
    drop_everything();
    state = next_state++;
}

// The settings as the step leaves them, and whether it changed them.
struct SettingsChange {
    bool changed = false;
    bool drawing_changed = false;  // what the drawing file holds of them
    HistorySettings now;
};

SettingsChange settings_change() {
    SettingsChange change;
    if (take_settings != nullptr) {
        change.now = take_settings();
        change.changed = change.now != settings_before;
        change.drawing_changed = change.now.drawing != settings_before.drawing ||
                                 change.now.beside != settings_before.beside;
    }
    return change;
}

// A step that changed the settings keeps them as they were before it.
void keep_settings(Step& step, const SettingsChange& change) {
    if (change.changed) {
        step.parts.emplace_back(SettingsPart{settings_before});
    }
}

// The squares whose bytes now differ from those before the step, as a part
// of it; false when none differ. each_before(visit) calls visit(index, byte
// before) in index order.
template <typename EachBefore>
bool keep_changed_squares(Step& step, EachBefore each_before) {
    SquaresPart part;
    SquareWriter writer(part.squares);
    each_before([&](std::uint32_t index, std::uint8_t before) {
        if (index < static_cast<std::uint32_t>(ASIZE) && sheet[index] != before) {
            writer.add(index, before);
        }
    });
    if (writer.finish() == 0) {
        return false;
    }
    step.parts.emplace_back(std::move(part));
    return true;
}

// The squares of the step that differ now from their bytes before it.
void end_square_step(const SettingsChange& change) {
    Step step;
    keep_settings(step, change);
    const bool squares = keep_changed_squares(step, [](auto visit) { each_noted(visit); });
    if (squares || change.changed) {
        push_step(std::move(step), squares || change.drawing_changed);
    }
}

// The sheet was reallocated: with the dimensions it had, only the squares
// that differ are kept, else the whole sheet it replaced.
void end_sheet_step(const SettingsChange& change) {
    Step step;
    keep_settings(step, change);
    bool file_changed = true;
    if (kept_columns == AWID && kept_rows == ALEN && sheet != nullptr &&
        kept_cells.size() == static_cast<std::size_t>(ASIZE)) {
        const bool squares = keep_changed_squares(step, [](auto visit) {
            for (std::int32_t i = 0; i < ASIZE; ++i) {
                visit(static_cast<std::uint32_t>(i), kept_cells.data()[i]);
            }
        });
        if (!squares && !change.changed) {
            return;
        }
        file_changed = squares || change.drawing_changed;
    } else {
        step.parts.emplace_back(SheetPart{std::move(kept_cells), kept_columns, kept_rows});
    }
    push_step(std::move(step), file_changed);
}

HistoryChange move_step(std::deque<Step>& from, std::deque<Step>& to, bool undoing,
                        const std::function<void(std::int32_t)>& changed) {
    history_end_step();
    HistoryChange result;
    if (from.empty()) {
        return result;
    }
    Step step = std::move(from.back());
    from.pop_back();
    kept_bytes -= step.bytes();
    const std::int32_t columns = AWID, rows = ALEN;
    const PartsApplied applied = step.apply(changed);
    result.squares = applied.squares;
    result.done = true;
    result.dimensions_changed = columns != AWID || rows != ALEN;
    result.settings_changed = applied.settings;
    state = undoing ? step.before : step.after;
    kept_bytes += step.bytes();
    to.push_back(std::move(step));
    trim();
    return result;
}

// The slow ways of history_note, out of line and called last so that noting
// a square next to the last one, on the page at hand, stays short.

// The square lies on another page of the bitmap than the one at hand.
__attribute__((noinline)) void note_on_other_page(std::int32_t index, std::uint8_t before) {
    page_bits(static_cast<std::uint32_t>(index) >> PAGE_SHIFT);
    history_note(index, before);
}

// noted_bytes is full, or the size of the recording is to be checked.
__attribute__((noinline)) void note_at_stop(std::int32_t index, std::uint8_t before) {
    if (noted_count == noted_bytes.size()) {
        grow_noted_bytes();
    }
    if (noted_count % SIZE_CHECK_SQUARES == 0) {
        check_recording_size();
    }
    set_noted_stop();
    history_note(index, before);
}

// The square does not lengthen the run being noted: it starts one.
__attribute__((noinline)) void note_starting_run(std::uint32_t square, std::uint64_t& word,
                                                 std::uint64_t mask, std::uint8_t before) {
    start_run(square);
    word |= mask;
    noted_bytes[noted_count++] = before;
}

}  // namespace

void history_note(std::int32_t index, std::uint8_t before) {
    if (ignoring_notes) {
        return;  // the whole sheet is kept, or the step is lost anyway
    }
    const auto square = static_cast<std::uint32_t>(index);
    if ((square >> PAGE_SHIFT) != page_at_hand) {
        return note_on_other_page(index, before);
    }
    std::uint64_t& word = bits_at_hand[(square >> 6) & (PAGE_WORDS - 1)];
    const std::uint64_t mask = std::uint64_t{1} << (square & 63);
    if ((word & mask) != 0) {
        return;  // noted already in this step: its first byte counts
    }
    if (noted_count == noted_stop) {
        return note_at_stop(index, before);
    }
    if (square == extend_up) {
        ++current.length;
        ++extend_up;
        extend_down = NO_SQUARE;
    } else if (square == extend_down) {
        current.direction = -1;
        ++current.length;
        --extend_down;
        extend_up = NO_SQUARE;
    } else {
        return note_starting_run(square, word, mask, before);
    }
    word |= mask;
    noted_bytes[noted_count++] = before;
}

void history_note_run(std::int32_t index, std::int32_t length, const std::uint8_t* before) {
    if (ignoring_notes || length <= 0) {
        return;
    }
    const auto first = static_cast<std::uint32_t>(index);
    const auto count = static_cast<std::uint32_t>(length);
    if (count < RUN_NOTE_LEAST || any_noted(first, first + count)) {
        // Squares noted before keep their first byte: note them one by one.
        for (std::uint32_t k = 0; k < count; ++k) {
            history_note(static_cast<std::int32_t>(first + k), before[k]);
        }
        return;
    }
    mark_noted(first, first + count);
    if (first == extend_up && current.direction > 0) {
        current.length += count;
    } else {
        close_run();
        current = {first, count, static_cast<std::uint32_t>(noted_count), 1};
    }
    extend_up = first + count;
    extend_down = NO_SQUARE;
    while (noted_bytes.size() - noted_count < count) {
        grow_noted_bytes();
    }
    std::copy(before, before + count,
              noted_bytes.begin() + static_cast<std::ptrdiff_t>(noted_count));
    noted_count += count;
    check_recording_size();
    set_noted_stop();
}

void history_keep_sheet(CellBlock&& cells, std::int32_t columns, std::int32_t rows) {
    if (ignoring_notes) {
        return;  // the sheet from before the step is kept already, or the step is lost
    }
    if (cells.size() > HISTORY_LIMIT) {
        overflowed = ignoring_notes = true;
        return;
    }
    // Changes noted earlier in the step are already in these cells: take them out.
    each_noted([&](std::uint32_t index, std::uint8_t before) {
        if (index < cells.size()) {
            cells.data()[index] = before;
        }
    });
    forget_notes();
    sheet_kept = ignoring_notes = true;
    kept_cells = std::move(cells);
    kept_columns = columns;
    kept_rows = rows;
}

void history_keep_settings(TakeSettings take, PutSettings put) {
    take_settings = take;
    put_settings = put;
    settings_before = take != nullptr ? take() : HistorySettings{};
}

void history_end_step() {
    SettingsChange change = settings_change();
    if (overflowed) {
        lose_history();
    } else if (sheet_kept) {
        end_sheet_step(change);
    } else if (!runs.empty() || current.length > 0 || change.changed) {
        end_square_step(change);
    }
    if (change.changed) {
        settings_before = std::move(change.now);
    }
    forget_recording();
}

HistoryChange history_undo(const std::function<void(std::int32_t)>& changed) {
    return move_step(undo_steps, redo_steps, true, changed);
}

HistoryChange history_redo(const std::function<void(std::int32_t)>& changed) {
    return move_step(redo_steps, undo_steps, false, changed);
}

void history_clear() {
    forget_recording();
    drop_everything();
    if (take_settings != nullptr) {
        settings_before = take_settings();
    }
}

void history_mark_saved() {
    history_end_step();
    saved_state = state;
}

void history_mark_file_differs() {
    history_end_step();
    saved_state = next_state++;  // a number no state of the sheet gets
}

bool history_unsaved() {
    return state != saved_state || !runs.empty() || current.length > 0 || ignoring_notes;
}

std::size_t history_bytes() {
    return kept_bytes;
}

std::size_t history_undo_steps() {
    return undo_steps.size();
}

std::size_t history_redo_steps() {
    return redo_steps.size();
}
