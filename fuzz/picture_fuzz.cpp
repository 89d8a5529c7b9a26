// picconv's picture mode on any bytes: a PNG, JPEG, GIF, HEIC/HEIF or WebP
// (told by its first bytes) read and averaged to a small chart, or else a thread table.
// Pictures are held to 2^22 bytes of pixels so the search stays quick.
#include <cstdint>
#include <string>
#include <string_view>

#include "average.h"
#include "common/threads.h"
#include "fuzz_support.h"
#include "picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    if (picconv::format_of(data, size) == picconv::Format::unknown) {
        morva::threads::Table table;
        std::string error;
        morva::threads::parse_table(std::string_view(reinterpret_cast<const char*>(data), size),
                                    "mine.csv", table, error);
        return 0;
    }
    picconv::most_pixel_bytes = 1 << 22;
    // Odd sizes ask for a chart 8 squares across, which lets a JPEG be
    // decoded at a smaller scale; even ones one square a pixel.
    const picconv::ChartSize asked =
        size % 2 != 0 ? picconv::ChartSize{8, 0} : picconv::ChartSize{};
    picconv::Picture picture;
    std::string error, warning;
    if (!picconv::read_picture(file.hold(data, size), asked, picture, error, warning))
        return 0;
    const picconv::ChartSize chart =
        picconv::chart_size(picture.full_width, picture.full_height, asked);
    if (static_cast<long>(chart.columns) * chart.rows <= 1 << 16)
        picconv::average_squares(picture, chart.columns, chart.rows);
    return 0;
}
