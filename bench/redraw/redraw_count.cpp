// Runs update_draw a fixed number of times on one of the benchmark charts,
// for counting instructions under callgrind (callgrind.sh).
// Usage: redraw_count pixel|default|large|full REPEATS
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "redraw_setup.h"

// Looks the named chart up in a table of setup functions, builds its sheet once, redraws it
// REPEATS times and prints the total of squares drawn, by which an instruction count can be
// divided.
int main(int argc, char** argv) {
    struct Chart {
        const char* name;
        bool (*setup)();
    };
    const Chart charts[] = {
        {"pixel", redraw_bench::one_pixel_per_square},
        {"default", redraw_bench::default_view},
        {"large", redraw_bench::large_base_view},
        {"full", redraw_bench::large_full_view},
    };
    const Chart* chart = nullptr;
    for (const Chart& candidate : charts) {
        // Testing argc first keeps argv[1] from being read when it is absent; a wrong argument
        // count matches no chart and ends in the usage message.
        if (argc == 3 && std::strcmp(argv[1], candidate.name) == 0) {
            chart = &candidate;
        }
    }
    if (chart == nullptr) {
        std::fprintf(stderr, "usage: redraw_count pixel|default|large|full REPEATS\n");
        return 2;
    }
    // Text that is not a number gives 0: nothing is redrawn and 0 is printed.
    const int repeats = std::atoi(argv[2]);
    if (!chart->setup()) {
        std::fprintf(stderr, "redraw_count: the sheet could not be allocated\n");
        return 1;
    }
    for (int i = 0; i < repeats; ++i) {
        update_draw();
    }
    std::printf("%lld\n", static_cast<long long>(redraw_bench::squares_drawn()) * repeats);
    return 0;
}
