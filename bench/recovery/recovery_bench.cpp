// The recovery copy of a 2000 x 2000 fully occupied sheet (a 20 MB drawing):
// the time the editor takes to write it (the drawing beside its place, then
// renamed over the copy before), against writing a buffer of the same size
// the same way, without laying out a single record. Medians of RUNS rounds,
// the two alternating, into DIRECTORY (default: a new one in the temporary
// directory, on the file system the copies usually live on: give
// ~/.local/state/morva to time that one).
//
//   build/release/bench/recovery/recovery_bench [RUNS [DIRECTORY]]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "files/sheet_file.h"
#include "sheet/dbase.h"
#include "sheet/file_commands.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t SIDE = 2000;
constexpr std::size_t HEADER_BYTES = 589, RECORD_BYTES = 5;

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    fs::path directory;
    bool made = false;
    if (argc > 2) {
        directory = argv[2];
    } else {
        std::string pattern = (fs::temp_directory_path() / "morva-recovery-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("recovery_bench: mkdtemp");
            return 1;
        }
        directory = pattern;
        made = true;
    }
    AWID = SIDE;
    ALEN = SIDE;
    ASIZE = SIDE * SIDE;
    if (init_db() == 0) {
        std::fputs("recovery_bench: no memory for a 2000 x 2000 sheet\n", stderr);
        return 1;
    }
    for (std::int32_t i = 0; i < ASIZE; ++i) sheet[i] = static_cast<std::uint8_t>(0x20 | (i % 16));
    const std::vector<unsigned char> bytes(HEADER_BYTES + RECORD_BYTES * ASIZE, 0x55);
    const std::string copy = (directory / "bench-copy.pat").string();
    const std::string plain = (directory / "bench-plain.bin").string();

    std::vector<double> copies, writes;
    for (int round = -2; round < runs; ++round) {  // two rounds to warm up
        auto start = Clock::now();
        if (save_sheet(copy, current_header(ALEN, AWID), whole_sheet()).result !=
            FileResult::done) {
            std::perror("recovery_bench: the copy");
            return 1;
        }
        const double copy_ms =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        start = Clock::now();
        if (!morva::write_file_atomically(plain, bytes.data(), bytes.size())) {
            std::perror("recovery_bench: the plain write");
            return 1;
        }
        const double write_ms =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (round >= 0) {
            copies.push_back(copy_ms);
            writes.push_back(write_ms);
        }
    }
    std::error_code error;
    const auto size = fs::file_size(copy, error);
    fs::remove(copy, error);
    fs::remove(plain, error);
    if (made)
        fs::remove(directory, error);
    std::printf(
        "copy of a %d x %d sheet (%llu bytes): %.1f ms; the same bytes written beside and "
        "renamed: %.1f ms; ratio %.2f (medians of %d)\n",
        SIDE, SIDE, static_cast<unsigned long long>(size), median(copies), median(writes),
        median(copies) / median(writes), runs);
    return 0;
}
