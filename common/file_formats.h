// The file formats a chart is read from and written to, one row each: its
// name, the endings of its file names, its type on the desktop, how its
// first bytes are told from any other format's, and its reading into the
// chart model (chart_model.h) and writing from it. The editor's FILE
// commands, chartconv and the desktop's file types take a file's format from
// here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/chart_model.h"

namespace morva::formats {

// The first bytes of a file that its format is told by.
inline constexpr std::size_t kSniffBytes = 256;

struct Format {
    const char* name;                  // as messages name it: "drawing", "OXS chart"
    std::vector<std::string> endings;  // of its file names, with the dot, in lower case
    const char* mime_type;             // its type on the desktop
    // True when the first bytes of a file (up to kSniffBytes) are this format's.
    bool (*sniff)(const unsigned char* bytes, std::size_t size);
    // The file `path` into `chart`; false, with `error` saying why, when it
    // cannot be opened or is not of this format.
    bool (*read)(const std::string& path, model::Chart& chart, model::Report& report,
                 std::string& error);
    // `chart` as the file `path`, written beside it and put in its place only
    // when whole; what the format cannot hold goes into `report`. False (errno
    // saying why) when it could not be written.
    bool (*write)(const std::string& path, const model::Chart& chart, model::Report& report);
};

// Every format, the drawing first.
const std::vector<Format>& all();

// The drawing and the OXS chart of other chart programs.
const Format& drawing();
const Format& oxs();

// The format whose first bytes these are; null when none.
const Format* sniff(const unsigned char* bytes, std::size_t size);
// The same for the file `path`; null when it cannot be read or is of no format.
const Format* sniff_file(const std::string& path);

// The format a file named `path` is written in: the one its ending names, the
// drawing for any other name.
const Format& for_name(const std::string& path);

}  // namespace morva::formats
