// Time of the area fill on an empty 2000 x 2000 sheet, and of the same
// squares painted in a plain loop; their ratio is what the fill adds.
#include <benchmark/benchmark.h>

#include "fill_setup.h"

namespace {

// Times `work` on a fresh empty sheet each iteration.
template <typename Work>
void on_empty_sheet(benchmark::State& state, Work work) {
    for (auto _ : state) {
        state.PauseTiming();
        if (!fill_bench::empty_sheet()) {
            state.SkipWithError("no sheet");
            return;
        }
        state.ResumeTiming();
        work();
    }
    state.SetItemsProcessed(state.iterations() * fill_bench::SHEET_SIZE * fill_bench::SHEET_SIZE);
}

void BM_FillEmptySheet(benchmark::State& state) {
    on_empty_sheet(state, [] { benchmark::DoNotOptimize(fill_bench::fill_sheet()); });
}
BENCHMARK(BM_FillEmptySheet)->Unit(benchmark::kMillisecond);

void BM_PaintEverySquare(benchmark::State& state) {
    on_empty_sheet(state, [] { fill_bench::paint_sheet(); });
}
BENCHMARK(BM_PaintEverySquare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
