// photo_measure average PICTURE COLUMNS OUT.png
//     the picture averaged in linear light to COLUMNS squares across (the
//     rows from its shape), as picconv averages it, written as a PNG with
//     empty squares transparent;
// photo_measure score AVERAGED.png RESULT
//     how RESULT, a PNG of the same size or a drawing (each square's palette
//     colour; the rows from the bottom), stands against the averaged picture,
//     over the squares the averaged picture holds, as four figures on a line:
//     the mean CIEDE2000; the lone stitches (squares unlike each of their
//     neighbours across and down) in percent of the squares; the mean
//     CIEDE2000 seen from a step back (both blurred over 3 x 3 squares in
//     linear light); and the squares more than 25 CIEDE2000 off. With a
//     rectangle (columns and rows from the top left, inclusive), only the
//     squares inside it count, as for a face's eyes or mouth.
#include <png.h>

#include <cmath>
#include <cstdlib>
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

struct Region {
    int first_column = 0, first_row = 0;
    int last_column = 1 << 30, last_row = 1 << 30;
};

int score(const std::string& averaged_path, const std::string& result_path, Region region) {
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
    const int width = averaged.width, height = averaged.height;
    auto inside = [&](int x, int y) {
        return x >= region.first_column && y >= region.first_row && x <= region.last_column &&
               y <= region.last_row && x < width && y < height &&
               averaged.rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] >= 128;
    };
    auto original = [&](std::size_t i) {
        const std::uint8_t* p = averaged.rgba.get() + 4 * i;
        return Rgb8{p[0], p[1], p[2]};
    };
    // A square the result left out counts as black.
    auto made = [&](std::size_t i) { return held[i] ? result[i] : Rgb8{0, 0, 0}; };
    auto same = [](Rgb8 x, Rgb8 y) { return x.r == y.r && x.g == y.g && x.b == y.b; };
    // The mean of the squares around (x, y), in linear light, as CIELAB.
    auto blurred = [&](int x, int y, auto colour_of) {
        double sum[3] = {0, 0, 0};
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (!inside(x + dx, y + dy))
                    continue;
                const Rgb8 c = colour_of(static_cast<std::size_t>(y + dy) * width + x + dx);
                sum[0] += morva::colour::linear_from_srgb(c.r / 255.0);
                sum[1] += morva::colour::linear_from_srgb(c.g / 255.0);
                sum[2] += morva::colour::linear_from_srgb(c.b / 255.0);
                ++n;
            }
        }
        return morva::colour::lab_from_linear(sum[0] / n, sum[1] / n, sum[2] / n);
    };
    double total = 0, total_blurred = 0;
    long count = 0, lone = 0, far = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!inside(x, y))
                continue;
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            ++count;
            const double difference = morva::colour::ciede2000(
                morva::colour::lab_from_rgb8(original(i)), morva::colour::lab_from_rgb8(made(i)));
            total += difference;
            far += difference > 25;
            total_blurred += morva::colour::ciede2000(blurred(x, y, original), blurred(x, y, made));
            int neighbours = 0, unlike = 0;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                if (!inside(x + dx, y + dy))
                    continue;
                ++neighbours;
                unlike += !same(made(i), made(static_cast<std::size_t>(y + dy) * width + x + dx));
            }
            lone += neighbours > 0 && unlike == neighbours;
        }
    }
    const double n = count > 0 ? static_cast<double>(count) : 1.0;
    std::printf("%.4f %.3f %.4f %ld\n", total / n, 100.0 * lone / n, total_blurred / n, far);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "average") == 0)
        return average(argv[2], std::atoi(argv[3]), argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "score") == 0)
        return score(argv[2], argv[3], {});
    if (argc == 8 && std::strcmp(argv[1], "score") == 0)
        return score(argv[2], argv[3],
                     {std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])});
    std::fputs("usage: photo_measure average PICTURE COLUMNS OUT.png | score AVERAGED.png RESULT "
        "[FIRST_COLUMN FIRST_ROW LAST_COLUMN LAST_ROW]\n",
               stderr);
    return 2;
}
