// The full redraw of the drawing area (update_draw) on a fully occupied
// sheet: squares drawn per second, and the time per drawn square.
#include <benchmark/benchmark.h>

#include "redraw_setup.h"

namespace {

void run(benchmark::State& state, bool (*setup)()) {
    if (!setup()) {
        state.SkipWithError("the sheet could not be allocated");
        return;
    }
    const std::int64_t squares = redraw_bench::squares_drawn();
    for (auto _ : state) {
        update_draw();
        benchmark::ClobberMemory();
    }
    state.counters["squares"] = static_cast<double>(squares);
    state.counters["squares_per_second"] = benchmark::Counter(
        static_cast<double>(squares), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ns_per_square"] = benchmark::Counter(
        static_cast<double>(squares),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_update_draw_one_pixel_per_square(benchmark::State& state) {
    run(state, redraw_bench::one_pixel_per_square);
}
void BM_update_draw_default_view(benchmark::State& state) {
    run(state, redraw_bench::default_view);
}

void BM_update_draw_large_base_view(benchmark::State& state) {
    run(state, redraw_bench::large_base_view);
}
void BM_update_draw_large_full_view(benchmark::State& state) {
    run(state, redraw_bench::large_full_view);
}

// Where few squares are occupied every square on show is still read.
void BM_update_draw_sparse_large_base_view(benchmark::State& state) {
    if (!redraw_bench::sparse_base_view(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the sheet could not be allocated");
        return;
    }
    for (auto _ : state) {
        update_draw();
        benchmark::ClobberMemory();
    }
}

// Squares many pixels large: the time per redraw.
void BM_update_draw_zoomed(benchmark::State& state) {
    if (!redraw_bench::zoomed_view(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the sheet could not be allocated");
        return;
    }
    for (auto _ : state) {
        update_draw();
        benchmark::ClobberMemory();
    }
}

// The highlight of an edit list of every square of the 4000 x 4000 sheet
// (list sHow), in the highlight colour and back in the squares' own.
void BM_list_highlight_large_base_view(benchmark::State& state) {
    if (!redraw_bench::large_base_view()) {
        state.SkipWithError("the sheet could not be allocated");
        return;
    }
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        sheet[i] |= CELL_LISTED;
    }
    for (auto _ : state) {
        clipon();
        fill_squares(0, ASIZE - 1, CELL_LISTED | CELL_OCCUPIED, 7);
        fill_squares(0, ASIZE - 1, CELL_LISTED | CELL_OCCUPIED, -1);
        clipoff();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_list_highlight_large_base_view)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_update_draw_zoomed)
    ->ArgName("pixels_per_square")
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(50)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_update_draw_sparse_large_base_view)
    ->ArgName("per_mille")
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_update_draw_one_pixel_per_square)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_update_draw_default_view)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_update_draw_large_base_view)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_update_draw_large_full_view)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
