// chartconv: a chart from another chart program (open cross-stitch XML) to a
// drawing or to such a chart again, and a drawing to such a chart.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/drawing_file.h"
#include "common/file_formats.h"
#include "common/oxs.h"
#include "common/stop_request.h"

namespace {

namespace drawing = morva::drawing;
namespace formats = morva::formats;
namespace oxs = morva::oxs;

constexpr char kUsage[] =
    "Usage: chartconv INPUT OUTPUT\n"
    "Converts a chart between the drawing format (.pat) and the open cross-stitch\n"
    "format (OXS) that other chart programs read and write, or from OXS to OXS.\n"
    "\n"
    "INPUT's format is told by its content, OUTPUT's by its name: a name ending in\n"
    ".oxs is written as an OXS chart, any other as a drawing. INPUT may be a pipe\n"
    "(/dev/stdin). An OXS chart written from an OXS chart keeps every thread,\n"
    "stitch, knot, bead and property; what a drawing cannot hold (part and back\n"
    "stitches, knots, beads, colours beyond 16) is reported on standard error.\n"
    "\n"
    "  -h, --help   this text\n"
    "  --version    the version\n";

// Exit statuses.
constexpr int kDone = 0;
constexpr int kBadUsage = 1;
constexpr int kBadInput = 2;
constexpr int kNotWritten = 3;
// 128 plus 2, the number of SIGINT: the status a shell shows for a program ended by Ctrl-C.
constexpr int kStopped = 130;

void fail(const std::string& message) {
    std::fprintf(stderr, "chartconv: %s\n", message.c_str());
}

// The drawing in `bytes`, read from `path` (the tag already seen to be a
// drawing's): its header and every whole record after it.
bool read_drawing(const std::string& path, const std::string& bytes, drawing::Drawing& result) {
    if (bytes.size() < drawing::kHeaderSize) {
        fail(path + ": the drawing's header is cut short");
        return false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    result.header = drawing::decode_header(data);
    const std::size_t count = (bytes.size() - drawing::kHeaderSize) / drawing::kRecordSize;
    result.records.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        result.records[k] =
            drawing::decode_record(data + drawing::kHeaderSize + k * drawing::kRecordSize);
    return true;
}

// The first bytes of the file `path`, enough to tell its format.
bool start_of(const std::string& path, std::string& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    char start[formats::kSniffBytes];
    bytes.assign(start, std::fread(start, 1, sizeof start, file));
    std::fclose(file);
    return true;
}

// The format of the input, told by its first bytes; null when it has none.
const formats::Format* format_of(const std::string& bytes) {
    return formats::sniff(reinterpret_cast<const unsigned char*>(bytes.data()),
                          std::min(bytes.size(), formats::kSniffBytes));
}

}  // namespace

int main(int argc, char** argv) {
    std::string paths[2];
    int count = 0;
    bool options_end = false;
    for (int k = 1; k < argc; ++k) {
        const std::string word = argv[k];
        if (!options_end && (word == "--help" || word == "-h")) {
            std::fputs(kUsage, stdout);
            return kDone;
        }
        if (!options_end && word == "--version") {
            std::printf("chartconv (morva) %s\n", MORVA_VERSION);
            return kDone;
        }
        if (!options_end && word == "--") {
            options_end = true;
            continue;
        }
        if (!options_end && word.size() > 1 && word[0] == '-') {
            fail("unknown option '" + word + "'");
            std::fputs("Try 'chartconv --help'.\n", stderr);
            return kBadUsage;
        }
        if (count == 2) {
            fail("only an input and an output file are taken");
            std::fputs("Try 'chartconv --help'.\n", stderr);
            return kBadUsage;
        }
        paths[count++] = word;
    }
    if (count < 2) {
        fail("an input and an output file are needed");
        std::fputs("Try 'chartconv --help'.\n", stderr);
        return kBadUsage;
    }
    const std::string& input = paths[0];
    const std::string& output = paths[1];

    // A file is looked at, then read; anything else (a pipe, /dev/stdin) is
    // read once, whole, into memory.
    std::string bytes;
    std::string error;
    struct stat status {};
    const bool regular = stat(input.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    if (regular ? !start_of(input, bytes, error) : !oxs::read_input(input, bytes, error)) {
        fail(input + ": " + error);
        return kBadInput;
    }
    drawing::Drawing chart;
    morva::model::Chart model;
    bool from_oxs = false;
    const formats::Format* format = format_of(bytes);
    if (format == nullptr) {
        fail(input + ": neither a drawing nor an OXS chart");
        return kBadInput;
    }
    const bool to_oxs = &formats::for_name(output) == &formats::oxs();
    if (format == &formats::drawing()) {
        if ((regular && !oxs::read_input(input, bytes, error)) ||
            !read_drawing(input, bytes, chart)) {
            if (!error.empty())
                fail(input + ": " + error);
            return kBadInput;
        }
    } else {
        oxs::Report report;
        // A file is parsed where it is read, without a copy.
        const bool read = regular
                              ? oxs::read_file(input, model, report, error)
                              : oxs::read_text(bytes.data(), bytes.size(), model, report, error);
        if (!read) {
            fail(input + ": " + error);
            return kBadInput;
        }
        from_oxs = true;
        std::string().swap(bytes);
        if (!to_oxs)
            morva::model::to_drawing(model, chart, report);
        for (const std::string& line : report.lines("chartconv: " + input + ": "))
            std::fprintf(stderr, "%s\n", line.c_str());
    }

    // Stopped while reading, the run simply ends; from here on it stops
    // between steps, so that no part of a file is left.
    morva::catch_stop_requests();
    if (to_oxs) {
        const std::int32_t columns = from_oxs ? model.columns : chart.header.columns;
        const std::int32_t rows = from_oxs ? model.rows : chart.header.rows;
        if (columns < 1 || rows < 1 || columns > oxs::kMaxSide || rows > oxs::kMaxSide) {
            fail(input + ": a sheet of " + std::to_string(columns) + " x " + std::to_string(rows) +
                 " squares cannot be a chart (1 to " + std::to_string(oxs::kMaxSide) +
                 " squares a side)");
            return kBadInput;
        }
        if (!from_oxs)
            model = morva::model::from_drawing(chart, oxs::title_from_path(input));
        if (!oxs::write_file(output, model)) {
            fail("cannot write " + output + ": " + std::strerror(errno));
            return kNotWritten;
        }
        return kDone;
    }
    bool stopped = false;
    // Interrupted on the way, nothing is written.
    if (!drawing::write_file(output, chart, morva::stop_requested, &stopped)) {
        fail("cannot write " + output + ": " + std::strerror(errno));
        return kNotWritten;
    }
    if (stopped) {
        fail("stopped; nothing written");
        return kStopped;
    }
    return kDone;
}
