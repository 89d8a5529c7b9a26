// A picture read from a GIF, PNG, JPEG, HEIC/HEIF or WebP file into one form: rows of 8-bit
// sRGB red, green, blue and alpha, top row first, upright as it is meant to
// be seen. The format is told by the file's first bytes, never by its name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace picconv {

inline constexpr int kMaxPictureSide = 32768;  // pixels a side a picture may state

struct Picture {
    int width = 0;  // pixels held
    int height = 0;
    std::unique_ptr<std::uint8_t[]> rgba;  // width * height * 4 bytes
    // The size the file states, after its orientation: larger than the
    // pixels held when a JPEG was decoded at a smaller scale.
    int full_width = 0;
    int full_height = 0;

    std::uint8_t* pixel(int x, int y) {
        return rgba.get() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.get() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

enum class Format { gif, png, jpeg, heif, webp, unknown };

// The format of a file from its first bytes (kSniffBytes are enough).
inline constexpr std::size_t kSniffBytes = 12;
Format format_of(const std::uint8_t* bytes, std::size_t size);

// What the caller wants the picture for: a JPEG much larger than the chart
// may be decoded at 1/2, 1/4 or 1/8 of its size, as long as it stays at
// least `least_width` x `least_height` pixels (after its orientation). Zero
// asks for the whole size.
struct SizeWanted {
    int least_width = 0;
    int least_height = 0;
};

// The chart size for a picture: `columns` and `rows` as asked (0 when not),
// the missing one from the picture's aspect ratio, rounded. With neither,
// `longer` squares along the picture's longer side (a picture smaller than
// that keeps one square a pixel), or one square a pixel when `longer` is 0.
// Never less than 1.
struct ChartSize {
    int columns = 0;
    int rows = 0;
    int longer = 0;
};
ChartSize chart_size(int picture_width, int picture_height, ChartSize asked);

// False, with `error` "NAME: REASON" ("NAME: No such file or directory",
// "NAME: is a directory"), when the file `path` cannot be opened to read.
bool can_open(const std::string& path, std::string& error);

// Reads the picture of the file `path`. On failure returns false with a
// message naming the file ("NAME: not a GIF, PNG, JPEG, HEIC or WebP
// picture", "NAME:
// REASON"). A picture whose stated size is over kMaxPictureSide a side, or
// whose pixels do not fit in memory, is refused before its pixels are taken.
// `warning` receives a message when the picture was read but something
// after it was damaged (the later frames of a GIF); empty otherwise.
// `chart` tells the size the picture will be averaged to, from which the
// reader may decode a JPEG at a smaller scale.
bool read_picture(const std::string& path, ChartSize chart, Picture& picture, std::string& error,
                  std::string& warning);

// The readers of each format, on an open file at its start (read_picture
// picks one of them). `name` is the file's name for the messages. A JPEG or
// a still WebP much larger than `chart` is decoded smaller, with at least two
// pixels a square across and down.
bool read_png(std::FILE* file, const std::string& name, Picture& picture, std::string& error);
bool read_jpeg(std::FILE* file, const std::string& name, ChartSize chart, Picture& picture,
               std::string& error);
bool read_heif(std::FILE* file, const std::string& name, Picture& picture, std::string& error);
bool read_webp(std::FILE* file, const std::string& name, ChartSize chart, Picture& picture,
               std::string& error);
bool read_gif_first_frame(std::FILE* file, const std::string& name, Picture& picture,
                          std::string& error, std::string& warning);

// The whole of the open file into `bytes`; false, with `error` saying why
// after "NAME: ", when it cannot be read or is larger than most_pixel_bytes.
bool read_whole_file(std::FILE* file, const std::string& name, std::vector<std::uint8_t>& bytes,
                     std::string& error);

// False, with `error` saying so after "NAME: ", for a picture stated to be
// more than kMaxPictureSide pixels a side (or none).
bool size_allowed(long width, long height, const std::string& name, std::string& error);

// Room for the pixels of a width x height picture, or false (nothing
// allocated) when the size is refused or memory is short; `error` then says
// which, after "NAME: ".
bool allocate_pixels(Picture& picture, long width, long height, const std::string& name,
                     std::string& error);

// The most bytes of pixels a picture may take: the machine's memory (the
// fuzzing harness sets less).
extern std::size_t most_pixel_bytes;

// The orientation tag of a JPEG's EXIF block (the bytes after "Exif\0\0"),
// 1 to 8; 1 when there is none or the block cannot be read.
int exif_orientation(const std::uint8_t* bytes, std::size_t size);

// Turns and mirrors the picture as EXIF orientation `orientation` says.
// False, with `error` saying so after "NAME: " and the picture emptied, when
// the memory for the turned picture is short.
bool apply_orientation(Picture& picture, int orientation, const std::string& name,
                       std::string& error);

// The scale denominator 8, 4, 2 or 1 for a picture of `width` x `height`
// pixels as shown: the smallest decode that still has at least two pixels
// for each square of `chart` across and down; 1 when no chart size is
// asked. `round_up` for a decoder whose scaled sides are rounded up rather
// than down.
int scale_denominator(long width, long height, ChartSize chart, bool round_up);

}  // namespace picconv
