// Runs update_draw a fixed number of times on one of the two benchmark
// charts, for counting instructions under callgrind (callgrind.sh).
// Usage: redraw_count pixel|default REPEATS
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "redraw_setup.h"

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "pixel") != 0 && std::strcmp(argv[1], "default") != 0)) {
        std::fprintf(stderr, "usage: redraw_count pixel|default REPEATS\n");
        return 2;
    }
    const bool pixel = std::strcmp(argv[1], "pixel") == 0;
    const int repeats = std::atoi(argv[2]);
    if (!(pixel ? redraw_bench::one_pixel_per_square() : redraw_bench::default_view())) {
        std::fprintf(stderr, "redraw_count: the sheet could not be allocated\n");
        return 1;
    }
    for (int i = 0; i < repeats; ++i) {
        update_draw();
    }
    std::printf("%lld\n", static_cast<long long>(redraw_bench::squares_drawn()) * repeats);
    return 0;
}
