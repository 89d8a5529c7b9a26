// A stitched chart as the tools hold it: the cloth, the threads (as many as a
// chart lists), and every stitch a stitcher puts in a chart: full crosses,
// part stitches, back and straight stitches, french knots and beads, with
// the chart's words (title, author, copyright, instructions). An OXS file is
// read into it whole (common/oxs.h) and written from it; a drawing (.pat) is
// one more source of it, with 16 threads, full crosses and its symbols.
//
// Positions follow the chart as a stitcher reads it: x from the left column,
// y from the TOP row (a drawing counts its rows from the bottom; the
// conversions below turn them over). What this model does not know of a file
// (properties and palette attributes it has no field for, whole elements it
// has no part for) is kept as it came, so that it is written back unchanged.
//
// Everything here is plain data: copy it, compare it (==), change it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/chart/symbol_set.h"
#include "common/colour.h"
#include "common/drawing_file.h"

namespace morva::model {

// Attributes of a file that the model has no field for, name and value, in
// the file's order; written back after the ones it knows.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The cloth the chart is stitched on.
struct Fabric {
    double count_across = 0;  // stitches per inch across; 0 when the file gives none
    double count_down = 0;    // stitches per inch down; 0: as across
    colour::Rgb8 colour{255, 255, 255};
    std::string name;  // "Aida 14 antique white"; empty when the file gives none
    Attributes extra;  // of the cloth's palette item (index 0)

    bool operator==(const Fabric&) const = default;
};

// The second thread of a blend: two threads in the needle together, shown in
// the chart as one thread (the Thread that holds it).
struct Blend {
    std::string brand;
    std::string number;
    std::string name;
    colour::Rgb8 colour{0, 0, 0};

    bool operator==(const Blend&) const = default;
};

// One thread of the chart. Stitches name it by its place in Chart::threads.
struct Thread {
    std::string brand;   // "DMC", "Anchor", "Madeira"; empty when the file names none
    std::string number;  // "310", "B5200", "Ecru"; may be empty (a colour with a name only)
    std::string name;    // "Black"; may be empty
    colour::Rgb8 colour{0, 0, 0};  // 8-bit sRGB, as the file gives it
    int strands = 0;               // for crosses; 0 when the file gives none
    int back_strands = 0;          // for back stitches; 0 when the file gives none
    char32_t symbol = 0;           // Unicode code point of its chart symbol; 0 none
    std::string symbol_font;       // the font of the symbol; empty: the chart's
    std::optional<Blend> blend;    // the second thread of a blend
    // The colour number (0-15) the thread has in a drawing, so that a drawing
    // through OXS and back keeps its numbers; -1 when it has none.
    int drawing_colour = -1;
    Attributes extra;  // of its palette item

    bool operator==(const Thread&) const = default;
};

// A full cross over one square.
struct Cross {
    std::int32_t x;       // column, 0 at the left
    std::int32_t y;       // row, 0 at the top
    std::int32_t thread;  // in Chart::threads

    bool operator==(const Cross&) const = default;
};

// The kinds of part stitch: a half stitch along one diagonal; a quarter from
// a corner to the centre; a three-quarter (a half along the diagonal that
// misses the corner, and the quarter from the corner: it covers the triangle
// whose right angle is at the corner); a petite (a small cross in the
// quarter of the square at the corner).
enum class PartKind : std::uint8_t { half_slash, half_backslash, quarter, three_quarter, petite };
enum class Corner : std::uint8_t { top_left, top_right, bottom_right, bottom_left };

struct PartStitch {
    std::int32_t x;  // the square, as a Cross's
    std::int32_t y;
    PartKind kind;
    Corner corner;  // for a quarter, three-quarter or petite; top_left for a half
    std::int32_t thread;

    bool operator==(const PartStitch&) const = default;
};

// A back stitch (outlines, stitched from point to point along the holes and
// the squares' middles) or a straight stitch (one long stitch laid on top).
enum class LineKind : std::uint8_t { back, straight };

// Ends on the half-square lattice: in halves of a square from the chart's
// top-left corner, so (2, 2) is the corner between the first two rows and
// columns and (1, 1) the middle of the first square; 0 to 2 × columns across,
// 0 to 2 × rows down.
struct BackStitch {
    std::int32_t x1, y1, x2, y2;
    std::int32_t thread;
    LineKind kind = LineKind::back;

    bool operator==(const BackStitch&) const = default;
};

// French knots and beads, and whatever else a chart places at a point
// (charms, buttons), kept with the file's word for it.
enum class ObjectKind : std::uint8_t { knot, bead, other };

struct Object {
    double x;  // in squares from the left edge (1.5: the middle of the second column)
    double y;  // in squares from the top edge
    std::int32_t thread;
    ObjectKind kind;
    std::string type;  // the file's word ("knot", "bead", "charm"), written back as it came
    Attributes extra;  // of its element

    bool operator==(const Object&) const = default;
};

// A whole element of a file that the model has no part for, as XML text,
// written back after the part named `after` (a known element of the chart:
// "properties", "palette", "fullstitches", "partstitches", "backstitches",
// "ornaments_inc_knots_and_beads"; empty: before them all).
struct Element {
    std::string after;
    std::string xml;

    bool operator==(const Element&) const = default;
};

struct Chart {
    std::int32_t columns = 0;  // squares across
    std::int32_t rows = 0;     // squares down
    Fabric fabric;
    std::string title;
    std::string author;
    std::string copyright;
    std::string instructions;
    std::string symbol_font;  // the font the threads' symbols are drawn from
    Attributes extra_properties;

    std::vector<Thread> threads;  // in the file's order; no limit of its own
    // Ordered from the top row down, each row from the left, one a square.
    std::vector<Cross> crosses;
    std::vector<PartStitch> part_stitches;  // in the file's order
    std::vector<BackStitch> back_stitches;  // in the file's (stitching) order
    std::vector<Object> objects;            // in the file's order
    std::vector<Element> unknown_elements;  // in the file's order

    bool operator==(const Chart&) const = default;
};

// The symbols of a chart's threads are those the printed charts show
// (common/chart/symbol_set.h): the drawing's print symbol n is the code point
// of symbol n of that set, in its font; a chart of more threads goes on
// through the set's next symbols (symbol 16, 17, ... up to its size).
inline constexpr const char* kDrawingSymbolFont = chart::kSymbolFamily;
char32_t drawing_symbol_code_point(int symbol);  // symbol 0 to the set's size; 0 beyond
int drawing_symbol_of(char32_t code_point);      // the print symbol 0-15, -1 when none

// Brands. "DMC", "ANC" / "Anchor" (any case), "Madeira" are known by name;
// other brands are any leading word of letters followed by a number with a
// digit ("Cosmo 2500").
// The brand and number in a thread's number as a file or a user writes it
// ("DMC    310", "ANC 403", "B5200"): runs of white space fold to one.
void split_brand(const std::string& text, std::string& brand, std::string& number);
// The number a file gives a thread ("DMC 310", "ANC 403", "310").
std::string file_number(const std::string& brand, const std::string& number);
// The thread as stitchers name it: "Anchor 403", "DMC 310 Black", "Black".
std::string label(const Thread& thread);
// For sorting a key: by brand, then by number (digits as numbers: 310 before
// 3100, 8 before 10), then by name.
bool comes_before(const Thread& a, const Thread& b);

// Orders `crosses` (of a chart `rows` high) from the top row down, each row
// from the left, keeping the last of several for one square, as a drawing's
// later record of a square wins. Rows are counted apart, so crosses given
// row by row cost one pass.
void sort_crosses(std::vector<Cross>& crosses, std::int32_t rows);

// A drawing as a chart: its size, the colours its squares use, each with its
// name split into brand, number and name, its 6-bit colour scaled to 8 bits,
// its print symbol, its colour number; one
// cross per square on the sheet (a later record of a square wins; records
// off the sheet are left out); the cloth white at 14 stitches per inch.
Chart from_drawing(const drawing::Drawing& drawing, const std::string& title);

// What a chart became when it was read (what the file held that the model
// could not) and when it was made a drawing (what a drawing cannot hold).
struct Report {
    struct Merge {
        std::string from;       // the colour merged away
        std::string into;       // the colour that took its squares
        std::int64_t stitches;  // squares that changed colour
    };
    // Reading the file.
    std::int64_t outside = 0;          // stitches off the chart or unreadable
    std::int64_t unknown_colour = 0;   // stitches of a palette index the file does not have
    std::int64_t unreadable_threads = 0;  // palette items without a readable index or colour
    std::int64_t unreadable_parts = 0;    // part and back stitches, objects: unreadable or off the chart
    // Making a drawing.
    std::int64_t part_stitches = 0;    // left out
    std::int64_t back_stitches = 0;    // left out
    std::int64_t knots_and_beads = 0;  // left out
    std::int64_t other_objects = 0;    // left out
    int colours_used = 0;              // before merging
    std::vector<Merge> merged;         // in the order they were merged

    // The report as lines for standard error, each beginning with `prefix`
    // ("chartconv: chart.oxs: "); none when nothing was left out or merged.
    std::vector<std::string> lines(const std::string& prefix) const;
};

// The chart as a drawing (the editor's default header under it): the full
// crosses as squares, turned so the top row is the highest; the threads the
// crosses use, merged to 16 when there are more (each time the thread whose
// squares would change least, its stitches times the CIEDE2000 to its
// nearest other thread, goes into that one) and numbered by their
// drawing colours when all have distinct ones, else so each lies close to
// the standard colour of its number; names "BRAND NUMBER NAME" cut to 29
// bytes; symbols from the drawing's code points. What it leaves out and
// merges goes into `report`. `colour_of_thread`, when given, receives the
// drawing's colour of each thread (its place in chart.threads): the colour
// its squares took, that of the thread it was merged into, or -1 for a
// thread without full crosses.
void to_drawing(const Chart& chart, drawing::Drawing& drawing, Report& report,
                std::vector<int>* colour_of_thread = nullptr);

}  // namespace morva::model
