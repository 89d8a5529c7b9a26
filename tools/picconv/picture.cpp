// The picture readers' shared parts: telling the format, the chart size,
// room for the pixels, and the EXIF orientation of a photo.
#include "picture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

namespace picconv {

namespace {

// Turns a picture file into RGBA pixels: read_picture opens it, lets format_of judge the first
// bytes, rewinds and hands the stream to that format's decoder. The remaining functions work out
// chart sizes and decoding scales, bound and allocate the pixel buffer, load a whole file, and
// find and undo an EXIF orientation. Functions that can fail return false with the reason in
// `error`. One memory ceiling, most_pixel_bytes, limits both pixel buffers and files loaded whole.
std::size_t machine_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a value it cannot determine; 4 GiB is assumed then.
    if (pages <= 0 || page_size <= 0)
        return static_cast<std::size_t>(1) << 32;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page_size);
}

// Lets unique_ptr close the stream on every return path; unique_ptr does not call its deleter for
// null, so fclose gets an open file.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// Physical memory, not free memory: a request below this ceiling can still fail, so
// allocate_pixels also checks the allocation itself.
std::size_t most_pixel_bytes = machine_memory();

// Each test checks `size` before touching the bytes, so a short or empty file ends as unknown. GIF
// needs 6 bytes, WebP and HEIF 12.
Format format_of(const std::uint8_t* bytes, std::size_t size) {
    if (size >= 6 && (std::memcmp(bytes, "GIF87a", 6) == 0 || std::memcmp(bytes, "GIF89a", 6) == 0))
        return Format::gif;
    if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Format::png;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return Format::jpeg;
    // RIFF also holds sound and video, so the form name at byte 8 decides; bytes 4 to 7 are a
    // length and are skipped.
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0)
        return Format::webp;
    // An ISO media file whose first brand is one of a HEIF picture's.
    if (size >= 12 && std::memcmp(bytes + 4, "ftyp", 4) == 0) {
        for (const char* brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"}) {
            if (std::memcmp(bytes + 8, brand, 4) == 0)
                return Format::heif;
        }
    }
    return Format::unknown;
}

// Two given sides are kept whatever the picture's shape; one given side fixes the other by
// proportion. A 4000 x 3000 picture with 80 columns gets 80 * 3000 / 4000 = 60 rows.
ChartSize chart_size(int picture_width, int picture_height, ChartSize asked) {
    const double width = std::max(picture_width, 1);
    const double height = std::max(picture_height, 1);
    ChartSize size = asked;
    // `longer` only shrinks: with 100, a 4000 x 3000 picture becomes 100 x 75, while a 60 x 40 one
    // stays one square a pixel.
    if (asked.columns <= 0 && asked.rows <= 0 && asked.longer > 0 &&
        std::max(width, height) > asked.longer) {
        if (width >= height)
            size = {asked.longer, static_cast<int>(std::lround(asked.longer * height / width))};
        else
            size = {static_cast<int>(std::lround(asked.longer * width / height)), asked.longer};
    } else if (asked.columns <= 0 && asked.rows <= 0) {
        size = {static_cast<int>(width), static_cast<int>(height)};
    } else if (asked.rows <= 0) {
        // The cap keeps the result within int: 32767 columns for a 1 x 40000 picture would ask for
        // 1,310,680,000 rows and get 1,073,741,824.
        size.rows =
            static_cast<int>(std::min(std::lround(asked.columns * height / width), 1L << 30));
    } else if (asked.columns <= 0) {
        size.columns =
            static_cast<int>(std::min(std::lround(asked.rows * width / height), 1L << 30));
    }
    // A very flat picture can round to nothing: 4000 x 10 at 100 columns gives 0.25 rows, raised
    // here to 1.
    size.columns = std::max(size.columns, 1);
    size.rows = std::max(size.rows, 1);
    return size;
}

// Takes long so that a size is judged before allocate_pixels narrows it to int.
bool size_allowed(long width, long height, const std::string& name, std::string& error) {
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        error = name + ": the picture is " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels; at most " + std::to_string(kMaxPictureSide) +
                " a side can be read";
        return false;
    }
    return true;
}

bool allocate_pixels(Picture& picture, long width, long height, const std::string& name,
                     std::string& error) {
    if (!size_allowed(width, height, name, error))
        return false;
    // Four bytes a pixel, widened before multiplying so the product is not computed in long.
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // The ceiling is compared first because a system that overcommits memory may grant more than
    // it has. The new bytes are uninitialised, so the caller has to fill every pixel.
    std::uint8_t* pixels =
        bytes <= most_pixel_bytes ? new (std::nothrow) std::uint8_t[bytes] : nullptr;
    if (pixels == nullptr) {
        error = name + ": not enough memory for a picture of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels";
        return false;
    }
    // Reached only on success; a refused size or failed allocation leaves the picture as it was.
    picture.rgba.reset(pixels);
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    return true;
}

namespace {

// The file `path` open to read, or null with `error` saying why.
std::unique_ptr<std::FILE, FileCloser> open_to_read(const std::string& path, std::string& error) {
    struct stat status;
    // On Linux fopen can open a directory for reading and only the later read fails, hence this
    // test. A failed stat is passed over, leaving fopen to supply the reason.
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        error = path + ": is a directory";
        return nullptr;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        error = path + ": " + std::strerror(errno);
    return file;
}

}  // namespace

bool can_open(const std::string& path, std::string& error) {
    return open_to_read(path, error) != nullptr;
}

bool read_picture(const std::string& path, ChartSize chart, Picture& picture, std::string& error,
                  std::string& warning) {
    warning.clear();
    std::unique_ptr<std::FILE, FileCloser> file = open_to_read(path, error);
    if (!file)
        return false;
    std::uint8_t start[kSniffBytes] = {};
    const std::size_t got = std::fread(start, 1, sizeof start, file.get());
    // The decoder must see the signature bytes again. Input that cannot seek, such as a pipe, is
    // refused here.
    if (std::fseek(file.get(), 0, SEEK_SET) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    bool read = false;
    switch (format_of(start, got)) {
        case Format::gif:
            read = read_gif_first_frame(file.get(), path, picture, error, warning);
            break;
        case Format::png:
            read = read_png(file.get(), path, picture, error);
            break;
        case Format::jpeg:
            read = read_jpeg(file.get(), path, chart, picture, error);
            break;
        case Format::heif:
            read = read_heif(file.get(), path, picture, error);
            break;
        case Format::webp:
            read = read_webp(file.get(), path, chart, picture, error);
            break;
        case Format::unknown:
            error = path + ": not a GIF, PNG, JPEG, HEIC or WebP picture";
            return false;
    }
    // A full_width of 0 means no separate full size was recorded, so the decoded size stands for
    // it.
    if (read && picture.full_width == 0) {
        picture.full_width = picture.width;
        picture.full_height = picture.height;
    }
    return read;
}

bool read_whole_file(std::FILE* file, const std::string& name, std::vector<std::uint8_t>& bytes,
                     std::string& error) {
    bytes.clear();
    std::uint8_t block[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, file);
        // Checked before the block is appended, so `bytes` never holds more than the ceiling.
        if (bytes.size() + got > most_pixel_bytes) {
            error = name + ": not enough memory for a file this large";
            bytes = {};
            return false;
        }
        bytes.insert(bytes.end(), block, block + got);
        // A short count means either the end or an error; ferror below tells them apart. A file of
        // exactly 65536 bytes takes a second read that returns 0.
        if (got < sizeof block)
            break;
    }
    if (std::ferror(file)) {
        error = name + ": " + std::strerror(errno);
        bytes = {};
        return false;
    }
    return true;
}

// `bytes` must start at the TIFF byte-order mark. Missing or malformed data yields 1, upright, so
// bad metadata does not make the picture unreadable.
int exif_orientation(const std::uint8_t* bytes, std::size_t size) {
    // A TIFF header: byte order, 42, the offset of the first directory.
    if (size < 8)
        return 1;
    const bool little = bytes[0] == 'I' && bytes[1] == 'I';
    if (!little && !(bytes[0] == 'M' && bytes[1] == 'M'))
        return 1;
    auto get = [&](std::size_t at, int count) -> std::uint32_t {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            // Takes the most significant byte first in either order: little-endian 2A 00 is read
            // as 00, then 2A, giving 42. There is no bounds check here, so callers test the range
            // beforehand.
            const std::uint32_t byte = bytes[at + (little ? count - 1 - i : i)];
            value = value << 8 | byte;
        }
        return value;
    };
    if (get(2, 2) != 42)
        return 1;
    const std::size_t directory = get(4, 4);
    // Subtracting after the first test cannot wrap, whereas directory + 2 might for a huge offset.
    if (directory > size || size - directory < 2)
        return 1;
    const std::size_t entries = get(directory, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each after a 2-byte count: with the directory at 8, entry 2 starts
        // at 34.
        const std::size_t at = directory + 2 + 12 * i;
        if (at > size || size - at < 12)
            break;
        if (get(at, 2) == 0x0112) {  // orientation, a SHORT held in the entry itself
            const std::uint32_t value = get(at + 2, 2) == 3 ? get(at + 8, 2) : 0;
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

// Picks the strongest reduction that still leaves two pixels per square both ways. For a 100 x 75
// chart, 4000 x 3000 allows 8 (500 x 375), but 1000 x 750 only 4, since 1000 / 8 = 125 is under
// 200.
int scale_denominator(long width, long height, ChartSize chart, bool round_up) {
    if (chart.columns <= 0 && chart.rows <= 0 && chart.longer <= 0)
        return 1;
    const ChartSize size = chart_size(static_cast<int>(width), static_cast<int>(height), chart);
    for (int denominator : {8, 4, 2}) {
        // Matches a decoder that rounds reduced sizes up: 1001 / 8 counts as 126 instead of 125.
        const long extra = round_up ? denominator - 1 : 0;
        if ((width + extra) / denominator >= 2L * size.columns &&
            (height + extra) / denominator >= 2L * size.rows)
            return denominator;
    }
    return 1;
}

bool apply_orientation(Picture& picture, int orientation, const std::string& name,
                       std::string& error) {
    if (orientation <= 1 || orientation > 8)
        return true;
    const bool swaps = orientation >= 5;  // 5 to 8 turn the picture a quarter
    const int width = swaps ? picture.height : picture.width;
    const int height = swaps ? picture.width : picture.height;
    // Pixels move to other places, so a second buffer is needed; both exist until the copy ends.
    std::unique_ptr<std::uint8_t[]> turned(
        new (std::nothrow) std::uint8_t[static_cast<std::size_t>(width) * height * 4]);
    if (!turned) {
        error = name + ": not enough memory to turn the picture upright";
        picture = Picture();
        return false;
    }
    // For orientations 2 to 8: whether the stored picture lies across
    // (a quarter turned), and whether its first and second coordinate run
    // backwards against the shown one's.
    static const bool kTurn[9][3] = {{},
                                     {},
                                     {false, true, false},
                                     {false, true, true},
                                     {false, false, true},
                                     {true, false, false},
                                     {true, false, true},
                                     {true, true, true},
                                     {true, true, false}};
    // Orientation 6 on a stored 4 x 3 picture shows 3 x 4: shown (0, 0) gives sx = 0 and sy = 2 -
    // 0 = 2, the stored bottom left corner, a quarter turn clockwise.
    const bool* turn = kTurn[orientation];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Where the pixel shown at (x, y) is stored.
            const int along = turn[0] ? y : x, across = turn[0] ? x : y;
            const int along_last = turn[0] ? height - 1 : width - 1;
            const int across_last = turn[0] ? width - 1 : height - 1;
            const int sx = turn[1] ? along_last - along : along;
            const int sy = turn[2] ? across_last - across : across;
            std::memcpy(turned.get() + (static_cast<std::size_t>(y) * width + x) * 4,
                        picture.pixel(sx, sy), 4);
        }
    }
    // Replaced only after the loop, because pixel() reads the stored buffer until then.
    picture.rgba = std::move(turned);
    picture.width = width;
    picture.height = height;
    return true;
}

}  // namespace picconv
