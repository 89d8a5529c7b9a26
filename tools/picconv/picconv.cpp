// picconv: turns a picture into a drawing. A GIF given without options
// becomes one square per pixel: all images of the file are composed onto the
// logical screen; pictures of up to 16 colours keep their colour numbers and
// palette, others become 16 grey levels by intensity. Any option, or a PNG,
// JPEG, HEIC or WebP, takes the picture mode (photo.h): the chart's size, the colours that
// look most like the picture, threads. Either way the picture's top row
// becomes the drawing's highest row.
#include <gif_lib.h>
#include <strings.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "chart_out.h"
#include "clean.h"
#include "common/drawing_file.h"
#include "common/oxs.h"
#include "getarg.h"
#include "gif_records.h"
#include "photo.h"
#include "picture.h"
#include "quiet_print.h"

namespace {

using morva::drawing::Header;
using morva::drawing::Writer;

constexpr const char* kProgramName = "Picconv";
constexpr const char* kControl =
    "Picconv w%-Squares!s l%-Rows!s c%-Colours!s f%- t%-Threads!s h%- Picture!*s";
constexpr int kColourCount = morva::drawing::kColourCount;
constexpr int kMaxSide = morva::drawing::kMaxPosition + 1;  // squares a record can address

// Statuses besides 0 (done) and 1 (arguments, or the drawing not written).
constexpr int kStatusGifFailure = 255;
constexpr int kStatusOutsideScreen = 254;
constexpr int kStatusNoMemory = 253;

struct Rgb {
    int red, green, blue;  // 0-255
};

// The colour table the conversion uses.
struct ColourTable {
    bool present = false;
    std::vector<Rgb> entries;
};

int HelpFlag = 0;
int NumFiles = 0;
char** FileName = nullptr;
int WidthFlag = 0, RowsFlag = 0, ColoursFlag = 0, DitherFlag = 0, ThreadsFlag = 0;
// The numbers as typed; they are checked whole, so "80x" is refused.
char *Width = nullptr, *Rows = nullptr, *Colours = nullptr;
char* Threads = nullptr;
bool CleanGiven = false;  // --clean, taken out before the option parser
const char* Clean = nullptr;
Header header = morva::drawing::tool_default_header();  // palette starts as the grey ramp

void PrintHowTo() {
    std::fputs(
        "\n\nType: picconv [-h] [-w N] [-l N] [-c N] [-f] [--clean N] [-t dmc|anchor|FILE]\n"
        "      picture grid_filename\n\n",
        stdout);
    std::fputs("*Options:", stdout);
    std::fputs(
        "* -h        print this message!\n"
        "* -w N      N squares across (the rows follow the picture's shape)\n"
        "* -l N      N rows (with -w both as given)\n"
        "*           (neither: 100 squares along the longer side)\n"
        "* -c N      at most N colours, 2 to 16 (16); 2 to 100 for a chart (.oxs)\n"
        "* -f        dither (error diffusion, without specks)\n"
        "* --clean N lone stitches cleaned up, 0 (not) to 5 (most): 1, with -f 0\n"
        "* -t dmc    colours chosen among the DMC threads (anchor: Anchor's)\n"
        "* -t FILE   colours chosen among the threads of FILE (number,name,r,g,b)\n"
        "*\n"
        "* A GIF without options: one square a pixel, its own colours.\n"
        "* A PNG, JPEG, HEIC, WebP or any option: the colours most like the picture.\n\n",
        stdout);
    std::fflush(stdout);
}

void message(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

ColourTable copy_map(const ColorMapObject* map) {
    ColourTable table;
    if (map == nullptr)
        return table;
    table.present = true;
    for (int i = 0; i < map->ColorCount; ++i) {
        table.entries.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    }
    return table;
}

// The screen: one byte row per screen row, top row first.
class ScreenBuffer {
  public:
    bool allocate(int width, int height, int background) {
        width_ = width;
        height_ = height;
        pixels_.reset(new (std::nothrow)
                          std::uint8_t[static_cast<std::size_t>(width) * height + 1]);
        if (!pixels_)
            return false;
        std::memset(pixels_.get(), background, static_cast<std::size_t>(width) * height);
        return true;
    }
    std::uint8_t* row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * width_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    std::unique_ptr<std::uint8_t[]> pixels_;
    int width_ = 0;
    int height_ = 0;
};

// Reads the lines of the current image into the screen at its position,
// counting them on the error stream.
bool read_image(GifFileType* gif, ScreenBuffer& screen) {
    const GifImageDesc& image = gif->Image;
    int count = 0;
    return picconv::read_gif_lines(gif, [&](int y) {
        gif_quiet_print("\b\b\b\b%-4d", count++);
        return screen.row(image.Top + y) + image.Left;
    });
}

// Writes the screen as a drawing: palette, grey levels and one record per
// pixel, every column of every row. False when the drawing was not written.
bool DumpScreen2Grid(ScreenBuffer& screen, const ColourTable& map, const char* name) {
    const int width = screen.width();
    const int height = screen.height();
    // Without any colour map, each index stands for its own grey level.
    const int map_size = map.present ? static_cast<int>(map.entries.size()) : 256;
    const bool keep_indices = map.present && map_size <= kColourCount;

    if (keep_indices) {
        for (int i = 0; i < map_size; ++i) {
            const Rgb& c = map.entries[i];
            header.palette[i] = morva::drawing::rgb(static_cast<int>(c.red * 63.0 / 255.0) & 0x3F,
                                                    static_cast<int>(c.green * 63.0 / 255.0) & 0x3F,
                                                    static_cast<int>(c.blue * 63.0 / 255.0) & 0x3F);
        }
    }

    // Intensity of each possible index; one outside the map counts as black.
    std::int32_t intensity[256] = {};
    for (int i = 0; i < 256; ++i) {
        if (!map.present) {
            intensity[i] = i;
        } else if (i < map_size) {
            const Rgb& c = map.entries[i];
            intensity[i] = 30 * c.red + 59 * c.green + 11 * c.blue;
        }
    }
    std::uint8_t grey[256] = {};
    if (!keep_indices && width > 0 && height > 0) {
        std::int32_t smallest = intensity[screen.row(height - 1)[0]];
        std::int32_t largest = smallest;
        bool seen[256] = {};
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = screen.row(y);
            for (int x = 0; x < width; ++x) seen[row[x]] = true;
        }
        for (int i = 0; i < 256; ++i) {
            if (!seen[i])
                continue;
            if (intensity[i] < smallest)
                smallest = intensity[i];
            if (intensity[i] > largest)
                largest = intensity[i];
        }
        const std::int32_t step = (largest - smallest) / 16 + 1;
        for (int i = 0; i < 256; ++i) {
            if (seen[i])
                grey[i] = static_cast<std::uint8_t>((intensity[i] - smallest) / step);
        }
    }

    header.rows = height;
    header.columns = width;
    Writer writer;
    if (!writer.open(name)) {
        message("Can't open drawing! ");
        return false;
    }
    bool reported = false;  // a write failure was shown
    if (!writer.write_header(header)) {
        message("Error writing file!");
        reported = true;
    }
    for (int y = 0; y < height; ++y) {
        std::fprintf(stderr, "\b\b\b\b%-4d", height - y);
        const std::uint8_t* row = screen.row(height - 1 - y);
        bool ok = true;
        for (int x = 0; x < width; ++x) {
            // An index past a small map is kept to the 16 colours of a drawing.
            const std::uint8_t colour = keep_indices ? (row[x] & 0x0F) : grey[row[x]];
            ok = writer.write_record(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                     colour) &&
                 ok;
        }
        if (!ok) {
            message("Error writing the data to the morvane file!\n\n");
            reported = true;
        }
    }
    // A drawing that could not be written completely is not put in place.
    if (!writer.close()) {
        if (!reported)
            message("Error writing the data to the morvane file!\n\n");
        return false;
    }
    return true;
}

int convert(GifFileType* opened, const char* drawing_name);

// True for a GIF, and for a file named ".gif" that cannot be opened or
// read: without options those keep the one-square-a-pixel conversion and its
// messages. Any other name goes to the picture mode, which names the file
// and the reason.
bool takes_gif_conversion(const char* name) {
    std::FILE* file = std::fopen(name, "rb");
    std::uint8_t start[8] = {};
    const std::size_t got = file != nullptr ? std::fread(start, 1, sizeof start, file) : 0;
    if (file != nullptr)
        std::fclose(file);
    if (got > 0)
        return picconv::format_of(start, got) == picconv::Format::gif;
    const std::size_t length = std::strlen(name);
    return length >= 4 && strcasecmp(name + length - 4, ".gif") == 0;
}

// The whole of `text` as a number from `least` to `most` into `value`.
bool whole_number(const char* text, long least, long most, int& value) {
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || number < least || number > most)
        return false;
    value = static_cast<int>(number);
    return true;
}

// --clean N, which the option parser cannot hold, taken out of the words;
// `given` tells whether it was there, `clean` its value (null when missing).
void take_clean_option(int& argc, char** argv, bool& given, const char*& clean) {
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--clean") == 0) {
            given = true;
            clean = i + 1 < argc ? argv[++i] : nullptr;
        } else if (i > 0 && std::strncmp(argv[i], "--clean=", 8) == 0) {
            given = true;
            clean = argv[i] + 8;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;
}

// The picture mode with the options given; their values are checked here.
int convert_photo_from_options() {
    picconv::PhotoOptions options;
    auto refuse = [](const char* option, const char* takes, const char* given) {
        std::fprintf(stderr, "picconv: %s takes %s, not \"%s\"\n", option, takes, given);
        return 1;
    };
    if (WidthFlag && !whole_number(Width, 1, kMaxSide - 1, options.columns))
        return refuse("-w", "1 to 32767 squares", Width);
    if (RowsFlag && !whole_number(Rows, 1, kMaxSide - 1, options.rows))
        return refuse("-l", "1 to 32767 rows", Rows);
    // A chart (.oxs) holds up to 100 threads, a drawing 16 colours.
    const bool chart = morva::oxs::is_oxs_name(FileName[1]);
    if (ColoursFlag && !whole_number(Colours, 2, chart ? picconv::kMostChartColours : kColourCount,
                                     options.colours))
        return refuse("-c", chart ? "2 to 100 colours for a chart (.oxs)" : "2 to 16 colours",
                      Colours);
    if (ThreadsFlag && (Threads == nullptr || *Threads == '\0'))
        return refuse("-t", "dmc, anchor or a thread table's file",
                      Threads != nullptr ? Threads : "");
    // Dithering mixes colours on purpose: it is cleaned up only when asked.
    options.clean = DitherFlag ? 0 : picconv::kDefaultClean;
    if (CleanGiven && !whole_number(Clean, 0, picconv::kMostClean, options.clean))
        return refuse("--clean", "0 to 5", Clean != nullptr ? Clean : "");
    options.dither = DitherFlag != 0;
    options.threads = ThreadsFlag ? Threads : "";
    return picconv::convert_photo(FileName[0], FileName[1], options);
}

int run(int argc, char** argv) {
    const StandardOption standard = standard_option(argc, argv, "picconv", MORVA_VERSION);
    if (standard == StandardOption::version)
        return 0;
    take_clean_option(argc, argv, CleanGiven, Clean);
    int error = ga_ok;
    if (standard == StandardOption::help)
        HelpFlag = 1;
    else
        error = GAGetArgs(argc, argv, kControl, &WidthFlag, &Width, &RowsFlag, &Rows, &ColoursFlag,
                          &Colours, &DitherFlag, &ThreadsFlag, &Threads, &HelpFlag, &NumFiles,
                          &FileName);
    if (error != ga_ok || (NumFiles != 2 && !HelpFlag)) {
        GAPrintErrMsg(error);
        PrintHowTo();
        return 1;
    }
    if (HelpFlag) {
        std::fprintf(stderr,
                     "%s: converts a picture (GIF, PNG, JPEG, HEIC, WebP) into a Morvane drawing\n",
                     kProgramName);
        PrintHowTo();
        return 0;
    }
    if (WidthFlag || RowsFlag || ColoursFlag || DitherFlag || ThreadsFlag || CleanGiven ||
        morva::oxs::is_oxs_name(FileName[1]) || !takes_gif_conversion(FileName[0])) {
        return convert_photo_from_options();
    }

    int gif_error = 0;
    return convert(DGifOpenFileName(FileName[0], &gif_error), FileName[1]);
}

// Lays every image of the open GIF onto its screen and writes the screen as
// the drawing `drawing_name`; closes the GIF. Returns the exit status.
int convert(GifFileType* opened, const char* drawing_name) {
    picconv::GifFile gif(opened);
    if (!gif) {
        message("\nUnable to open the GIF file!\n");
        return kStatusGifFailure;
    }
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    if (width > kMaxSide || height > kMaxSide) {
        std::fprintf(stderr, "Screen %dx%d is larger than a drawing can hold (%dx%d), aborted.\n",
                     width, height, kMaxSide, kMaxSide);
        return kStatusOutsideScreen;
    }
    ScreenBuffer screen;
    if (!screen.allocate(width, height, gif->SBackGroundColor)) {
        std::fprintf(stderr, "\n%s: %s\n", kProgramName,
                     "Failed to allocate memory required, aborted.");
        return kStatusNoMemory;
    }

    ColourTable global_map = copy_map(gif->SColorMap);
    ColourTable last_local_map;
    int ImageNum = 0;
    int status = 0;  // of an image that does not fit the screen
    const auto image = [&] {
        const GifImageDesc& desc = gif->Image;
        ++ImageNum;
        gif_quiet_print("\n%s: Image %d at (%d, %d) [%dx%d]:     ", kProgramName, ImageNum,
                        desc.Left, desc.Top, desc.Width, desc.Height);
        if (desc.Left + desc.Width > width || desc.Top + desc.Height > height) {
            std::fprintf(stderr, "Image %d is not confined to screen dimension, aborted.\n",
                         ImageNum);
            status = kStatusOutsideScreen;
            return picconv::GifStep::stop;
        }
        last_local_map = copy_map(desc.ColorMap);
        return read_image(gif.get(), screen) ? picconv::GifStep::go_on
                                             : picconv::GifStep::read_error;
    };
    switch (picconv::walk_gif(gif.get(), image, [](int, const GifByteType*) {})) {
        case picconv::GifStep::read_error:
            message("\nAn error occurred while reading the GIF file!\n");
            return kStatusGifFailure;
        case picconv::GifStep::stop:
            return status;
        case picconv::GifStep::go_on:
            break;
    }

    const ColourTable& map = last_local_map.present ? last_local_map : global_map;
    const bool written = DumpScreen2Grid(screen, map, drawing_name);

    int gif_error = 0;
    if (DGifCloseFile(gif.release(), &gif_error) == GIF_ERROR) {
        message("\nAn error occurred while closing the GIF file!\n");
        return kStatusGifFailure;
    }
    return written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return run(argc, argv);
}
