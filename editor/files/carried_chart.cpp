/*
 * Keeps the whole chart a file held beside the drawing made from it, so that a save can give back
 * what coloured squares cannot hold. carry_chart converts the chart and records which thread went
 * to which colour, the header as loaded and the offsets. chart_to_save later lays the present
 * squares over that record. The record can also be written as text and rebuilt from it by running
 * the conversion again. The current record is shared as a pointer to const and is replaced whole,
 * which lets the cached text be checked by comparing pointers.
 */
#include "files/carried_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "common/colour.h"
#include "common/oxs.h"
#include "common/utf8.h"

namespace drawing = morva::drawing;
namespace model = morva::model;
namespace oxs = morva::oxs;

namespace {

// Null while no chart is carried.
std::shared_ptr<const CarriedChart> current;

std::string count_of(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The end itself is outside; callers that admit a far edge pass one more.
bool inside(std::int64_t value, std::int64_t end) {
    return value >= 0 && value < end;
}

}  // namespace

// Takes over the chart's contents and fills the drawing. The report may already hold entries from
// earlier work, so only the merges this conversion appends are copied into the record.
std::shared_ptr<const CarriedChart> carry_chart(model::Chart&& chart, drawing::Drawing& drawing,
                                                model::Report& report, double across, double down) {
    auto carried = std::make_shared<CarriedChart>();
    const std::size_t merged_before = report.merged.size();
    model::to_drawing(chart, drawing, report, &carried->colour_of_thread);
    carried->merged.assign(report.merged.begin() + static_cast<std::ptrdiff_t>(merged_before),
                           report.merged.end());
    // The thread a colour shows is the one its palette value and name were
    // made from (the others of that colour were merged into it).
    const drawing::Header& header = drawing.header;
    // -1 marks a colour that no thread of the file went to.
    carried->kept_thread.assign(drawing::kColourCount, -1);
    // Runs from the last thread to the first, so the lowest-numbered thread that matches the
    // palette and name wins, and the last thread of the colour stands in when none matches. With
    // threads 2, 5 and 9 on one colour and only 5 matching, kept goes 9, then 5, and 2 leaves it
    // alone.
    for (std::size_t t = chart.threads.size(); t-- > 0;) {
        const int colour = carried->colour_of_thread[t];
        if (colour < 0)
            continue;
        int& kept = carried->kept_thread[static_cast<std::size_t>(colour)];
        const model::Thread& thread = chart.threads[t];
        // The label is cut before the comparison, since a longer one could not equal a name that
        // was shortened to fit the header.
        const bool shown =
            morva::colour::palette_entry_from_rgb8(thread.colour) == header.palette[colour] &&
            drawing::name_of(header, colour) ==
                morva::cut_utf8(model::label(thread), drawing::kNameLength - 1);
        if (kept < 0 || shown)
            kept = static_cast<int>(t);
    }
    // Moved only now, because the loop above still reads chart.threads.
    carried->chart = std::move(chart);
    // A snapshot: chart_to_save compares the palette and names of that moment with the present
    // ones.
    carried->loaded = header;
    // A load moves the squares by the offsets and truncates the sum.
    carried->across = static_cast<std::int32_t>(std::floor(across));
    carried->down = static_cast<std::int32_t>(std::floor(down));
    return carried;
}

// The reference follows the next set_carried_chart; copy the pointer to hold on to one chart.
const std::shared_ptr<const CarriedChart>& carried_chart() {
    return current;
}

void set_carried_chart(std::shared_ptr<const CarriedChart> chart) {
    current = std::move(chart);
}

// The present squares decide the size and the crosses, the carried chart supplies the rest. left
// and top are the sheet column and row that become column 0 and row 0 of the saved chart. left_out
// counts the stitches and objects dropped for lying outside it.
model::Chart chart_to_save(const drawing::Drawing& squares, const CarriedChart* carried,
                           std::int32_t left, std::int32_t top, const std::string& title,
                           std::int64_t& left_out) {
    left_out = 0;
    model::Chart fresh = model::from_drawing(squares, title);
    if (carried == nullptr)
        return fresh;
    const model::Chart& from = carried->chart;
    // The file's threads keep their positions in the copy and new ones are only appended, so
    // thread numbers taken from the carried chart stay valid.
    model::Chart out = from;
    out.columns = fresh.columns;
    out.rows = fresh.rows;
    if (out.title.empty())
        out.title = title;

    // A square of the file's chart at (x, y) is at (x + across, y + down) of
    // the saved one: the chart's rows count from its top, the sheet's from
    // its bottom.
    const std::int64_t across = std::int64_t{carried->across} - left;
    // For a file of 10 rows loaded with down 5, row 0 is on sheet row 14. With top 20 this gives
    // 20 + 1 - 10 - 5 = 6, and 14 is indeed 6 rows below 20.
    const std::int64_t down = std::int64_t{top} + 1 - from.rows - carried->down;

    // The thread each sheet colour's squares take: the file's thread of that
    // colour while the colour is as the load made it, else a new one.
    const std::vector<int>& colour_of = carried->colour_of_thread;
    const std::vector<int>& kept_thread = carried->kept_thread;
    bool unchanged[drawing::kColourCount];
    for (int colour = 0; colour < drawing::kColourCount; ++colour) {
        unchanged[colour] =
            squares.header.palette[colour] == carried->loaded.palette[colour] &&
            drawing::name_of(squares.header, colour) == drawing::name_of(carried->loaded, colour);
    }
    // Translates thread numbers of fresh into those of out. If the file has 12 threads, an
    // unchanged colour kept by thread 4 maps to 4, and the first recoloured one is appended as 12.
    std::vector<std::int32_t> thread_of(fresh.threads.size());
    for (std::size_t k = 0; k < fresh.threads.size(); ++k) {
        const int colour = fresh.threads[k].drawing_colour;
        if (unchanged[colour] && kept_thread[static_cast<std::size_t>(colour)] >= 0) {
            thread_of[k] = kept_thread[static_cast<std::size_t>(colour)];
        } else {
            thread_of[k] = static_cast<std::int32_t>(out.threads.size());
            out.threads.push_back(fresh.threads[k]);
        }
    }

    // A square keeps the file's thread while the sheet shows its colour there.
    const auto by_place = [](const model::Cross& a, const model::Cross& b) {
        // Row first, then column: the binary search below needs from.crosses sorted this way.
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    };
    // Only the crosses are moved out; their thread numbers still refer to fresh.threads, so the
    // loop reads the colour before it overwrites the number.
    out.crosses = std::move(fresh.crosses);
    for (model::Cross& cross : out.crosses) {
        const int colour = fresh.threads[static_cast<std::size_t>(cross.thread)].drawing_colour;
        cross.thread = thread_of[static_cast<std::size_t>(cross.thread)];
        if (!unchanged[colour])
            continue;
        // Back from the saved chart's coordinates to the file's.
        const model::Cross place{static_cast<std::int32_t>(cross.x - across),
                                 static_cast<std::int32_t>(cross.y - down), 0};
        const auto found =
            std::lower_bound(from.crosses.begin(), from.crosses.end(), place, by_place);
        // This undoes merges. If threads 3 and 7 share a colour and 3 is the kept one, a square
        // stitched with 7 gets 7 back, while a square newly painted in that colour stays with 3.
        if (found != from.crosses.end() && found->x == place.x && found->y == place.y &&
            colour_of[static_cast<std::size_t>(found->thread)] == colour)
            cross.thread = found->thread;
    }

    // The rest moves with the sheet; what falls off the area is left out.
    const std::int64_t columns = out.columns;
    const std::int64_t rows = out.rows;
    out.part_stitches.clear();
    for (model::PartStitch stitch : from.part_stitches) {
        const std::int64_t x = stitch.x + across;
        const std::int64_t y = stitch.y + down;
        if (!inside(x, columns) || !inside(y, rows)) {
            ++left_out;
            continue;
        }
        stitch.x = static_cast<std::int32_t>(x);
        stitch.y = static_cast<std::int32_t>(y);
        out.part_stitches.push_back(stitch);
    }
    out.back_stitches.clear();
    for (model::BackStitch stitch : from.back_stitches) {
        // Back stitch ends count in half squares, so the shift doubles, and 10 columns allow 0 to
        // 20, both edges included. A stitch with one end outside is dropped whole, not cut.
        const std::int64_t x1 = stitch.x1 + 2 * across, x2 = stitch.x2 + 2 * across;
        const std::int64_t y1 = stitch.y1 + 2 * down, y2 = stitch.y2 + 2 * down;
        if (!inside(x1, 2 * columns + 1) || !inside(x2, 2 * columns + 1) ||
            !inside(y1, 2 * rows + 1) || !inside(y2, 2 * rows + 1)) {
            ++left_out;
            continue;
        }
        stitch.x1 = static_cast<std::int32_t>(x1);
        stitch.x2 = static_cast<std::int32_t>(x2);
        stitch.y1 = static_cast<std::int32_t>(y1);
        stitch.y2 = static_cast<std::int32_t>(y2);
        out.back_stitches.push_back(stitch);
    }
    out.objects.clear();
    for (model::Object object : from.objects) {
        object.x += static_cast<double>(across);
        object.y += static_cast<double>(down);
        // Written as a negated test so that a NaN coordinate is left out too.
        if (!(object.x >= 0 && object.x <= static_cast<double>(columns) && object.y >= 0 &&
              object.y <= static_cast<double>(rows))) {
            ++left_out;
            continue;
        }
        out.objects.push_back(std::move(object));
    }
    return out;
}

// Judges from the chart alone, without converting it. Only threads used by crosses count towards
// the merged ones: three more than kColourCount gives "3 threads merged".
std::vector<std::string> lost_in_drawing(const model::Chart& chart) {
    std::vector<std::string> lost;
    std::vector<bool> used(chart.threads.size(), false);
    std::int64_t threads = 0;
    for (const model::Cross& cross : chart.crosses) {
        if (!used[static_cast<std::size_t>(cross.thread)]) {
            used[static_cast<std::size_t>(cross.thread)] = true;
            ++threads;
        }
    }
    if (threads > drawing::kColourCount)
        lost.push_back(
            count_of(threads - drawing::kColourCount, "thread merged", "threads merged"));
    if (!chart.back_stitches.empty())
        lost.push_back(count_of(static_cast<std::int64_t>(chart.back_stitches.size()),
                                "back stitch", "back stitches"));
    if (!chart.part_stitches.empty())
        lost.push_back(count_of(static_cast<std::int64_t>(chart.part_stitches.size()),
                                "part stitch", "part stitches"));
    std::int64_t knots = 0, beads = 0, others = 0;
    // The conditional yields the chosen counter itself, which the increment then changes.
    for (const model::Object& object : chart.objects)
        ++(object.kind == model::ObjectKind::knot   ? knots
           : object.kind == model::ObjectKind::bead ? beads
                                                    : others);
    if (knots > 0)
        lost.push_back(count_of(knots, "knot", "knots"));
    if (beads > 0)
        lost.push_back(count_of(beads, "bead", "beads"));
    if (others > 0)
        lost.push_back(count_of(others, "other object", "other objects"));

    const model::Fabric& cloth = chart.fabric;
    // A down count of 0 goes with either across count, but 14 down with 0 across is not plain, as
    // the two differ.
    const bool plain_cloth = cloth.name.empty() && cloth.extra.empty() &&
                             (cloth.count_across == 0 || cloth.count_across == 14) &&
                             (cloth.count_down == 0 || cloth.count_down == cloth.count_across) &&
                             cloth.colour == morva::colour::Rgb8{255, 255, 255};
    bool strands = false, blends = false,
         other_data = !chart.extra_properties.empty() || !chart.unknown_elements.empty();
    for (const model::Thread& thread : chart.threads) {
        strands = strands || thread.strands > 0 || thread.back_strands > 0;
        blends = blends || thread.blend.has_value();
        other_data = other_data || !thread.extra.empty();
    }
    const std::pair<bool, const char*> words[] = {{!chart.title.empty(), "title"},
                                                  {!chart.author.empty(), "author"},
                                                  {!chart.copyright.empty(), "copyright"},
                                                  {!chart.instructions.empty(), "instructions"},
                                                  {!plain_cloth, "cloth"},
                                                  {strands, "strands"},
                                                  {blends, "blends"},
                                                  {other_data, "other programs' data"}};
    for (const auto& [present, word] : words) {
        if (present)
            lost.emplace_back(word);
    }
    return lost;
}

std::vector<std::string> merged_threads(const CarriedChart& carried) {
    std::vector<std::string> merged;
    for (const model::Report::Merge& merge : carried.merged)
        merged.push_back(merge.from + " into " + merge.into);
    return merged;
}

// An approximation: vectors count by capacity, the storage they hold, and the text inside threads
// and objects is not added.
std::size_t carried_chart_bytes(const CarriedChart& carried) {
    const model::Chart& chart = carried.chart;
    std::size_t bytes = sizeof carried + chart.crosses.capacity() * sizeof(model::Cross) +
                        chart.part_stitches.capacity() * sizeof(model::PartStitch) +
                        chart.back_stitches.capacity() * sizeof(model::BackStitch) +
                        chart.objects.capacity() * sizeof(model::Object) +
                        chart.threads.capacity() * sizeof(model::Thread) +
                        carried.colour_of_thread.capacity() * sizeof(int);
    for (const model::Element& element : chart.unknown_elements) bytes += element.xml.capacity();
    return bytes;
}

// The first line reads like "offset 12 -3"; carried_from_text depends on that form and on the line
// break after it.
std::string carried_text(const CarriedChart& carried) {
    return "offset " + std::to_string(carried.across) + " " + std::to_string(carried.down) + "\n" +
           oxs::write_text(carried.chart);
}

const std::string& carried_chart_text() {
    // Weak, so that the cache does not keep a replaced chart alive. Once that chart is gone,
    // lock() gives null, which cannot equal a current chart, even one at the same address.
    static std::weak_ptr<const CarriedChart> made_for;
    static std::string text;
    if (current == nullptr) {
        text.clear();
        made_for.reset();
    } else if (made_for.lock() != current) {
        text = carried_text(*current);
        made_for = current;
    }
    return text;
}

std::shared_ptr<const CarriedChart> carried_from_text(const std::string& text) {
    const std::size_t end = text.find('\n');
    // Without a line break there is no chart text to point at, so this check must precede the use
    // of end.
    if (text.compare(0, 7, "offset ") != 0 || end == std::string::npos)
        return nullptr;
    char* rest = nullptr;
    // The first number starts after the 7 characters of "offset "; strtol leaves rest at the space
    // behind it, and the second call skips that space.
    const long across = std::strtol(text.c_str() + 7, &rest, 10);
    const long down = std::strtol(rest, nullptr, 10);
    model::Chart chart;
    model::Report report;
    std::string error;
    if (!oxs::read_text(text.data() + end + 1, text.size() - end - 1, chart, report, error))
        return nullptr;
    // Scratch only: the conversion is repeated to rebuild the thread and colour tables, and the
    // squares are discarded.
    drawing::Drawing drawing;
    return carry_chart(std::move(chart), drawing, report, static_cast<double>(across),
                       static_cast<double>(down));
}
