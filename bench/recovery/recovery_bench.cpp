// The recovery copy of a 2000 x 2000 fully occupied sheet (a 20 MB drawing),
// as the editor makes it: the part the window waits for (the drawing and its
// side file written beside their places), against writing a buffer of the
// same size the same way, without laying out a single record; and the part the copy's own thread
// does meanwhile (both files onto the disk, renamed into place, the directory onto the disk).
// Medians of RUNS rounds, the two writes alternating, into DIRECTORY
// (default: a new one in the temporary directory; give ~/.local/state/morva
// to time the file system the copies usually live on).
//
// SIDE squares across and down (default 2000; 4000 for an 80 MB drawing).
// The last figure is the window's part as a share of a busy editor's time,
// which writes a copy every 2 seconds while changes go on.
//
//   build/release/bench/recovery/recovery_bench [RUNS [DIRECTORY [SIDE]]]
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

#include "commands/file_commands.h"
#include "common/atomic_file.h"
#include "files/sheet_file.h"
#include "sheet/dbase.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t DEFAULT_SIDE = 2000;  // squares across and down
constexpr std::size_t HEADER_BYTES = 589, RECORD_BYTES = 5;
// A busy editor writes its copy this often (at most this long after a change).
constexpr int COPY_INTERVAL_SECONDS = 2;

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
    const std::int32_t side = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 8000) : DEFAULT_SIDE;
    AWID = side;
    ALEN = side;
    ASIZE = side * side;
    if (init_db() == 0) {
        std::fprintf(stderr, "recovery_bench: no memory for a %d x %d sheet\n", side, side);
        return 1;
    }
    for (std::int32_t i = 0; i < ASIZE; ++i) sheet[i] = static_cast<std::uint8_t>(0x20 | (i % 16));
    const std::vector<unsigned char> bytes(HEADER_BYTES + RECORD_BYTES * ASIZE, 0x55);
    const std::string copy = (directory / "bench-copy.pat").string();
    const std::string info = (directory / "bench-copy.info").string();
    const std::string new_copy = copy + ".new", new_info = info + ".new";
    const std::string plain = (directory / "bench-plain.bin").string();
    const std::string info_text =
        "name chart.pat\ndirectory /home/someone/charts\ntime 1800000000\n";
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };

    std::vector<double> copies, syncs, writes;
    for (int round = -2; round < runs; ++round) {  // two rounds to warm up
        auto start = Clock::now();
        if (save_sheet(new_copy, current_header(ALEN, AWID), whole_sheet()).result !=
                FileResult::done ||
            !morva::write_file_atomically(new_info, info_text.data(), info_text.size())) {
            std::perror("recovery_bench: the copy");
            return 1;
        }
        const double copy_ms = since(start);
        start = Clock::now();
        if (!morva::sync_file(new_copy) || !morva::sync_file(new_info) ||
            std::rename(new_copy.c_str(), copy.c_str()) != 0 ||
            std::rename(new_info.c_str(), info.c_str()) != 0 ||
            !morva::sync_directory(directory.string())) {
            std::perror("recovery_bench: the copy's sync");
            return 1;
        }
        const double sync_ms = since(start);
        std::error_code gone;
        fs::remove(plain, gone);  // like the copy's, a write to a name that is free
        start = Clock::now();
        if (!morva::write_file_atomically(plain, bytes.data(), bytes.size())) {
            std::perror("recovery_bench: the plain write");
            return 1;
        }
        const double write_ms = since(start);
        if (round >= 0) {
            copies.push_back(copy_ms);
            syncs.push_back(sync_ms);
            writes.push_back(write_ms);
        }
    }
    std::error_code error;
    const auto size = fs::file_size(copy, error);
    fs::remove(copy, error);
    fs::remove(info, error);
    fs::remove(plain, error);
    if (made)
        fs::remove(directory, error);
    std::printf(
        "copy of a %d x %d sheet (%llu bytes), the window's part: %.1f ms; the same bytes "
        "written the same way: %.1f ms; ratio %.2f; the copy's thread (sync, rename, "
        "sync of the directory): %.1f ms, slowest %.1f ms (medians of %d); with a copy "
        "every %d s while changes go on, the window's part is %.2f %% of its time\n",
        side, side, static_cast<unsigned long long>(size), median(copies), median(writes),
        median(copies) / median(writes), median(syncs),
        *std::max_element(syncs.begin(), syncs.end()), runs, COPY_INTERVAL_SECONDS,
        median(copies) / (COPY_INTERVAL_SECONDS * 1000.0) * 100.0);
    return 0;
}
