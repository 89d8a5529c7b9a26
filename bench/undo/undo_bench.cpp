// The undo history on a 4000 x 4000 sheet. For each kind of step: the bytes
// the history keeps per changed square, the time to record the step (the
// changes made through the sheet's cell writes, which note them, and the end
// of the step, which packs them) against the same changes stored bare, and
// the time to undo and redo it. Medians of several runs, each on a fresh
// sheet holding a drawing in its upper half.
//
//   build/release/bench/undo/undo_bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "sheet/dbase.h"
#include "sheet/history.h"

namespace {

constexpr std::int32_t SIDE = 4000;

using Clock = std::chrono::steady_clock;

double seconds_of(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void fresh_sheet() {
    history_clear();
    AWID = SIDE;
    ALEN = SIDE;
    ASIZE = SIDE * SIDE;
    if (init_db() == 0) {
        std::fputs("undo_bench: no memory for a 4000 x 4000 sheet\n", stderr);
        std::exit(1);
    }
    // A drawing in the upper half: every third square occupied, in mixed
    // colours; the lower half is empty (the fills run there).
    for (std::int32_t i = ASIZE / 2; i < ASIZE; i += 3)
        sheet[i] = static_cast<std::uint8_t>(0x20 | (i % 16));
}

// One kind of step: its changes, written through `write` (set_cell, or a bare store).
struct Kind {
    const char* name;
    std::int64_t squares;  // squares it changes
    void (*change)(void (*write)(std::int32_t, std::uint8_t));
};

void bare_store(std::int32_t index, std::uint8_t value) {
    sheet[index] = value;
}

const Kind kinds[] = {
    {"paint stroke, 4000 squares corner to corner", 4000,
     [](auto write) {
         for (std::int32_t k = 0; k < SIDE; ++k) write(cell_index(k, k), 0x21);
     }},
    {"fill of 1000 x 1000 empty squares, runs from the middle out", 1000000,
     [](auto write) {
         for (std::int32_t y = 1000; y < 2000; ++y) {
             for (std::int32_t x = 1500; x >= 1000; --x) write(cell_index(x, y), 0x24);
             for (std::int32_t x = 1501; x < 2000; ++x) write(cell_index(x, y), 0x24);
         }
     }},
    {"fill of the empty lower half, 4000 x 2000 squares",
     static_cast<std::int64_t>(SIDE) * SIDE / 2,
     [](auto write) {
         for (std::int32_t y = 0; y < SIDE / 2; ++y) {
             for (std::int32_t x = SIDE / 2; x >= 0; --x) write(cell_index(x, y), 0x25);
             for (std::int32_t x = SIDE / 2 + 1; x < SIDE; ++x) write(cell_index(x, y), 0x25);
         }
     }},
    {"move of a 300 x 300 block of mixed colours by 7 squares", 300 * 307,
     [](auto write) {
         for (std::int32_t y = 2500; y < 2800; ++y)
             for (std::int32_t x = 500; x < 800; ++x) write(cell_index(x, y), 0x00);
         for (std::int32_t y = 2500; y < 2800; ++y)
             for (std::int32_t x = 507; x < 807; ++x)
                 write(cell_index(x, y), static_cast<std::uint8_t>(0x30 | ((x * 7 + y) % 16)));
     }},
};

void report(const Kind& kind, int runs) {
    std::vector<double> bare, noted, ended, undone, redone;
    std::size_t bytes = 0;
    for (int run = 0; run < runs; ++run) {
        fresh_sheet();
        bare.push_back(seconds_of([&] { kind.change(bare_store); }));
        fresh_sheet();
        noted.push_back(seconds_of([&] { kind.change(set_cell); }));
        ended.push_back(seconds_of([] { history_end_step(); }));
        bytes = history_bytes();
        undone.push_back(seconds_of([] { history_undo(nullptr); }));
        redone.push_back(seconds_of([] { history_redo(nullptr); }));
    }
    const double record = median(noted) + median(ended);
    std::printf("%s\n", kind.name);
    std::printf("  kept: %zu bytes for %lld squares = %.3f bytes per changed square\n", bytes,
                static_cast<long long>(kind.squares), static_cast<double>(bytes) / kind.squares);
    std::printf(
        "  record: %.2f ms (changes noted %.2f ms + step packed %.2f ms; bare stores %.2f ms)"
        " = %.1f ns per square over the bare store\n",
        1e3 * record, 1e3 * median(noted), 1e3 * median(ended), 1e3 * median(bare),
        1e9 * (record - median(bare)) / kind.squares);
    std::printf("  undo %.2f ms, redo %.2f ms\n", 1e3 * median(undone), 1e3 * median(redone));
}

// A load of a drawing of another size: the whole sheet replaced is the step.
void report_load(int runs) {
    std::vector<double> replaced, ended, undone;
    std::size_t bytes = 0;
    for (int run = 0; run < runs; ++run) {
        fresh_sheet();
        replaced.push_back(seconds_of([] { replace_db(SIDE - 1, SIDE); }));
        ended.push_back(seconds_of([] { history_end_step(); }));
        bytes = history_bytes();
        undone.push_back(seconds_of([] { history_undo(nullptr); }));
    }
    std::printf("load of a 3999 x 4000 drawing over the sheet (the old sheet kept whole)\n");
    std::printf("  kept: %zu bytes = %.3f bytes per square of the old sheet\n", bytes,
                static_cast<double>(bytes) / (static_cast<double>(SIDE) * SIDE));
    std::printf("  new sheet taken %.2f ms, step ended %.3f ms, undo %.2f ms\n",
                1e3 * median(replaced), 1e3 * median(ended), 1e3 * median(undone));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("undo history on a %d x %d sheet, medians of %d runs\n", SIDE, SIDE, runs);
    for (const Kind& kind : kinds) report(kind, runs);
    report_load(runs);
    return 0;
}
