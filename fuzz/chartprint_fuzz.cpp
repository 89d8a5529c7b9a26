// chartprint on any drawing or OXS chart: the whole program, from its command
// line, the input read from memory and the chart written into a scratch
// directory.
// The first byte picks the chart (symbol, colour, block, header, listing;
// its value modulo 5), bit 3 a PNG picture, bit 4 one per page, bit 5 rows 2
// to 5 only. Sheets (and OXS charts) of more than kMostSquares squares are left out: the
// chart draws every square the header asks for, which would only slow the
// search down.
#include <getopt.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

#define main chartprint_main
#include "tools/chartprint/chartprint.cpp"
#undef main

namespace {

constexpr std::int64_t kMostSquares = 1 << 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile input;
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    const std::uint8_t* bytes = data + 1;
    const std::size_t length = size - 1;
    // An OXS chart: its size from its reading.
    if (morva::oxs::looks_like_xml(bytes, length)) {
        morva::model::Chart chart;
        morva::oxs::Report report;
        std::string error;
        if (morva::oxs::read_text(reinterpret_cast<const char*>(bytes), length, chart, report,
                                  error) &&
            static_cast<std::int64_t>(chart.rows) * chart.columns > kMostSquares)
            return 0;
    } else if (length >= drawing::kHeaderSize) {
        const drawing::Header header = drawing::decode_header(bytes);
        if (header.rows > 0 && header.columns > 0 &&
            static_cast<std::int64_t>(header.rows) * header.columns > kMostSquares)
            return 0;
    }
    static const char* const kKinds[] = {"symbol", "colour", "block", "header", "listing"};
    const bool png = (mode & 8) != 0;
    std::vector<std::string> words = {"chartprint", "--chart", kKinds[mode % 5]};
    if (png)
        words.push_back("--png");
    if (png && (mode & 16) != 0)
        words.push_back("--pages");
    if ((mode & 32) != 0) {
        words.push_back("--rows");
        words.push_back("2-5");
    }
    words.push_back(input.hold(bytes, length));
    words.push_back((fuzz::scratch_directory() / (png ? "chart.png" : "chart.pdf")).string());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    optind = 0;  // getopt starts afresh
    chartprint_main(static_cast<int>(words.size()), argv.data());
    return 0;
}
