// Drawing the parts of a chart with cairo: a block of squares with its grid,
// numbers and centre marks, the key, and the text of the pages. Sizes are in
// the units of the surface: points on PDF pages, pixels in pictures.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/chart/chart.h"
#include "common/chart/symbol_font.h"
#include "common/chart/tiles.h"

namespace morva::chart::detail {

inline constexpr char kFont[] = "DejaVu Sans";
inline constexpr char kMonospaceFont[] = "DejaVu Sans Mono";
inline constexpr double kPointsPerMm = 72 / 25.4;

struct Rgb {
    double red, green, blue;
};

// The palette colour of `colour` (6-bit values to 0..1).
Rgb palette_colour(const Drawing& drawing, int colour);
// True when white shows better than black on `colour`.
bool dark(Rgb colour);

// How the squares and their surroundings are sized.
struct Style {
    double square = 0;       // side of a square
    double number_size = 0;  // font size of the row and column numbers
    double arrow = 0;        // length of a centre mark
    double gap = 0;          // room between the border, the marks and the numbers
    double thin = 0;         // grid line
    double bold = 0;         // every tenth grid line and the border
    double gutter_x = 0;     // room for marks and numbers left and right of the squares
    double gutter_y = 0;     // the same above and below
};

// A row of the key: a colour used, its symbol, and the thread it is stitched
// in. More threads than colours are more rows.
struct KeyRow {
    int colour = 0;  // the drawing's colour
    int symbol = 0;  // its symbol in the symbol set
    Rgb rgb{};
    std::string colour_name;          // the drawing's name of the colour
    std::string brand, number, name;  // the thread's, empty without a thread
    bool nearest = false;             // the nearest thread to the colour, not one it is named after
    std::int64_t stitches = 0;        // squares in the printed range
    // Of a chart of another chart program, in the printed range:
    int strands = kStrands;
    std::int64_t part_stitches = 0;
    double part_crosses = 0;  // the part stitches' thread, in crosses
    double back_mm = 0;       // back and straight stitches on the front
    int line_style = -1;      // of its back stitches on the symbol chart; -1 none
    std::int64_t knots = 0, beads = 0;
};

// The chart being drawn: the drawing, its kind, the printed rows, and the
// symbols' font.
struct Chart {
    const Drawing& drawing;
    Kind kind;
    std::int32_t first_row;  // 0-based, inclusive
    std::int32_t last_row;
    const SymbolFace* symbols;      // null while only laid out
    std::int32_t first_column = 0;  // 0-based, inclusive
    std::int32_t last_column = -1;
    int fabric = 14;  // stitches per inch
    // The symbol of each colour in the symbol set.
    std::vector<int> symbol = std::vector<int>(kColourCount);
    // The squares of each colour in the printed range.
    std::vector<std::int64_t> counts = std::vector<std::int64_t>(kColourCount);
    // The key: a row for each colour used, in the colours' order.
    std::vector<KeyRow> key{};
    Progress* progress = nullptr;  // how far the drawing has come, when followed

    std::int32_t printed_rows() const { return last_row - first_row + 1; }
    std::int32_t printed_columns() const { return last_column - first_column + 1; }
    // The colour of square (x, y) as printed, or -1 for an empty square or one
    // whose colour the filter leaves out.
    int colour_at(std::int32_t x, std::int32_t y) const {
        const int colour = drawing.colour_at(x, y);
        return colour >= 0 && drawing.shown[colour] ? colour : -1;
    }
    // The numbers the editor shows: rows from 1 at the bottom, columns by the
    // column-numbering switch.
    std::int32_t row_number(std::int32_t y) const { return y + 1; }
    std::int32_t column_number(std::int32_t x) const {
        return drawing.columns_from_left ? x + 1 : drawing.columns - x;
    }
};

// A block of the chart placed on a page: sheet columns from `columns.start`,
// and printed rows counted from the top row of the range (row index
// last_row - rows.start is its top row). `shared_*` are the squares that stand
// on the neighbouring tiles too, shaded.
struct Area {
    Span columns;
    Span rows;
    Shared shared_columns;
    Shared shared_rows;
    double left = 0;  // the top-left corner of the squares
    double top = 0;
};

// Squares, shading, grid, centre marks and numbers of `area`. `stop` is asked
// between rows; false when it stopped the drawing (the rows before are drawn).
bool draw_area(cairo_t* cr, const Chart& chart, const Style& style, const Area& area,
               const StopCheck& stop);

// Symbol `symbol` of the set in a square of side `size` whose top-left corner
// is (x, y), in the source colour.
void draw_symbol(cairo_t* cr, const Chart& chart, int symbol, double x, double y, double size);

// The key as a ruled table from (left, top), `line` high a row: the symbol on
// its colour's swatch, the colour's name, the thread's brand, number and name,
// the strands, the stitches and the skeins of each row of chart.key. Returns the height
// drawn.
double draw_key(cairo_t* cr, const Chart& chart, double left, double top, double line);
double key_height(const Chart& chart, double line);
double key_width(const Chart& chart, double line);

// Where a picture of the printed squares went on the page.
struct Placed {
    double left = 0, top = 0;
    double scale = 0;  // the side of a square
};
// The printed squares in their palette colours (empty ones white), as large
// as fits the box, centred across it and framed.
Placed draw_design(cairo_t* cr, const Chart& chart, double left, double top, double width,
                   double height);

// Of a chart of another chart program (Drawing::stitches): its part
// stitches, drawn over the squares of `area` (a triangle or quarter of the
// square in the thread's colour on the colour and block charts, a smaller
// symbol in the corner it covers on the charts of symbols); and its back
// stitches (lines in the thread's colour, or dark lines in the thread's style
// of the key on the symbol chart), knots (dots) and beads (circles) over them.
void draw_part_stitches(cairo_t* cr, const Chart& chart, const Style& style, const Area& area);
void draw_back_stitches_and_objects(cairo_t* cr, const Chart& chart, const Style& style,
                                    const Area& area);
// A back-stitch line in line style `style` from (x1, y1) to (x2, y2), `width` wide.
void stroke_line_style(cairo_t* cr, int style, double width);

// "5.1 × 3.6 cm (2.0 × 1.4 in) on 14-count" for the printed squares.
std::string finished_size(const Chart& chart);

// Text helpers, in the proportional or the monospaced font.
void set_font(cairo_t* cr, double size, bool bold = false, bool monospace = false);
double text_width(cairo_t* cr, const std::string& text);
// `text` as valid UTF-8 without control characters.
std::string printable(const std::string& text);
enum class Align { left, centre, right };
void show_text(cairo_t* cr, const std::string& text, double x, double baseline,
               Align align = Align::left);

// The title of a kind of chart, "Symbol chart" ...
std::string chart_title(Kind kind);

}  // namespace morva::chart::detail
