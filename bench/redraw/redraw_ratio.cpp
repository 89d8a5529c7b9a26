// The Redraw command (the drawing area and the small window) on a fully
// occupied 4000 x 4000 sheet, in its base view and in its full view, against
// the default 100 x 200 sheet in its base view: the ratios of their times.
// Usage: redraw_ratio [ROUNDS]   (default 15)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "redraw_setup.h"

namespace {

struct Chart {
    const char* name;
    bool (*setup)();
    std::vector<double> samples;  // milliseconds per redraw
};

// Milliseconds per redraw over enough redraws to take about 20 ms.
double time_redraws() {
    using Clock = std::chrono::steady_clock;
    int count = 1;
    for (;;) {
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            redisplay();
        }
        const std::chrono::duration<double, std::milli> spent = Clock::now() - start;
        if (spent.count() >= 20.0 || count >= 1 << 20) {
            return spent.count() / count;
        }
        count *= 2;
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    Chart charts[] = {
        {"default sheet 100 x 200, base view", redraw_bench::default_view, {}},
        {"4000 x 4000, base view", redraw_bench::large_base_view, {}},
        {"4000 x 4000, full view", redraw_bench::large_full_view, {}},
    };
    // The charts take turns, so that a busy machine slows all of them alike.
    for (int round = 0; round < rounds; ++round) {
        for (Chart& chart : charts) {
            if (!chart.setup()) {
                std::fprintf(stderr, "redraw_ratio: the sheet could not be allocated\n");
                return 1;
            }
            redisplay();  // warm
            chart.samples.push_back(time_redraws());
        }
    }
    const double base = median(charts[0].samples);
    for (const Chart& chart : charts) {
        const double time = median(chart.samples);
        std::printf("%-36s %8.3f ms  ratio %5.2f\n", chart.name, time, time / base);
    }
    return 0;
}
