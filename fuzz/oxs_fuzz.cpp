// The OXS chart reader on any bytes, from memory and from a file; a chart it
// accepts is written again and must read back as the same drawing: the same
// squares, palette values, print symbols and (where XML can hold them) names.
// The chart model it reads is written too: read back, it is the same chart
// stitch by stitch (its words once made fit for XML), and written again the
// same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/oxs.h"
#include "fuzz_support.h"

namespace {

namespace drawing = morva::drawing;
namespace oxs = morva::oxs;

// True when XML can carry `name` as it is: UTF-8 without control characters
// other than tab, line feed and carriage return.
bool xml_can_hold(const std::string& name) {
    for (std::size_t k = 0; k < name.size();) {
        const auto c = static_cast<unsigned char>(name[k]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
        const std::size_t length = c < 0x80         ? 1
                                   : (c >> 5) == 6  ? 2
                                   : (c >> 4) == 14 ? 3
                                   : (c >> 3) == 30 ? 4
                                                    : 0;
        if (length == 0 || k + length > name.size())
            return false;
        for (std::size_t j = 1; j < length; ++j) {
            if ((static_cast<unsigned char>(name[k + j]) & 0xC0) != 0x80)
                return false;
        }
        k += length;
    }
    return true;
}

void check_same(const drawing::Drawing& first, const drawing::Drawing& second) {
    if (first.header.columns != second.header.columns || first.header.rows != second.header.rows ||
        first.records.size() != second.records.size())
        std::abort();
    bool used[drawing::kColourCount] = {};
    for (std::size_t k = 0; k < first.records.size(); ++k) {
        const drawing::Record& a = first.records[k];
        const drawing::Record& b = second.records[k];
        if (a.x != b.x || a.y != b.y || a.color != b.color)
            std::abort();
        used[a.color & 0x0F] = true;
    }
    for (int colour = 0; colour < drawing::kColourCount; ++colour) {
        if (!used[colour])
            continue;
        const std::string name = drawing::name_of(first.header, colour);
        if (first.header.palette[colour] != second.header.palette[colour] ||
            first.header.patno[colour] != second.header.patno[colour] ||
            (xml_can_hold(name) && name != drawing::name_of(second.header, colour)))
            std::abort();
    }
}

// The chart read whole: written and read back, every thread, stitch and
// object is there again; from the first writing on, nothing changes.
void check_model(const std::uint8_t* data, std::size_t size) {
    namespace model = morva::model;
    model::Chart chart;
    oxs::Report report;
    std::string error;
    if (!oxs::read_text(reinterpret_cast<const char*>(data), size, chart, report, error))
        return;
    const std::string text = oxs::write_text(chart);
    model::Chart back;
    if (!oxs::read_text(text.data(), text.size(), back, report, error))
        std::abort();
    if (back.columns != chart.columns || back.rows != chart.rows ||
        back.threads.size() != chart.threads.size() || back.crosses != chart.crosses ||
        back.part_stitches != chart.part_stitches || back.back_stitches != chart.back_stitches ||
        back.objects.size() != chart.objects.size() ||
        back.unknown_elements.size() != chart.unknown_elements.size() ||
        report.outside + report.unknown_colour + report.unreadable_threads +
                report.unreadable_parts !=
            0)
        std::abort();
    for (std::size_t k = 0; k < chart.objects.size(); ++k) {
        if (back.objects[k].x != chart.objects[k].x || back.objects[k].y != chart.objects[k].y ||
            back.objects[k].kind != chart.objects[k].kind)
            std::abort();
    }
    for (std::size_t k = 0; k < chart.threads.size(); ++k) {
        const model::Thread& a = chart.threads[k];
        const model::Thread& b = back.threads[k];
        if (a.colour != b.colour || a.strands != b.strands || a.back_strands != b.back_strands ||
            a.symbol != b.symbol || a.blend.has_value() != b.blend.has_value() ||
            a.drawing_colour != b.drawing_colour)
            std::abort();
    }
    const std::string again = oxs::write_text(back);
    model::Chart third;
    if (again != text || !oxs::read_text(again.data(), again.size(), third, report, error) ||
        !(third == back))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile input;
    oxs::looks_like_xml(data, size);
    drawing::Drawing chart;
    oxs::Report report;
    std::string error;
    const bool read =
        oxs::read_text(reinterpret_cast<const char*>(data), size, chart, report, error);
    report.lines("fuzz: ");

    drawing::Drawing from_file;
    if (oxs::read_file(input.hold(data, size), from_file, report, error) != read)
        std::abort();
    if (!read)
        return 0;
    const std::string text = oxs::write_text(chart, "fuzz");
    drawing::Drawing back;
    if (!oxs::read_text(text.data(), text.size(), back, report, error))
        std::abort();
    // Written by this program: every colour keeps its number.
    check_same(chart, back);
    check_same(chart, from_file);
    check_model(data, size);
    return 0;
}
