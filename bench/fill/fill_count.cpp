// Fills the empty benchmark sheet, or paints all its squares in a plain loop,
// for counting instructions under callgrind (callgrind.sh).
// Usage: fill_count fill|paint [stored]
// With "stored" the squares are only stored, not painted (show_add 0), which
// shows the fill's own bookkeeping against the bare store of a square.
#include <cstdio>
#include <cstring>

#include "fill_setup.h"

int main(int argc, char** argv) {
    const bool usage_ok = (argc == 2 || (argc == 3 && std::strcmp(argv[2], "stored") == 0)) &&
                          (std::strcmp(argv[1], "fill") == 0 || std::strcmp(argv[1], "paint") == 0);
    if (!usage_ok) {
        std::fprintf(stderr, "usage: fill_count fill|paint [stored]\n");
        return 2;
    }
    if (!fill_bench::empty_sheet()) {
        std::fprintf(stderr, "fill_count: the sheet could not be allocated\n");
        return 1;
    }
    if (argc == 3) {
        show_add = 0;
    }
    if (std::strcmp(argv[1], "fill") == 0) {
        if (fill_bench::fill_sheet() != 1) {
            std::fprintf(stderr, "fill_count: the fill did not finish\n");
            return 1;
        }
    } else {
        fill_bench::paint_sheet();
    }
    std::printf("%lld\n", static_cast<long long>(fill_bench::squares_filled()));
    return 0;
}
