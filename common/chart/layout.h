// The second of a chart's three passes: the pages of a prepared chart
// (prepare.h) laid out, what each holds and where its squares stand, or the
// size of the one picture; pages.h draws them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/chart/chart.h"
#include "common/chart/draw.h"
#include "common/chart/tiles.h"

namespace morva::chart::detail {

inline constexpr double kMargin = 10 * kPointsPerMm;  // around every page
inline constexpr double kBand = 16;                   // the page's top line: name, page number
inline constexpr double kBandText = 8;
inline constexpr double kBodyTop = kMargin + kBand;  // where a page's body starts
inline constexpr double kInfoLine = 13;              // the lines about the drawing on a first page
inline constexpr double kListingSize = 9;            // the listing's monospaced text
inline constexpr double kListingLine = 11;
inline constexpr double kKeyLine = 6 * kPointsPerMm;  // a colour of the key on a page
inline constexpr double kKeyGap =
    6 * kPointsPerMm;  // between the squares or the picture and the key

// Style of PDF pages for squares of `square_mm`, and of a picture with
// squares of `pixels`. `widest_number` is the widest row or column number.
Style page_style(double square_mm, std::int32_t widest_number);
Style picture_style(int pixels, std::int32_t widest_number);

struct PageSize {
    double width, height;
};

// The pages of a chart. A chart whose squares fit one page with the lines
// about the drawing and the key is that one page (`single`); a larger one
// has a cover (the lines, the design in colour with the page of every part
// on it, and the key), then its tiles (`across` × `down`, row by row), and
// the key on a page of its own when the cover has no room for it. A listing
// is its `lines`, so many a page; the header chart one page.
struct Layout {
    PageSize size{};
    int count = 0;  // pages
    // What the chart draws in all, as Progress counts it: the rows of every
    // page of squares, the listing's lines, the header chart's rows.
    std::int64_t total = 0;
    Style style;
    double grid_left = 0, grid_top = 0;  // the top-left corner of a tile's squares
    double key_height = 0;
    bool single = false;
    bool key_on_cover = true;
    std::vector<Span> across, down;
    std::vector<std::string> lines;
    int lines_per_page = 1, first_page_lines = 1;
};

Layout lay_out(const Chart& chart, const Options& options);

// The whole chart as one picture: a title, the squares with their numbers,
// the key below; or the listing's lines, or the header chart's miniature.
struct PictureLayout {
    static constexpr double kPad = 12;
    static constexpr double kLine = 18;
    double width = 0, height = 0;
    Style style;                     // of the squares
    std::vector<std::string> lines;  // of a listing
    double pixels = 0;               // a square of the header chart's miniature
};

PictureLayout lay_out_picture(const Chart& chart, const Options& options);

// The lines about the drawing that every chart's first page carries, and
// the height they take with the chart's title.
std::vector<std::string> info_lines(const Chart& chart);
double info_height(const Chart& chart);
// Where the cover's picture of the design starts.
double cover_picture_top(const Chart& chart);

}  // namespace morva::chart::detail
