// The drawing reader on any bytes: the header and records read one at a time
// and in blocks, then the whole of chartscale on the same file, shrinking in
// one pass (a rewritable output), measuring first (an output that cannot be
// rewritten) or enlarging.
//
// The first byte picks the run: bits 0-1 the factor option (none, -s, -x,
// -y), bit 2 -u, bit 3 the output /dev/null, bit 4 records one at a time;
// the second byte the factor (0 to 17, so both limits are crossed). The
// drawing is the rest.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

#define main chartscale_main
#include "tools/chartscale/chartscale.cpp"
#undef main

namespace {

// Walks the header and every record the reader gives.
void read_drawing(const std::string& path, bool one_at_a_time) {
    Reader reader;
    if (!reader.open(path))
        std::abort();
    Header header;
    if (!reader.read_header(header))
        return;
    morva::drawing::tag_ok(header.tag);
    for (int colour = 0; colour < morva::drawing::kColourCount; ++colour)
        morva::drawing::name_of(header, colour);
    long sum = 0;
    if (one_at_a_time) {
        for (morva::drawing::Record record; reader.read_record(record);)
            sum += record.x + record.y + record.color;
    } else {
        const unsigned char* bytes = nullptr;
        for (std::size_t count; (count = reader.take_records(bytes)) > 0;) {
            for (std::size_t i = 0; i < count; ++i) sum += bytes[i * kRecordSize + 4];
        }
    }
    if (sum == -1)
        std::abort();  // keeps the walk
}

// chartscale's state as it starts.
void reset_chartscale() {
    ScaleFlag = XScaleFlag = YScaleFlag = UpFlag = DownFlag = HelpFlag = 0;
    Scale = 0;
    XScale = YScale = 2;
    ScaleDown = 1;
    NumFiles = 0;
    FileName = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile input;
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    const std::string factor = std::to_string(data[1] % 18);
    const std::string& path = input.hold(data + 2, size - 2);

    read_drawing(path, (mode & 16) != 0);

    const std::string output =
        (mode & 8) != 0 ? "/dev/null" : (fuzz::scratch_directory() / "resized.pat").string();
    std::vector<std::string> words = {"chartscale"};
    static const char* const kFactorOptions[] = {nullptr, "-s", "-x", "-y"};
    if (const char* option = kFactorOptions[mode & 3]) {
        words.push_back(option);
        words.push_back(factor);
    }
    if ((mode & 4) != 0)
        words.push_back("-u");
    words.push_back(path);
    words.push_back(output);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    reset_chartscale();
    run(static_cast<int>(words.size()), argv.data());
    return 0;
}
