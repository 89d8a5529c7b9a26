// Charts as PDF pages or PNG pictures: the symbol, colour, block, header and
// listing charts of a drawing, laid out for a stitcher. The editor and the
// chartprint tool both hand a drawing and the choices below to write_chart(),
// which draws the document with cairo and passes its bytes to a sink (a file,
// a printer port, a command).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/chart_model.h"
#include "common/symbols.h"
#include "common/threads.h"

namespace morva::chart {

inline constexpr int kColourCount = 16;
inline constexpr std::uint8_t kCellColour = 0x0F;    // colour field of a cell byte
inline constexpr std::uint8_t kCellOccupied = 0x20;  // the square holds a colour

enum class Kind {
    symbol,   // each coloured square shows its colour's symbol, black on white
    colour,   // the symbol, black or white, over the square filled with its colour
    block,    // squares filled with their colour
    header,   // one small square per occupied square, on one page
    listing,  // the row/column listing text
};

// True for the charts whose squares show symbols.
constexpr bool kind_has_symbols(Kind kind) {
    return kind == Kind::symbol || kind == Kind::colour;
}

enum class Paper { a4, letter };

// The square a chart of many colours leaves empty, in `wide_cells`.
inline constexpr std::uint16_t kNoColour = 0xFFFF;

// What the chart shows: the sheet and the drawing's colours. `cells` holds
// columns × rows cell bytes, row 0 (the bottom row) first, each row from the
// left: bits 0-3 the colour, 0x20 set when the square is occupied. A chart
// of another chart program (more than 16 colours, part and back stitches,
// knots and beads) sets `wide_cells` instead, the colour of each square in
// the same order (kNoColour when empty), and `stitches`: colour n is thread
// n of that chart, which names the key's rows, and its part stitches, back
// stitches, knots and beads are drawn over the squares. The colours' fields
// below then have one entry a thread.
struct Drawing {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    const std::uint8_t* cells = nullptr;
    const std::uint16_t* wide_cells = nullptr;
    const model::Chart* stitches = nullptr;
    std::vector<std::int32_t> palette =
        std::vector<std::int32_t>(kColourCount);  // 0x00BBGGRR, 0-63
    std::vector<colour::Rgb8> rgb;  // when not empty: the colours in 8 bits, not `palette`
    std::vector<std::int16_t> patno = std::vector<std::int16_t>(kColourCount);  // symbols
    std::vector<std::string> names = std::vector<std::string>(kColourCount);    // colour names
    symbols::Table symbols = symbols::kDefaultTable;
    // The colour filter: false leaves a colour out.
    std::vector<bool> shown = std::vector<bool>(kColourCount, false);
    bool columns_from_left = true;  // column numbers count from the left edge
    std::string name;               // the drawing's name
    std::string date;               // MM/DD/YY, as the listing's text gives it
    std::string iso_date;           // YYYY-MM-DD, as the pages give it
    std::string time;               // HH:MM:SS

    // The date as the pages give it: ISO 8601 when it is known so.
    const std::string& page_date() const { return iso_date.empty() ? date : iso_date; }

    int colour_count() const { return static_cast<int>(palette.size()); }
    // The colour of square (x, y), or -1 when it is empty.
    int colour_at(std::int32_t x, std::int32_t y) const {
        const std::size_t at = static_cast<std::size_t>(y) * columns + x;
        if (wide_cells != nullptr)
            return wide_cells[at] == kNoColour ? -1 : wide_cells[at];
        const std::uint8_t cell = cells[at];
        return (cell & kCellOccupied) != 0 ? cell & kCellColour : -1;
    }
};

struct Options {
    Kind kind = Kind::symbol;
    Paper paper = Paper::a4;
    double square_mm = 3;  // square size on paper, 2 to 10
    int overlap = 2;       // squares repeated on neighbouring pages, 0 to 5
    // Printed rows, 0-based, inclusive; the last is cut to the top row. A
    // first row above the last prints no squares.
    std::int32_t first_row = 0;
    std::int32_t last_row = std::numeric_limits<std::int32_t>::max();
    // Printed columns, 0-based, inclusive, cut to the sheet the same way. The
    // rulers keep the numbers of the whole sheet.
    std::int32_t first_column = 0;
    std::int32_t last_column = std::numeric_limits<std::int32_t>::max();
    int fabric = 14;  // stitches per inch of the fabric, for the finished size and the skeins
    // The threads the key names: a colour named after one of the table's
    // threads (DMC's without a table: "DMC 321", "321 Red") shows it, and any
    // other colour its nearest thread, marked as nearest. With
    // `colour_names_only` (--threads none) the key shows no threads.
    const threads::Table* threads = nullptr;
    bool colour_names_only = false;
    // The drawing's own 8 × 8 dot patterns on the squares and in the key
    // instead of the characters of the symbol set (symbol_set.h).
    bool patterns = false;
    bool png = false;            // a PNG picture instead of PDF pages
    bool png_pages = false;      // with png: one picture per page
    int png_square_pixels = 12;  // square size of a one-picture PNG
    int png_page_dpi = 150;      // resolution of PNG pages
};

inline constexpr double kMinSquareMm = 2;
inline constexpr double kMaxSquareMm = 10;
inline constexpr int kMaxOverlap = 5;
inline constexpr int kMinSquarePixels = 2;
inline constexpr int kMaxSquarePixels = 64;
inline constexpr int kMinPageDpi = 36;
inline constexpr int kMaxPageDpi = 600;
inline constexpr int kMinFabric = 1;
inline constexpr int kMaxFabric = 60;

// The smallest rectangle of the sheet that holds every square a chart of
// `kind` prints (every occupied square for the header chart, those the colour
// filter lets through for the others), 0-based and inclusive; `empty` when
// there is none.
struct Used {
    bool empty = true;
    std::int32_t first_column = 0, last_column = -1;
    std::int32_t first_row = 0, last_row = -1;
};
Used used_rectangle(const Drawing& drawing, Kind kind);

// The strands of a cross stitch, as the key gives them and the skeins count.
inline constexpr int kStrands = 2;

// The thread a full cross takes on fabric of `fabric` stitches per inch, with
// kStrands strands, in millimetres; and the skeins that `crosses` crosses take,
// counting kUsableSkein of each skein (the rest goes in ends and mistakes),
// rounded up.
inline constexpr double kUsableSkein = 0.85;
double thread_per_cross_mm(int fabric);
std::int64_t skeins_for(std::int64_t crosses, int fabric);
// The skeins that `crosses` crosses' worth of stitches (part stitches count
// their share of a cross) and `back_mm` of back stitches on the front take.
std::int64_t skeins_for(double crosses, double back_mm, int fabric);

// Receives the document's bytes; false when they could not be taken. With
// PNG pages every page is a separate picture: `page` counts them from 1
// (0 for a PDF document or a single picture).
using Sink = std::function<bool(int page, const unsigned char* bytes, std::size_t size)>;

// Asked between pages and rows of squares: true stops the chart.
using StopCheck = std::function<bool()>;

// How far a chart has come: the rows of squares drawn of all it draws (a row
// counts again on every page that shows it; a listing counts its lines), and
// the sheet row (0-based) being drawn, -1 when none is. Kept up to date at
// least as often as the stop check is asked.
struct Progress {
    std::int64_t done = 0;
    std::int64_t total = 0;
    std::int32_t row = -1;
};

enum class Result {
    done,
    stopped,      // the stop check asked for it (a PDF still ends as a document)
    write_error,  // the sink refused bytes
    too_large,    // the picture is larger than a PNG can be drawn
    failed,       // cairo could not draw (out of memory)
};

// The paper size in the locale's settings (LC_PAPER): Letter where it says so,
// else A4.
Paper locale_paper();

// The pages the chart will have (1 for a single PNG picture).
int page_count(const Drawing& drawing, const Options& options);

// Draws the chart and hands its bytes to `sink`; `progress`, when given,
// follows the drawing. A stopped PDF still ends as a document, its last page
// saying where the chart was stopped.
Result write_chart(const Drawing& drawing, const Options& options, const Sink& sink,
                   const StopCheck& stop = {}, Progress* progress = nullptr);

}  // namespace morva::chart
