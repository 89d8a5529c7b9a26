// Charts in the open cross-stitch XML format, the one file that other chart
// programs read and write: root element `chart`, its size and title in
// `properties`, the threads in `palette` (index 0 the cloth), one `stitch`
// (x, y from the top row, palindex) a square in `fullstitches`, and part
// stitches, back stitches and ornaments that a grid of squares cannot show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/drawing_file.h"

namespace morva::oxs {

inline constexpr std::int32_t kMaxSide = 32768;                      // squares a side, at most
inline constexpr std::size_t kMaxFileSize = std::size_t{512} << 20;  // bytes of XML, at most
inline constexpr int kMaxDepth = 64;                                 // elements nested, at most
inline constexpr int kStitchesPerInch = 14;                          // the cloth written

// What a chart's reading left out or changed, for the report.
struct Report {
    struct Merge {
        std::string from;       // the colour merged away
        std::string into;       // the colour that took its squares
        std::int64_t stitches;  // squares that changed colour
    };
    std::int64_t outside = 0;          // stitches off the chart or unreadable
    std::int64_t unknown_colour = 0;   // stitches of a palette index the file does not have
    std::int64_t part_stitches = 0;    // in partstitches
    std::int64_t back_stitches = 0;    // in backstitches
    std::int64_t knots_and_beads = 0;  // ornaments that are knots or beads
    std::int64_t other_objects = 0;    // other ornaments
    int colours_used = 0;              // before merging
    std::vector<Merge> merged;         // in the order they were merged

    // The report as lines for standard error, each beginning with `prefix`
    // ("chartconv: chart.oxs: "); none when nothing was left out or merged.
    std::vector<std::string> lines(const std::string& prefix) const;
};

// True when `bytes` (a file's start) may be an XML document: an optional
// byte-order mark and white space, then '<'. A drawing never starts so.
bool looks_like_xml(const unsigned char* bytes, std::size_t size);
bool file_looks_like_xml(const std::string& path);

// Reads the chart in the `size` bytes at `text` into
// `drawing`: the header (size, palette, names; the rest the editor's
// defaults) and one record per square in ascending row-major order. False
// with `error` saying why when the text is not a chart or is refused
// (`error` begins with the reason, "not well formed: line 3: ...").
bool read_text(const char* text, std::size_t size, drawing::Drawing& drawing, Report& report,
               std::string& error);

// The chart in the file `path`; `error` as read_text's, or the system's
// reason when the file cannot be read.
bool read_file(const std::string& path, drawing::Drawing& drawing, Report& report,
               std::string& error);

// The chart of `drawing` as OXS text: records off the sheet are left out, a
// later record for a square wins. `title` becomes the chart's title.
std::string write_text(const drawing::Drawing& drawing, const std::string& title);

// Writes the chart beside `path` and renames it into place; false (and the
// file untouched) when it cannot be written, errno telling why.
bool write_file(const std::string& path, const drawing::Drawing& drawing, const std::string& title);

// The colour name "NUMBER NAME" that a palette item's number and name give
// (the number's spaces folded to one; the name alone when it begins with the
// number), cut to a drawing's 29 bytes.
std::string colour_name(const std::string& number, const std::string& name);

// The number and name a palette item is written with for a colour name: the
// thread at the start of the name and the rest, else the whole name as the
// number; always such that colour_name() gives the name back.
void split_colour_name(const std::string& colour_name, std::string& number, std::string& name);

// True when `path` ends in ".oxs" (any case): the name of a chart to write.
bool is_oxs_name(const std::string& path);

// The title of a chart written to or from `path`: its file name without the
// directory and extension.
std::string title_from_path(const std::string& path);

}  // namespace morva::oxs
