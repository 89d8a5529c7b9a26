/*
 * Keeps one table of chart file formats and picks an entry by a file's first bytes or by its name.
 * Each entry carries the functions that recognise, read and write its format, so callers can work
 * through a Format without knowing which it is. The drawing functions convert between model::Chart
 * and drawing::Drawing here, while the OXS ones pass the work on.
 */
#include "common/file_formats.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/drawing_file.h"
#include "common/oxs.h"

namespace morva::formats {

namespace {

bool sniff_drawing(const unsigned char* bytes, std::size_t size) {
    return size >= drawing::kTagSize && drawing::tag_ok(reinterpret_cast<const char*>(bytes));
}

bool sniff_oxs(const unsigned char* bytes, std::size_t size) {
    return oxs::looks_like_xml(bytes, size);
}

// A drawing as a chart of the colours its squares use, titled after its file.
bool read_drawing(const std::string& path, model::Chart& chart, model::Report& report,
                  std::string& error) {
    report = model::Report{};
    drawing::Reader reader;
    if (!reader.open(path)) {
        error = std::strerror(errno);
        return false;
    }
    drawing::Drawing squares;
    // A file that sniff_drawing() accepts can still be refused: the tag is enough there, but a
    // full 589-byte header is needed here.
    if (!reader.read_header(squares.header) || !drawing::tag_ok(squares.header.tag)) {
        error = "not a drawing";
        return false;
    }
    drawing::Record record;
    while (reader.read_record(record)) squares.records.push_back(record);
    chart = model::from_drawing(squares, oxs::title_from_path(path));
    return true;
}

bool write_drawing(const std::string& path, const model::Chart& chart, model::Report& report) {
    drawing::Drawing squares;
    model::to_drawing(chart, squares, report);
    return drawing::write_file(path, squares);
}

bool read_oxs(const std::string& path, model::Chart& chart, model::Report& report,
              std::string& error) {
    return oxs::read_file(path, chart, report, error);
}

bool write_oxs(const std::string& path, const model::Chart& chart, model::Report&) {
    return oxs::write_file(path, chart);
}

}  // namespace

const std::vector<Format>& all() {
    // Built on first use and kept until the program ends, so references to entries stay valid.
    // drawing() and oxs() depend on the order, and sniff() returns the first match.
    static const std::vector<Format> formats = {
        {"drawing",
         {".pat"},
         "application/x-morva-drawing",
         sniff_drawing,
         read_drawing,
         write_drawing},
        {"OXS chart", {".oxs"}, "application/x-oxs+xml", sniff_oxs, read_oxs, write_oxs},
    };
    return formats;
}

const Format& drawing() {
    return all()[0];
}

const Format& oxs() {
    return all()[1];
}

const Format* sniff(const unsigned char* bytes, std::size_t size) {
    for (const Format& format : all()) {
        if (format.sniff(bytes, size))
            return &format;
    }
    return nullptr;
}

const Format* sniff_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    unsigned char start[kSniffBytes];
    // A file shorter than the buffer is judged by the bytes it has.
    const std::size_t got = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    return sniff(start, got);
}

const Format& for_name(const std::string& path) {
    for (const Format& format : all()) {
        for (const std::string& ending : format.endings) {
            // The length test keeps the pointer inside the path; case is ignored, so "A.PAT"
            // matches ".pat".
            if (path.size() >= ending.size() &&
                strcasecmp(path.c_str() + path.size() - ending.size(), ending.c_str()) == 0)
                return format;
        }
    }
    // A name without a known ending counts as a drawing.
    return drawing();
}

}  // namespace morva::formats
