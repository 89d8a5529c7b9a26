// Charts in the open cross-stitch XML format, the one file that other chart
// programs read and write: root element `chart`, its size, title and cloth
// in `properties`, the threads in `palette` (item 0 the cloth), one `stitch`
// (x, y from the top row, palindex) a square in `fullstitches`, part
// stitches in `partstitches`, back and straight stitches in `backstitches`,
// knots, beads and other objects in `ornaments_inc_knots_and_beads`.
//
// A chart is read whole into the chart model (common/chart_model.h) and
// written from it; the functions on drawings go through the model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/chart_model.h"
#include "common/drawing_file.h"

namespace morva::oxs {

inline constexpr std::int32_t kMaxSide = 32768;                      // squares a side, at most
inline constexpr std::size_t kMaxFileSize = std::size_t{512} << 20;  // bytes of XML, at most
inline constexpr int kMaxDepth = 64;                                 // elements nested, at most
inline constexpr std::size_t kMaxThreads = 10000;                    // palette items, at most
inline constexpr char kSoftware[] = "morva";  // what our charts say made them

// What a chart's reading could not hold, and what its drawing left out.
using Report = model::Report;

// True when `bytes` (a file's start) may be an XML document: an optional
// byte-order mark and white space, then '<'. A drawing never starts so.
bool looks_like_xml(const unsigned char* bytes, std::size_t size);

// The whole of the file `path` in `bytes`, read once from its start to its
// end (a pipe or /dev/stdin as well as a file); false with the system's
// reason, or "refused: larger than 512 MiB".
bool read_input(const std::string& path, std::string& bytes, std::string& error);

// Reads the chart in the `size` bytes at `text` into `chart` whole. False
// with `error` saying why when the text is not a chart or is refused
// (`error` begins with the reason, "not well formed: line 3: ..."). What the
// model could not hold (stitches off the chart, of a colour the palette
// lacks, unreadable) is counted in `report`.
bool read_text(const char* text, std::size_t size, model::Chart& chart, Report& report,
               std::string& error);

// The chart in the file `path`, read once; `error` as read_text's, or the
// system's reason when the file cannot be read.
bool read_file(const std::string& path, model::Chart& chart, Report& report, std::string& error);

// The same, made a drawing (model::to_drawing(): merged to 16 colours, what
// a drawing cannot hold counted in `report`).
bool read_text(const char* text, std::size_t size, drawing::Drawing& drawing, Report& report,
               std::string& error);
bool read_file(const std::string& path, drawing::Drawing& drawing, Report& report,
               std::string& error);

// The chart as OXS text: palette items 0 (the cloth, in the fabric's
// colour) and 1..n for the threads in their order, which the stitches'
// palindex name; every stitch, knot, bead and object; what the model kept
// of the file it came from, unchanged.
std::string write_text(const model::Chart& chart);

// Writes the chart beside `path` and renames it into place; false (and the
// file untouched) when it cannot be written, errno telling why.
bool write_file(const std::string& path, const model::Chart& chart);

// The chart of `drawing` (model::from_drawing(), the colours its squares
// use) as OXS text, and as a file; `title` becomes the chart's title.
std::string write_text(const drawing::Drawing& drawing, const std::string& title);
bool write_file(const std::string& path, const drawing::Drawing& drawing, const std::string& title);

// The colour name "NUMBER NAME" that a palette item's number and name give
// (the number's spaces folded to one; the name alone when it begins with the
// number), cut to a drawing's 29 bytes.
std::string colour_name(const std::string& number, const std::string& name);

// True when `path` ends in ".oxs" (any case): the name of a chart to write.
bool is_oxs_name(const std::string& path);

// The title of a chart written to or from `path`: its file name without the
// directory and extension.
std::string title_from_path(const std::string& path);

}  // namespace morva::oxs
