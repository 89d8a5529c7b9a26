// chartprint: a drawing's symbol, colour, block or header chart, or its
// row/column listing, as a PDF document or PNG pictures.
#include <getopt.h>
#include <strings.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/chart/chart.h"
#include "common/chart_model.h"
#include "common/chart/symbol_set.h"
#include "common/drawing_file.h"
#include "common/environment.h"
#include "common/file_formats.h"
#include "common/oxs.h"
#include "common/stop_request.h"
#include "common/symbols.h"

namespace {

namespace chart = morva::chart;
namespace drawing = morva::drawing;
namespace fs = std::filesystem;

// Turns a drawing or an OXS chart into PDF pages or PNG pictures. The command line is gathered
// into one Arguments value; the input, told apart by its content, is then read into a
// chart::Drawing that points into cell vectors owned by main. Main settles which rows and columns
// to print, first from the squares in use and then from --rows, and hands drawing, options and a
// sink to chart::write_chart. The sink feeds an Output, which keeps its files only after a
// successful close and otherwise removes them when it is destroyed.
constexpr char kUsage[] =
    "Usage: chartprint [OPTION]... DRAWING OUTPUT\n"
    "Writes a chart of DRAWING (a .pat drawing, or an OXS chart of another chart\n"
    "program) into OUTPUT as PDF pages, or as a PNG picture when OUTPUT ends in\n"
    ".png or --png is given.\n"
    "\n"
    "  --chart KIND     symbol (default), colour, block, header or listing\n"
    "  --rows A-B       print rows A to B only (rows count from 1 at the bottom)\n"
    "  --whole          print the whole sheet, not only the part that holds squares\n"
    "  --threads TABLE  the threads of the key: dmc (default), a file of\n"
    "                   number,name,r,g,b lines after a header line, or none for\n"
    "                   the colour names alone; colours not named after one of\n"
    "                   its threads show the nearest, marked with \u2248\n"
    "  --fabric N       stitches per inch of the fabric, 1 to 60 (default 14), for the\n"
    "                   finished size and the skeins\n"
    "  --paper SIZE     a4 or letter (default: the locale's paper size)\n"
    "  --square MM      square size on paper, 2 to 10 millimetres (default 3)\n"
    "  --overlap N      squares repeated on neighbouring pages, 0 to 5 (default 2)\n"
    "  --png            a PNG picture instead of PDF pages\n"
    "  --pages          with --png: one picture per page, OUTPUT-1.png, OUTPUT-2.png, ...\n"
    "  --pixels N       with --png: square size of the picture, 2 to 64 pixels (default 12)\n"
    "  --dpi N          with --pages: resolution of the pictures, 36 to 600 (default 150)\n"
    "  --patterns       the drawing's 8 x 8 dot patterns on the squares instead of\n"
    "                   characters of the symbol font\n"
    "  --symbols FILE   the dot patterns from FILE (128 bytes, as morvpat.cfg), as\n"
    "                   --patterns prints them\n"
    "  --from-right     number the columns from the right edge\n"
    "  --quiet          no word about a chart of more than 200 pages\n"
    "  -h, --help       this text\n"
    "  --version        the version\n"
    "\n"
    "Each square's symbol is a character of the DejaVu Sans font, embedded in the\n"
    "PDF, so that apps that follow a chart can read the squares and the key.\n"
    "With --patterns and without --symbols, morvpat.cfg is looked for in the\n"
    "current directory and then along PATH; without one the built-in patterns are\n"
    "used. Without --rows and --whole the chart is the smallest part of the sheet\n"
    "that holds every square.\n";

constexpr int kManyPages = 200;  // more pages than this are announced

// Only prints; the caller still has to return its own failure value.
void fail(const std::string& message) {
    std::fprintf(stderr, "chartprint: %s\n", message.c_str());
}

// Letter case is ignored, so "Chart.PNG" ends with ".png".
bool ends_with(const std::string& text, const std::string& tail) {
    // Without this test the pointer below would start before the text.
    if (text.size() < tail.size()) {
        return false;
    }
    return strcasecmp(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

// A whole number from `text` within [low, high].
bool parse_number(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    // strtol sets errno when the number does not fit a long but does not clear it on success, so
    // an older error would be taken for its own.
    errno = 0;
    value = std::strtol(text, &end, 10);
    // Refuses text without digits, anything left after the number as in "12x", and numbers too big
    // for a long. On false, value may already have been overwritten.
    return end != text && *end == '\0' && errno == 0 && value >= low && value <= high;
}

bool parse_square(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    // No errno test is needed: a number too big comes back as infinity and fails the upper limit,
    // and a NaN fails both comparisons.
    return end != text && *end == '\0' && value >= chart::kMinSquareMm &&
           value <= chart::kMaxSquareMm;
}

// Names match exactly, in lower case; "color" is a second spelling of "colour". On false, kind is
// left as it was.
bool parse_kind(const std::string& text, chart::Kind& kind) {
    const struct {
        const char* name;
        chart::Kind kind;
    } kinds[] = {{"symbol", chart::Kind::symbol}, {"colour", chart::Kind::colour},
                 {"color", chart::Kind::colour},  {"block", chart::Kind::block},
                 {"header", chart::Kind::header}, {"listing", chart::Kind::listing}};
    for (const auto& entry : kinds) {
        if (text == entry.name) {
            kind = entry.kind;
            return true;
        }
    }
    return false;
}

// "A-B": rows from A to B as the editor numbers them.
bool parse_rows(const std::string& text, long& first, long& last) {
    // The search starts at the second character so that a leading minus is not taken for the
    // separator: "-3-5" gives -3 and 5, "3--1" gives 3 and -1, and "-3" alone is refused.
    const auto dash = text.find('-', 1);
    if (dash == std::string::npos) {
        return false;
    }
    // The limits keep both numbers within 32 bits even after main takes 1 off to count from 0:
    // -2147483647 becomes -2147483648, which still fits.
    return parse_number(text.substr(0, dash).c_str(), -2147483647L, 2147483647L, first) &&
           parse_number(text.substr(dash + 1).c_str(), -2147483647L, 2147483647L, last);
}

// "morvpat.cfg" in the current directory, then in each directory of PATH,
// then in the user's settings directory.
std::string find_symbol_file() {
    // The error_code form answers false for a path that cannot be examined, where the other form
    // would throw and end the search.
    auto usable = [](const fs::path& candidate) {
        std::error_code error;
        return fs::is_regular_file(candidate, error);
    };
    if (usable(morva::symbols::kFileName)) {
        return morva::symbols::kFileName;
    }
    const std::string found = morva::search_directories(morva::symbols::kFileName, "PATH", usable);
    // The settings path is returned without the test made on the others, so the caller must cope
    // with a name that cannot be read.
    return found.empty() ? morva::user_settings_file(morva::symbols::kFileName) : found;
}

// The first 128 bytes of a symbol file; false when it is shorter or unreadable.
bool read_symbols(const std::string& path, morva::symbols::Table& table) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    // The file goes into this buffer first, so that a short one leaves the caller's table, and the
    // patterns already in it, untouched.
    unsigned char bytes[morva::symbols::kFileSize];
    const bool complete = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    std::fclose(file);
    if (!complete) {
        return false;
    }
    for (int symbol = 0; symbol < morva::symbols::kSymbolCount; ++symbol) {
        for (int column = 0; column < morva::symbols::kSymbolBytes; ++column) {
            // The file holds the symbols one after another; at 8 bytes a symbol, column 2 of
            // symbol 3 is byte 3 * 8 + 2 = 26.
            table[symbol][column] = bytes[symbol * morva::symbols::kSymbolBytes + column];
        }
    }
    return true;
}

// The drawing's header and squares; a message and false when it cannot be read.
bool read_drawing(const std::string& path, chart::Drawing& chart_drawing,
                  std::vector<std::uint8_t>& cells) {
    // On success chart_drawing points into cells, so the caller must keep that vector alive and
    // unresized until the chart is written.
    drawing::Reader reader;
    if (!reader.open(path)) {
        fail("cannot open " + path + ": " + std::strerror(errno));
        return false;
    }
    drawing::Header header;
    // The tag is looked at only when the whole header was read; a short file and a foreign one get
    // the same message.
    if (!reader.read_header(header) || !drawing::tag_ok(header.tag)) {
        fail(path + " is not a drawing");
        return false;
    }
    // Positions count from 0, so the longest side is one more than the highest position.
    constexpr std::int32_t kMaxSide = drawing::kMaxPosition + 1;
    // Must come before the cells are sized: a negative side would turn into a huge size in the
    // multiplication below.
    if (header.columns <= 0 || header.rows <= 0 || header.columns > kMaxSide ||
        header.rows > kMaxSide) {
        fail(path + ": a sheet of " + std::to_string(header.columns) + " x " +
             std::to_string(header.rows) + " squares cannot be printed");
        return false;
    }
    try {
        // The cast makes the product a size_t one, so it cannot overflow an int. Zero marks an
        // empty square.
        cells.assign(static_cast<std::size_t>(header.columns) * header.rows, 0);
    } catch (const std::bad_alloc&) {
        fail(path + ": too little memory for a sheet of " + std::to_string(header.columns) + " x " +
             std::to_string(header.rows) + " squares");
        return false;
    }
    drawing::Record record;
    while (reader.read_record(record)) {
        // A square off the sheet is skipped; a later record for a square wins.
        if (record.x >= 0 && record.x < header.columns && record.y >= 0 && record.y < header.rows) {
            // The occupied bit tells a square of colour 0 from an empty one. On a sheet 10 columns
            // wide, the record at x 2, y 1 lands in cell 12.
            cells[static_cast<std::size_t>(record.y) * header.columns + record.x] =
                chart::kCellOccupied | (record.color & chart::kCellColour);
        }
    }
    chart_drawing.columns = header.columns;
    chart_drawing.rows = header.rows;
    chart_drawing.cells = cells.data();
    // A drawing has a fixed set of colours, and all of them are marked as shown, whether or not a
    // square uses them.
    for (int colour = 0; colour < chart::kColourCount; ++colour) {
        chart_drawing.palette[colour] = header.palette[colour];
        chart_drawing.patno[colour] = header.patno[colour];
        chart_drawing.names[colour] = drawing::name_of(header, colour);
        chart_drawing.shown[colour] = true;
    }
    chart_drawing.name = fs::path(path).filename().string();
    return true;
}

// An OXS chart of another chart program: every thread in the key, the
// squares of its full crosses, its part and back stitches, knots and beads
// over them. What the chart could not hold is said on the error stream.
bool read_oxs_chart(const std::string& path, morva::model::Chart& stitches,
                    chart::Drawing& chart_drawing, std::vector<std::uint16_t>& cells) {
    // On success chart_drawing points at both stitches and cells, so both must outlive it.
    morva::oxs::Report report;
    std::string error;
    if (!morva::oxs::read_file(path, stitches, report, error)) {
        fail(path + ": " + error);
        return false;
    }
    // Printed only after a successful read; these lines tell of losses and do not stop the print.
    for (const std::string& line : report.lines("chartprint: " + path + ": "))
        std::fprintf(stderr, "%s\n", line.c_str());
    try {
        // Thread 0 is a real thread, so empty squares hold kNoColour instead of 0. Cells are 16
        // bits wide because a chart can have more threads than a drawing has colours.
        cells.assign(static_cast<std::size_t>(stitches.columns) * stitches.rows, chart::kNoColour);
    } catch (const std::bad_alloc&) {
        fail(path + ": too little memory for a chart of " + std::to_string(stitches.columns) +
             " x " + std::to_string(stitches.rows) + " squares");
        return false;
    }
    // The model counts y from the top and the cells count rows from the bottom, so the row is
    // turned over: with 10 rows, y 0 goes to row 9. Each cross must lie on the sheet, as no test
    // is made here, and the later of two on one square wins.
    for (const morva::model::Cross& cross : stitches.crosses)
        cells[static_cast<std::size_t>(stitches.rows - 1 - cross.y) * stitches.columns + cross.x] =
            static_cast<std::uint16_t>(cross.thread);
    const std::size_t count = stitches.threads.size();
    chart_drawing.columns = stitches.columns;
    chart_drawing.rows = stitches.rows;
    chart_drawing.wide_cells = cells.data();
    chart_drawing.stitches = &stitches;
    // These lists all get one entry per thread, in thread order, because the number stored in a
    // cell is used as the index into them.
    chart_drawing.palette.assign(count, 0);
    chart_drawing.rgb.assign(count, {0, 0, 0});
    chart_drawing.patno.assign(count, -1);
    chart_drawing.names.assign(count, "");
    chart_drawing.shown.assign(count, true);
    for (std::size_t k = 0; k < count; ++k) {
        const morva::model::Thread& thread = stitches.threads[k];
        // The colour is kept twice, as a palette entry like a drawing's and as the chart's own RGB
        // value.
        chart_drawing.palette[k] = morva::colour::palette_entry_from_rgb8(thread.colour);
        chart_drawing.rgb[k] = thread.colour;
        // Its own symbol when the set has it; else the next the set has free.
        chart_drawing.patno[k] = static_cast<std::int16_t>(chart::symbol_of(thread.symbol));
    }
    chart_drawing.name = fs::path(path).filename().string();
    return true;
}

// Date and time as the prints show them (the pages in ISO 8601, the
// listing's text as the editor's); SOURCE_DATE_EPOCH, when set, fixes them
// (in UTC) so that outputs can be compared.
void set_date(chart::Drawing& chart_drawing) {
    // The time is taken once, so that the date and the clock time cannot fall on two sides of
    // midnight.
    const std::tm parts = morva::print_time();
    // The longest text is the ISO date, 10 characters and the ending zero for a four-digit year;
    // strftime leaves the buffer undefined when a text does not fit.
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%y", &parts);
    chart_drawing.date = text;
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    chart_drawing.iso_date = text;
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    chart_drawing.time = text;
}

// OUTPUT-N.png for page N of a set of pictures.
std::string page_name(const std::string& output, int page) {
    std::string stem = output;
    // An ending in any letter case is replaced: "a.PNG" gives "a-2.png" for page 2, and "a" gives
    // the same.
    if (ends_with(stem, ".png")) {
        stem.resize(stem.size() - 4);
    }
    return stem + "-" + std::to_string(page) + ".png";
}

// The files a chart is written into: one, or one per PNG page. Each is
// written beside its target and renamed into place when complete; on a
// failure every file already put in place is taken away again.
class Output {
  public:
    Output(std::string target, bool pages) : target_(std::move(target)), pages_(pages) {}
    ~Output() {
        // Any return from main without a successful close ends here, so a failed or stopped run
        // needs no cleaning up of its own.
        if (!kept_) {
            file_.discard();
            for (const std::string& name : done_) {
                std::remove(name.c_str());
            }
        }
    }

    // Called with one piece after another; a new page number ends the current file and starts the
    // next. The pieces of a page must therefore come together, and when everything goes into one
    // file the number must stay the same, or the target would be started afresh.
    bool write(int page, const unsigned char* bytes, std::size_t size) {
        if (page != page_ || !file_.is_open()) {
            // The previous page is put in place before the next is opened, as file_ holds one file
            // at a time.
            if (file_.is_open() && !finish_file()) {
                return false;
            }
            page_ = page;
            current_ = pages_ ? page_name(target_, page) : target_;
            // When this fails no file is open, so a further call would try to open it again.
            if (!file_.open(current_)) {
                error_ = "cannot create " + current_ + ": " + std::strerror(errno);
                return false;
            }
        }
        // A short count means that the disk or a limit stopped the write; the sink hands the false
        // on to write_chart.
        if (std::fwrite(bytes, 1, size, file_.stream()) != size) {
            error_ = "cannot write " + current_ + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    // Puts the last file in place; false (with a message) when that fails.
    bool close() {
        if (file_.is_open() && !finish_file()) {
            return false;
        }
        // Set only after the last commit, so a failure there still takes away the pages finished
        // earlier.
        kept_ = true;
        return true;
    }

    // Empty as long as no failure arose here; main uses that to choose its message.
    const std::string& error() const { return error_; }
    const std::vector<std::string>& files() const { return done_; }

  private:
    bool finish_file() {
        // Cleared so that a commit that fails without setting errno is not reported with the cause
        // of some older error.
        errno = 0;
        if (!file_.commit()) {
            error_ = "cannot write " + current_ +
                     (errno ? std::string(": ") + std::strerror(errno) : "");
            return false;
        }
        // Holds only names already in place; the file still being written is left to
        // file_.discard().
        done_.push_back(current_);
        return true;
    }

    std::string target_;
    bool pages_;
    morva::AtomicFile file_;
    int page_ = -1;
    std::string current_;
    std::vector<std::string> done_;
    std::string error_;
    bool kept_ = false;
};

// What goes straight to the chart is in options; the rest waits here until main has read the
// drawing or the thread table.
struct Arguments {
    chart::Options options;
    bool rows_given = false;
    // Counted from 1 as typed, and not yet limited to the sheet; the rows in options count from 0.
    long first_row = 1, last_row = 1;
    bool from_right = false;
    bool whole = false;
    bool quiet = false;
    bool threads_given = false;
    // options.fabric has a default, so its value alone cannot tell a typed 14 from none; main
    // needs to know before it takes the chart's own cloth.
    bool fabric_given = false;
    std::string threads;  // the --threads table
    std::string symbols;
    std::string input, output;
};

// The long options, each with its own code for `take_option`.
enum OptionCode {
    // The codes run from 1 to 18 and must stay clear of 'h', ':' and '?', which getopt_long
    // returns through the same number.
    kChart = 1,
    kRows,
    kPaper,
    kSquare,
    kOverlap,
    kPng,
    kPages,
    kPixels,
    kDpi,
    kSymbols,
    kPatterns,
    kFromRight,
    kWhole,
    kFabric,
    kThreads,
    kQuiet,
    kHelp,
    kVersion
};

// With a null flag getopt_long returns the code in the last column, and the row of zeros ends the
// table. It also takes shortened names that fit one option only, such as --sq, so a new option can
// make a short form ambiguous.
constexpr option kOptions[] = {
    {"chart", required_argument, nullptr, kChart},
    {"rows", required_argument, nullptr, kRows},
    {"paper", required_argument, nullptr, kPaper},
    {"square", required_argument, nullptr, kSquare},
    {"overlap", required_argument, nullptr, kOverlap},
    {"png", no_argument, nullptr, kPng},
    {"pages", no_argument, nullptr, kPages},
    {"pixels", required_argument, nullptr, kPixels},
    {"dpi", required_argument, nullptr, kDpi},
    {"symbols", required_argument, nullptr, kSymbols},
    {"patterns", no_argument, nullptr, kPatterns},
    {"from-right", no_argument, nullptr, kFromRight},
    {"whole", no_argument, nullptr, kWhole},
    {"fabric", required_argument, nullptr, kFabric},
    {"threads", required_argument, nullptr, kThreads},
    {"quiet", no_argument, nullptr, kQuiet},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// A whole number from low to high for the option, or false after saying
// what the option takes.
bool option_number(const char* value, long low, long high, const char* takes, int& number) {
    // The number is parsed apart and stored only when it is within range, so a refused value
    // leaves the option as it was.
    long parsed = 0;
    if (!parse_number(value, low, high, parsed)) {
        fail(std::string(takes) + ": '" + value + "'");
        return false;
    }
    number = static_cast<int>(parsed);
    return true;
}

// The option's value for the choices of the chart itself; false after
// saying what is wrong with it.
bool take_chart_option(int choice, const char* value, chart::Options& options) {
    switch (choice) {
        case kChart:
            if (!parse_kind(value, options.kind)) {
                fail(std::string("unknown chart '") + value +
                     "' (symbol, colour, block, header or listing)");
                return false;
            }
            return true;
        case kPaper:
            if (std::strcmp(value, "a4") == 0 || std::strcmp(value, "A4") == 0) {
                options.paper = chart::Paper::a4;
            } else if (strcasecmp(value, "letter") == 0) {
                options.paper = chart::Paper::letter;
            } else {
                fail(std::string("unknown paper '") + value + "' (a4 or letter)");
                return false;
            }
            return true;
        case kSquare:
            // Fractions are allowed here, unlike in the other numbers, so 2.5 is taken.
            if (!parse_square(value, options.square_mm)) {
                fail(std::string("--square takes 2 to 10 millimetres: '") + value + "'");
                return false;
            }
            return true;
        case kOverlap:
            // The limit comes from the chart's constants while the message and the usage text
            // spell it out; a change of one needs the others changed too. The same holds for the
            // numbers below.
            return option_number(value, 0, chart::kMaxOverlap, "--overlap takes 0 to 5 squares",
                                 options.overlap);
        case kPixels:
            return option_number(value, chart::kMinSquarePixels, chart::kMaxSquarePixels,
                                 "--pixels takes 2 to 64 pixels", options.png_square_pixels);
        case kDpi:
            return option_number(value, chart::kMinPageDpi, chart::kMaxPageDpi,
                                 "--dpi takes 36 to 600", options.png_page_dpi);
        case kFabric:
            return option_number(value, chart::kMinFabric, chart::kMaxFabric,
                                 "--fabric takes 1 to 60 stitches per inch", options.fabric);
    }
    // take_option passes on only the codes handled above, so a new chart option needs a case in
    // both functions.
    return true;
}

// One option of the command line into `arguments`: 0 to go on, else the exit
// status (the help and the version give 0 after printing, which is shown by
// `done`).
int take_option(int choice, char** argv, Arguments& arguments, bool& done) {
    chart::Options& options = arguments.options;
    switch (choice) {
        case kChart:
        case kPaper:
        case kSquare:
        case kOverlap:
        case kPixels:
        case kDpi:
            return take_chart_option(choice, optarg, options) ? 0 : 1;
        case kFabric:
            // Noted before the value is checked, which does no harm because a bad value ends the
            // run.
            arguments.fabric_given = true;
            return take_chart_option(choice, optarg, options) ? 0 : 1;
        case kRows:
            if (!parse_rows(optarg, arguments.first_row, arguments.last_row)) {
                fail(std::string("--rows takes A-B, two row numbers: '") + optarg + "'");
                return 1;
            }
            // Equal numbers are fine: 5-5 prints the single row 5. Whether the rows exist can be
            // told only once the drawing is read, so main checks that.
            if (arguments.first_row > arguments.last_row) {
                fail(std::string("--rows ") + optarg + ": the first row is above the last");
                return 1;
            }
            arguments.rows_given = true;
            return 0;
        case kPng:
            options.png = true;
            return 0;
        case kPages:
            options.png_pages = true;
            return 0;
        case kSymbols:
            arguments.symbols = optarg;
            options.patterns = true;  // patterns asked for by name are printed
            return 0;
        case kPatterns:
            options.patterns = true;
            return 0;
        case kFromRight:
            arguments.from_right = true;
            return 0;
        case kWhole:
            arguments.whole = true;
            return 0;
        case kThreads:
            arguments.threads_given = true;
            arguments.threads = optarg;
            return 0;
        case kQuiet:
            arguments.quiet = true;
            return 0;
        case kHelp:
        // The short form comes back as its letter, since it has no row in the table of long
        // options.
        case 'h':
            std::fputs(kUsage, stdout);
            done = true;
            return 0;
        case kVersion:
            std::printf("chartprint (morva) %s\n", MORVA_VERSION);
            done = true;
            return 0;
        // Returned for a missing value because the option string starts with a colon; without the
        // colon it would arrive as '?' and be called unknown.
        case ':':
            fail(std::string("option '") + argv[optind - 1] + "' needs a value");
            return 1;
        // getopt_long also ends here for an ambiguous short form and for a value given to an
        // option that takes none.
        default:
            fail(std::string("unknown option '") + argv[optind - 1] + "'");
            std::fputs("Try 'chartprint --help'.\n", stderr);
            return 1;
    }
}

// The drawing and the output after the options, and what the output's name
// implies; 0 to go on, else the exit status.
int take_files(int argc, char** argv, Arguments& arguments) {
    // optind is the first word after the options; GNU getopt_long moves the file names behind
    // them, so options may also follow the files.
    if (argc - optind != 2) {
        fail(argc - optind < 2 ? "a drawing and an output file are needed"
                               : "only a drawing and an output file are taken");
        std::fputs("Try 'chartprint --help'.\n", stderr);
        return 1;
    }
    arguments.input = argv[optind];
    arguments.output = argv[optind + 1];
    chart::Options& options = arguments.options;
    // The name can only turn PNG on; --png with any other name still gives a picture.
    if (ends_with(arguments.output, ".png")) {
        options.png = true;
    }
    // Tested after the name, so that --pages with an output ending in .png needs no --png.
    if (options.png_pages && !options.png) {
        fail("--pages goes with PNG output");
        return 1;
    }
    return 0;
}

// 0 to go on, else the exit status (the help and the version give 0 after
// printing, which is shown by `done`).
int parse_arguments(int argc, char** argv, Arguments& arguments, bool& done) {
    // Set before the options are read, so that --paper replaces it.
    arguments.options.paper = chart::locale_paper();
    done = false;
    // Silences getopt_long's own messages; take_option words them.
    opterr = 0;
    int choice;
    // Options act in the order given, and the first that fails or asks for the help ends the loop:
    // --help before an unknown option prints the help and gives 0.
    while ((choice = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1) {
        if (const int status = take_option(choice, argv, arguments, done); status != 0 || done)
            return status;
    }
    return take_files(argc, argv, arguments);
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    bool done = false;
    // Status 0 alone does not mean go on, since the help and the version also give it; done tells
    // them apart.
    if (const int status = parse_arguments(argc, argv, arguments, done); status != 0 || done) {
        return status;
    }

    // Lives in main because the options keep a pointer to it until the chart is written.
    morva::threads::Table table;
    // The word is taken in any letter case, so a table file of that name has to be given with a
    // path, as ./none.
    if (arguments.threads_given && strcasecmp(arguments.threads.c_str(), "none") == 0) {
        arguments.options.colour_names_only = true;
    } else if (arguments.threads_given) {
        std::string error;
        if (!morva::threads::table_from_option(arguments.threads, table, error)) {
            fail(error);
            return 1;
        }
        arguments.options.threads = &table;
    }

    chart::Drawing chart_drawing;
    // One of the two cell vectors is filled, by the kind of input; both are declared out here
    // because chart_drawing points into the one in use.
    std::vector<std::uint8_t> cells;
    std::vector<std::uint16_t> wide_cells;
    morva::model::Chart stitches;
    // Whatever is not recognised as OXS goes to read_drawing, which words the message for a file
    // that is missing or foreign.
    if (morva::formats::sniff_file(arguments.input) == &morva::formats::oxs()) {
        if (!read_oxs_chart(arguments.input, stitches, chart_drawing, wide_cells)) {
            return 1;
        }
        // The chart's own cloth, unless --fabric says otherwise.
        if (!arguments.fabric_given && stitches.fabric.count_across >= chart::kMinFabric &&
            stitches.fabric.count_across <= chart::kMaxFabric) {
            // The chart's count may be a fraction while the option is whole, so 27.5 becomes 28; a
            // count outside the limits leaves the default.
            arguments.options.fabric = static_cast<int>(std::lround(stitches.fabric.count_across));
        }
    } else if (!read_drawing(arguments.input, chart_drawing, cells)) {
        return 1;
    }
    chart_drawing.columns_from_left = !arguments.from_right;
    set_date(chart_drawing);
    // A file named by the user must be readable, while one merely found may fail without a word.
    // The patterns are loaded even when not asked for, as the squares fall back on them when the
    // font lacks characters.
    if (!arguments.symbols.empty()) {
        if (!read_symbols(arguments.symbols, chart_drawing.symbols)) {
            fail("cannot read 128 bytes of symbols from " + arguments.symbols);
            return 1;
        }
    } else if (const std::string found = find_symbol_file(); !found.empty()) {
        read_symbols(found, chart_drawing.symbols);  // a short file leaves the built-in ones
    }

    chart::Options& options = arguments.options;
    // By default the part of the sheet that holds squares; a sheet without
    // any is printed whole.
    const chart::Used used = chart::used_rectangle(chart_drawing, options.kind);
    // Otherwise the range stays at the defaults of the options.
    if (!arguments.whole && !used.empty) {
        options.first_column = used.first_column;
        options.last_column = used.last_column;
        options.first_row = used.first_row;
        options.last_row = used.last_row;
    }
    // Comes after the used part is set, so it replaces those rows but keeps the columns: --rows
    // alone still trims the empty sides.
    if (arguments.rows_given) {
        // As the print commands do: a start below 1 becomes 1, an end past the
        // top row becomes the top row.
        options.first_row = static_cast<std::int32_t>(std::max(arguments.first_row, 1L) - 1);
        // On a sheet of 50 rows, --rows 0-80 becomes rows 0 to 49 counted from 0.
        options.last_row =
            static_cast<std::int32_t>(std::min<long>(arguments.last_row, chart_drawing.rows) - 1);
        // Catches ranges wholly off the sheet: with 50 rows, 60-70 becomes 59 to 49, and -5-0
        // becomes 0 to -1.
        if (options.first_row > options.last_row) {
            fail("--rows: the drawing has rows 1 to " + std::to_string(chart_drawing.rows));
            return 1;
        }
    }

    // Counting the pages lays the chart out once more: only when it is told.
    if (const int pages = arguments.quiet ? 0 : chart::page_count(chart_drawing, options);
        pages > kManyPages) {
        // Only a remark; the chart is still written in full.
        std::fprintf(stderr,
                     "chartprint: the chart has %d pages (--rows, a smaller --square or --png "
                     "make fewer; --quiet says nothing)\n",
                     pages);
    }

    // Without the font's characters the squares show the dot patterns.
    if (!options.patterns && chart::kind_has_symbols(options.kind)) {
        // Looked for only when characters would be printed. This just tells the user; the options
        // stay as they are.
        if (const chart::SymbolFont font = chart::find_symbol_font(); !font.missing.empty()) {
            std::fprintf(stderr,
                         "chartprint: the font %s lacks %zu of the symbols (install "
                         "fonts-dejavu-core); the squares show the dot patterns\n",
                         chart::kSymbolFamily, font.missing.size());
        }
    }

    // Must come before the first file is opened: a signal that simply ended the program would skip
    // Output's destructor and leave files behind.
    morva::catch_stop_requests();
    Output output(arguments.output, options.png && options.png_pages);
    // Holds output by reference, which is enough because it is called only while write_chart runs.
    const auto sink = [&](int page, const unsigned char* bytes, std::size_t size) {
        return output.write(page, bytes, size);
    };
    const chart::Result result =
        chart::write_chart(chart_drawing, options, sink, morva::stop_requested);
    switch (result) {
        case chart::Result::done:
            // The last file is still open here and can fail as it is put in place, so a finished
            // chart is not yet a success.
            if (!output.close()) {
                fail(output.error());
                return 1;
            }
            return 0;
        // Returning destroys output, which removes the pages already in place and so makes the
        // message true. 130 is the shell's usual status for an interrupt, 128 + 2.
        case chart::Result::stopped:
            fail("stopped; nothing written");
            return 130;
        case chart::Result::write_error:
            // When Output has no message of its own, a general one stands in, so the user is never
            // shown an empty line.
            fail(output.error().empty() ? "cannot write " + arguments.output : output.error());
            return 1;
        case chart::Result::too_large:
            fail(
                "the picture would be too large (32767 pixels a side, 256 million in all); "
                "take fewer --pixels, or --pages");
            return 1;
        case chart::Result::failed:
            // Leaves the switch for the general message below it.
            break;
    }
    fail("the chart could not be drawn (too little memory?)");
    return 1;
}
