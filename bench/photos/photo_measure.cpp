// photo_measure average PICTURE COLUMNS OUT.png
//     the picture averaged in linear light to COLUMNS squares across (the
//     rows from its shape), as picconv averages it, written as a PNG with
//     empty squares transparent;
// photo_measure score AVERAGED.png RESULT
//     the mean CIEDE2000 between the averaged picture and RESULT, a PNG of
//     the same size or a drawing (each square's palette colour; the rows
//     from the bottom), over the squares the averaged picture holds.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "average.h"
#include "common/colour.h"
#include "common/drawing_file.h"
#include "picture.h"

namespace {

using morva::colour::Rgb8;

bool read(const std::string& path, picconv::ChartSize size, picconv::Picture& picture) {
    std::string error, warning;
    if (!picconv::read_picture(path, size, picture, error, warning)) {
        std::fprintf(stderr, "photo_measure: %s\n", error.c_str());
        return false;
    }
    return true;
}

int average(const std::string& in, int columns, const std::string& out) {
    picconv::Picture picture;
    if (!read(in, {columns, 0}, picture))
        return 1;
    const picconv::ChartSize size =
        picconv::chart_size(picture.full_width, picture.full_height, {columns, 0});
    const auto squares = picconv::average_squares(picture, size.columns, size.rows);
    std::string rgba;
    for (const auto& s : squares) {
        const double linear[3] = {s.red, s.green, s.blue};
        for (double v : linear)
            rgba.push_back(
                static_cast<char>(std::lround(morva::colour::srgb_from_linear(v) * 255)));
        rgba.push_back(static_cast<char>(s.empty ? 0 : 255));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size.columns);
    image.height = static_cast<png_uint_32>(size.rows);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, out.c_str(), 0, rgba.data(), 0, nullptr) == 0) {
        std::fprintf(stderr, "photo_measure: %s: %s\n", out.c_str(), image.message);
        return 1;
    }
    return 0;
}

int score(const std::string& averaged_path, const std::string& result_path) {
    picconv::Picture averaged;
    if (!read(averaged_path, {}, averaged))
        return 1;
    // The result's colour of each square, from the top row.
    std::vector<Rgb8> result(static_cast<std::size_t>(averaged.width) * averaged.height,
                             Rgb8{0, 0, 0});
    std::vector<bool> held(result.size(), false);
    if (result_path.ends_with(".pat")) {
        morva::drawing::Reader reader;
        morva::drawing::Header header;
        if (!reader.open(result_path) || !reader.read_header(header)) {
            std::fprintf(stderr, "photo_measure: %s: not a drawing\n", result_path.c_str());
            return 1;
        }
        morva::drawing::Record record;
        while (reader.read_record(record)) {
            const int y = averaged.height - 1 - record.y;
            if (record.x < 0 || record.x >= averaged.width || y < 0 || y >= averaged.height)
                continue;
            const std::size_t i = static_cast<std::size_t>(y) * averaged.width + record.x;
            result[i] = morva::colour::rgb8_from_palette_entry(header.palette[record.color & 15]);
            held[i] = true;
        }
    } else {
        picconv::Picture picture;
        if (!read(result_path, {}, picture))
            return 1;
        if (picture.width != averaged.width || picture.height != averaged.height) {
            std::fprintf(stderr, "photo_measure: %s: not %d x %d\n", result_path.c_str(),
                         averaged.width, averaged.height);
            return 1;
        }
        for (std::size_t i = 0; i < result.size(); ++i) {
            const std::uint8_t* p = picture.rgba.get() + 4 * i;
            result[i] = Rgb8{p[0], p[1], p[2]};
            held[i] = true;
        }
    }
    double total = 0;
    long count = 0;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const std::uint8_t* p = averaged.rgba.get() + 4 * i;
        if (p[3] < 128)
            continue;
        ++count;
        // A square the result left out counts as black.
        total += morva::colour::ciede2000(
            morva::colour::lab_from_rgb8(Rgb8{p[0], p[1], p[2]}),
            morva::colour::lab_from_rgb8(held[i] ? result[i] : Rgb8{0, 0, 0}));
    }
    std::printf("%.4f\n", count > 0 ? total / count : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "average") == 0)
        return average(argv[2], std::atoi(argv[3]), argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "score") == 0)
        return score(argv[2], argv[3]);
    std::fputs("usage: photo_measure average PICTURE COLUMNS OUT.png | score AVERAGED.png RESULT\n",
               stderr);
    return 2;
}
