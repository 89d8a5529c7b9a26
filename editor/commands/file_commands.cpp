// The drawing file commands: new, load, merge, save, save as, save part,
// palette load, offsets, renaming and resizing the sheet.
//
// Every drawing is read and written through the shared drawing file code;
// a save is built beside its target and renamed over it only when every byte
// was written, and a load changes nothing until the file has been opened, its
// tag accepted, its header read whole and its sheet allocated.
#include "commands/file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "colour/color.h"
#include "colour/palette.h"
#include "common/drawing_file.h"
#include "common/file_formats.h"
#include "draw/tools.h"
#include "files/carried_chart.h"
#include "files/chart_file.h"
#include "files/sheet_file.h"
#include "platform/critical_error.h"
#include "sheet/dbase.h"
#include "sheet/history.h"
#include "ui/file_picker.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/pick.h"
#include "view/screen.h"
#include "view/transform.h"

namespace drawing = morva::drawing;
namespace oxs = morva::oxs;

namespace {

constexpr int NAME_BUFFER_SIZE = GETRESP_LIMIT + 1;  // what getstr may type, and its end
// Characters of a file name an alert shows before " isn't a Morvane drawing!".
constexpr std::size_t ALERT_NAME_LIMIT = 48;

// "Exists" for the commands: the file can be opened for reading.
bool file_exists(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// Asks for a drawing's name; false when the user cancelled or typed nothing.
bool ask_drawing_name(std::string& name) {
    char typed[NAME_BUFFER_SIZE] = "";
    if (getstr("Enter drawing name:", "File: ", typed, NAME_LIMIT) == 0 || typed[0] == '\0')
        return false;
    name = typed;
    return true;
}

// Asks for a name and, when a file of that name is there, whether to go on.
bool ask_new_name(std::string& name, const char* yes, const char* no) {
    return ask_drawing_name(name) &&
           (!file_exists(name) || alert("File already exists!", yes, no) != 0);
}

void inform(const char* text) {
    alert(text, "Continue", "Continue");
}

// Squares of filtered-out colours are left out of a save; the user is warned.
bool filter_warning_accepted() {
    return filter_on() == 0 || alert("Color filters are on", "Ok", "Cancel") != 0;
}

// A name short enough for an alert: the end of a long path.
std::string name_for_alert(const std::string& name) {
    if (name.size() <= ALERT_NAME_LIMIT)
        return name;
    return "..." + name.substr(name.size() - (ALERT_NAME_LIMIT - 3));
}

// The alert for a file that is no drawing.
void tell_not_a_drawing(const std::string& name) {
    const std::string text = name_for_alert(name) + " isn't a Morvane drawing!";
    inform(text.c_str());
}

}  // namespace

drawing::Header current_header(std::int32_t rows, std::int32_t columns) {
    drawing::Header header = drawing::editor_default_header();
    for (int colour = 0; colour < COLOURS; ++colour) {
        header.palette[colour] = cur_pal[colour];
        header.patno[colour] = patno[colour];
        drawing::set_name(header, colour, colorname[colour]);
    }
    header.rows = rows;
    header.columns = columns;
    return header;
}

namespace {

// The colour names of a file's header become the drawing's.
void take_colour_names(const drawing::Header& header) {
    for (int colour = 0; colour < COLOURS; ++colour) {
        std::memcpy(colorname[colour], header.names[colour], COLOUR_NAME_SIZE);
        colorname[colour][COLOUR_NAME_SIZE - 1] = '\0';  // a file may leave it unended
    }
}

// The palette and symbols of a file's header become the drawing's; a symbol
// number no pattern has gives the colour its usual symbol.
void take_palette(const drawing::Header& header) {
    std::int32_t palette[COLOURS];
    for (int colour = 0; colour < COLOURS; ++colour) {
        palette[colour] = header.palette[colour] & 0x3F3F3F;
        const short symbol = header.patno[colour];
        patno[colour] = symbol >= 0 && symbol < COLOURS ? symbol : STANDARD_PATNO[colour];
    }
    use_palette(palette);  // on the screen at once
}

// Tells the user why a drawing could not be opened or its header read
// (`wait_text` was shown once its tag was accepted). The two buttons are those
// of the alert for a header cut short.
void report_open_failure(const FileOutcome& outcome, const std::string& name,
                         const char* first_button, const char* second_button) {
    switch (outcome.result) {
        case FileResult::not_opened:
            check_device_error(outcome.error, false);
            inform("Can't find drawing!");
            break;
        case FileResult::not_a_drawing:
            tell_not_a_drawing(name);
            break;
        case FileResult::cut_short:
            clear_mes();
            alert("Error reading file", first_button, second_button);
            break;
        default:
            break;
    }
}

// Opens a drawing to read, checks its tag and reads its header: false after
// the alert of the step that failed.
bool open_drawing(drawing::Reader& reader, const std::string& name, drawing::Header& header,
                  const char* wait_text, const char* first_button, const char* second_button) {
    const FileOutcome outcome =
        open_drawing_file(reader, name, header, [wait_text] { message(wait_text); });
    if (outcome.result == FileResult::done)
        return true;
    report_open_failure(outcome, name, first_button, second_button);
    return false;
}

// open_drawing for a load or a merge.
bool open_drawing_to_load(drawing::Reader& reader, const std::string& name,
                          drawing::Header& header) {
    return open_drawing(reader, name, header, "Please wait while loading drawing...", "Continue",
                        "Continue");
}

// The squares of a drawing's records, as `next` gives them, laid through
// the transformation onto the sheet (merging); those in the rows on show are
// painted as they land.
template <typename NextRecord>
void merge_records(NextRecord next) {
    const long long first_row = world_whole(Wyb);
    const long long last_row = world_whole(Wyt);
    drawing::Record record{};
    while (next(record)) {
        const double x = std::trunc(record.x + x_offset);
        const double y = std::trunc(record.y + y_offset);
        double xt = 0;
        double yt = 0;
        tform(x, y, &xt, &yt);
        xt = std::trunc(xt + 0.5);
        yt = std::trunc(yt + 0.5);
        if (!(xt >= 0 && xt < AWID && yt >= 0 && yt < ALEN))
            continue;
        const auto column = static_cast<short>(xt);
        const auto row = static_cast<short>(yt);
        const short colour = record.color & CELL_COLOUR;
        const std::int32_t index = cell_index(column, row);
        // A listed square that is overwritten stays listed.
        set_cell(index,
                 static_cast<std::uint8_t>((sheet[index] & ~CELL_COLOUR) | CELL_OCCUPIED | colour));
        if (row >= first_row && row <= last_row) {
            fillgridptc(column, row, colour);
            set_small_win(column, row, colour);
        }
    }
}

// After a load or merge the offsets are used up.
void finish_reading() {
    clear_mes();
    display_name();
    x_offset = 0;
    y_offset = 0;
}

// After the sheet was loaded from the file `name`: its name and colours
// become the drawing's, the chart it came from is carried beside it (none
// for a drawing), and the screen shows it.
void took_loaded_file(const std::string& name, const drawing::Header& header,
                      std::shared_ptr<const CarriedChart> carried) {
    drawname = name;
    take_colour_names(header);
    set_carried_chart(std::move(carried));
    finish_reading();
    take_palette(header);
    redisplay();
    // The load is a step of its own (undo brings the sheet of before back),
    // and the sheet is now the one in the file.
    history_mark_saved();
    show_title();
}

// Characters of a reason an alert shows.
constexpr std::size_t ALERT_TEXT_LIMIT = 75;  // the alert's box is then the screen's width

// Reads the chart `name` of another chart program whole; false after telling
// the user why it cannot be had. What it left out or merged goes to the
// standard error stream; the part and back stitches, knots, beads and other
// objects count as left out unless `carried` takes the chart.
bool read_chart(const std::string& name, drawing::Drawing& chart, oxs::Report& report,
                const char* wait_text, std::shared_ptr<const CarriedChart>* carried = nullptr) {
    message(wait_text);
    std::string reason;
    std::shared_ptr<const CarriedChart> read;
    const FileOutcome outcome =
        read_chart_file(name, chart, read, report, reason, x_offset, y_offset);
    clear_mes();
    if (outcome.result == FileResult::not_opened) {
        check_device_error(outcome.error, false);
        inform("Can't find drawing!");
        return false;
    }
    if (outcome.result != FileResult::done) {
        std::fprintf(stderr, "morva: %s: %s\n", name.c_str(), reason.c_str());
        const std::string text = "Can't read chart: " + reason;
        // A longer reason is cut at a blank (the whole of it went to the error stream).
        const std::size_t blank = text.rfind(' ', ALERT_TEXT_LIMIT);
        inform(text.size() <= ALERT_TEXT_LIMIT ? text.c_str() : text.substr(0, blank).c_str());
        return false;
    }
    if (carried != nullptr) {
        report.part_stitches = report.back_stitches = 0;
        report.knots_and_beads = report.other_objects = 0;
        *carried = std::move(read);
    }
    for (const std::string& line : report.lines("morva: " + name + ": "))
        std::fprintf(stderr, "%s\n", line.c_str());
    return true;
}

// The chart `name` read for a merge or a palette load, its colour names
// taken; false after telling the user why it cannot be had.
bool read_chart_colours(const std::string& name, drawing::Drawing& chart, oxs::Report& report,
                        const char* wait_text) {
    if (!read_chart(name, chart, report, wait_text))
        return false;
    take_colour_names(chart.header);
    return true;
}

// A chart's reading that left something out or merged colours says so once
// the chart is on the screen (the details went to the standard error stream).
void tell_chart_report(const oxs::Report& report) {
    const std::int64_t left_out = report.outside + report.unknown_colour + report.part_stitches +
                                  report.back_stitches + report.knots_and_beads +
                                  report.other_objects;
    std::string text;
    if (!report.merged.empty())
        text = std::to_string(report.merged.size()) + " colours merged";
    if (left_out > 0)
        text += (text.empty() ? "" : ", ") + std::to_string(left_out) +
                " stitches and objects left out";
    if (!text.empty())
        inform(("Chart read: " + text).c_str());
}

// Reads the chart `name` of another chart program in place of the sheet.
short load_chart_named(const std::string& name) {
    drawing::Drawing chart;
    oxs::Report report;
    std::shared_ptr<const CarriedChart> carried;
    if (!read_chart(name, chart, report, "Please wait while loading drawing...", &carried))
        return 0;
    if (load_sheet_from(chart, x_offset, y_offset).result == FileResult::too_large) {
        inform("Drawing is too large! Try merging into a smaller sheet");
        return 0;
    }
    took_loaded_file(name, chart.header, std::move(carried));
    tell_chart_report(report);
    return 1;
}

// Reads the drawing `name` in place of the sheet.
short load_drawing_named(const std::string& name) {
    drawing::Header header{};
    const FileOutcome outcome = load_sheet(name, header, x_offset, y_offset,
                                           [] { message("Please wait while loading drawing..."); });
    if (outcome.result == FileResult::too_large) {
        clear_mes();
        inform("Drawing is too large! Try merging into a smaller sheet");
        return 0;
    }
    if (outcome.result != FileResult::done) {
        report_open_failure(outcome, name, "Continue", "Continue");
        return 0;
    }
    took_loaded_file(name, header, nullptr);
    return 1;
}

// Lays the chart `name` of another chart program onto the sheet as a
// drawing's merge does; its other stitches are left out (the alert counts
// them).
short merge_chart_named(const std::string& name) {
    drawing::Drawing chart;
    oxs::Report report;
    if (!read_chart_colours(name, chart, report, "Please wait while loading drawing..."))
        return 0;
    cursoroff();
    std::size_t next = 0;
    merge_records([&chart, &next](drawing::Record& record) {
        if (next == chart.records.size())
            return false;
        record = chart.records[next++];
        return true;
    });
    finish_reading();
    tell_chart_report(report);
    return 1;
}

// Lays the drawing `name` onto the sheet with its square (0, 0) on the
// square picked before (the translation in the transformation).
short merge_drawing_named(const std::string& name) {
    drawing::Reader reader;
    drawing::Header header{};
    if (!open_drawing_to_load(reader, name, header))
        return 0;
    take_colour_names(header);
    cursoroff();
    merge_records([&reader](drawing::Record& record) { return reader.read_record(record); });
    reader.close();
    finish_reading();
    return 1;
}

// A save of the occupied squares of columns left..right and rows
// bottom..top whose colour the filter lets through, as the drawing or chart
// `name`; with a chart carried beside the sheet, the chart it makes.
struct PlannedSave {
    SavedArea area;
    bool as_chart;              // a name ending in ".oxs" is written for other chart programs
    morva::model::Chart chart;  // as a chart, or what the carried one becomes
    std::int64_t off_area = 0;  // the carried chart's stitches and objects outside
};

PlannedSave plan_save(const std::string& name, const drawing::Header& header, std::int32_t left,
                      std::int32_t bottom, std::int32_t right, std::int32_t top) {
    const bool as_chart = &morva::formats::for_name(name) == &morva::formats::oxs();
    PlannedSave plan{{left, bottom, right, top, {}}, as_chart, {}, 0};
    for (int colour = 0; colour < COLOURS; ++colour)
        plan.area.passes[colour] = pcolors[colour] != 0;
    const CarriedChart* const carried = carried_chart().get();
    if (plan.as_chart || carried != nullptr)
        plan.chart = chart_to_save(saved_squares(header, plan.area), carried, left, top,
                                   oxs::title_from_path(name), plan.off_area);
    return plan;
}

// The losses a save was accepted with: not asked again for the same file
// while the same chart is carried.
struct AcceptedLosses {
    std::string name;
    std::weak_ptr<const CarriedChart> chart;
} accepted_losses;

// A save that would not keep all of the chart carried beside the sheet says
// what it leaves out (the details to the standard error stream) and asks,
// Cancel first: true to write. `whole`: the save is of the whole sheet
// (a part leaves out what lies outside it, as asked).
bool losses_accepted(const PlannedSave& plan, const std::string& name, bool whole) {
    const std::shared_ptr<const CarriedChart>& carried = carried_chart();
    if (carried == nullptr ||
        (accepted_losses.name == name && accepted_losses.chart.lock() == carried))
        return true;
    std::vector<std::string> lost;
    std::string text;
    if (!plan.as_chart) {
        lost = lost_in_drawing(plan.chart);
        text = "A drawing won't keep: ";
    } else if (whole && plan.off_area > 0) {
        lost.push_back(std::to_string(plan.off_area) + " stitches and objects off the sheet");
        text = "Not kept: ";
    }
    if (lost.empty())
        return true;
    std::string all;
    for (const std::string& item : lost) all += (all.empty() ? "" : ", ") + item;
    std::fprintf(stderr, "morva: %s: %s%s\n", name.c_str(), text.c_str(), all.c_str());
    if (!plan.as_chart) {
        for (const std::string& merge : merged_threads(*carried))
            std::fprintf(stderr, "morva: %s:   %s\n", name.c_str(), merge.c_str());
    }
    // As many of the items as the box holds; the rest go as "...".
    for (std::size_t k = 0; k < lost.size(); ++k) {
        const std::string item = (k > 0 ? ", " : "") + lost[k];
        const bool last = k + 1 == lost.size();
        if (text.size() + item.size() + (last ? 0 : 5) > ALERT_TEXT_LIMIT) {
            text += ", ...";
            break;
        }
        text += item;
    }
    if (alert_or_dismiss(text.c_str(), "Cancel", "Save") != 0)
        return false;
    accepted_losses = {name, carried};
    return true;
}

// Writes the planned save; `wait_text`, when given, shows once the file is created.
FileOutcome write_drawing(const std::string& name, const drawing::Header& header,
                          const PlannedSave& plan, const char* wait_text) {
    const auto created = [wait_text] {
        if (wait_text != nullptr)
            message(wait_text);
    };
    const FileOutcome outcome = plan.as_chart ? save_chart(name, plan.chart, created)
                                              : save_sheet(name, header, plan.area, created);
    if (outcome.result == FileResult::not_opened)
        check_device_error(outcome.error, true);
    return outcome;
}

// A file on the disk the user may not write: its permission bits deny the
// user (the owner's for its owner, the group's for its group, the others'
// for anyone else), or the system does. Root is judged by the bits too,
// although the system would let it write anything: a save writes beside the
// file and renames, so it would replace a file marked read-only, or another
// user's, with one of root's.
bool write_protected(const std::string& name) {
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    mode_t bit = S_IWOTH;
    if (status.st_uid == ::geteuid()) {
        bit = S_IWUSR;
    } else {
        std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
        const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
        groups.resize(static_cast<std::size_t>(std::max(0, count)));
        if (status.st_gid == ::getegid() ||
            std::find(groups.begin(), groups.end(), status.st_gid) != groups.end())
            bit = S_IWGRP;
    }
    return (status.st_mode & bit) == 0 || ::access(name.c_str(), W_OK) != 0;
}

// "Write protected!" for a file the user may not write: true when it is.
bool refused_as_write_protected(const std::string& name) {
    if (!write_protected(name))
        return false;
    inform("Write protected!");
    return true;
}

// The alert for a drawing that cannot be created: the folder it goes in and
// the system's reason, the folder shortened from its start to fit the box.
void tell_not_created(const std::string& name, int error) {
    const std::filesystem::path parent = std::filesystem::path(name).parent_path();
    std::string folder = parent.empty() ? std::string(".") : parent.string();
    const std::string reason = std::strerror(error);
    const std::string before = "Can't open drawing! (";
    const std::size_t used = before.size() + reason.size() + 3;
    const std::size_t room = used < ALERT_TEXT_LIMIT ? ALERT_TEXT_LIMIT - used : 0;
    if (folder.size() > room)
        folder = room > 3 ? "..." + folder.substr(folder.size() - (room - 3)) : "";
    const std::string text = before + folder + (folder.empty() ? "" : ": ") + reason + ")";
    inform(text.c_str());
}

// The file picker with a prompt above it: the chosen name, or empty after
// the alert when the user chose none.
std::string pick_file(const char* prompt) {
    message(prompt);
    const char* chosen = get_file();
    clear_mes();
    if (chosen == nullptr || chosen[0] == '\0') {
        inform("didn't get file name");
        return {};
    }
    return chosen;
}

// The colours, names and symbols of the chart `name` of another chart
// program in place of the drawing's.
short load_chart_palette(const std::string& name) {
    drawing::Drawing chart;
    oxs::Report report;
    if (!read_chart_colours(name, chart, report, "Please wait while loading palette..."))
        return 0;
    take_palette(chart.header);
    return 1;
}

// The same from the drawing `name`.
short load_drawing_palette(const std::string& name) {
    drawing::Reader reader;
    drawing::Header header{};
    if (!open_drawing(reader, name, header, "Please wait while loading palette...", "Too bad",
                      "So sad"))
        return 0;
    clear_mes();
    reader.close();
    take_colour_names(header);
    take_palette(header);
    return 1;
}

// What the FILE commands do with a file of each format of the table
// (common/file_formats.h): open it in place of the sheet, lay it onto the
// sheet, take its colours.
struct FormatCommands {
    const morva::formats::Format& format;
    short (*load)(const std::string& name);
    short (*merge)(const std::string& name);
    short (*load_palette)(const std::string& name);
};

// The commands of the format the file `name` is in. One of no format, or one
// that cannot be read, goes the drawing's way, which tells the user why.
const FormatCommands& commands_for_file(const std::string& name) {
    static const FormatCommands rows[] = {
        {morva::formats::drawing(), load_drawing_named, merge_drawing_named, load_drawing_palette},
        {morva::formats::oxs(), load_chart_named, merge_chart_named, load_chart_palette},
    };
    const morva::formats::Format* format = morva::formats::sniff_file(name);
    for (const FormatCommands& row : rows) {
        if (&row.format == format)
            return row;
    }
    return rows[0];
}

}  // namespace

short check_tag(drawing::Reader& reader, const std::string& name) {
    char tag[drawing::kTagSize];
    if (reader.read_tag(tag) && drawing::tag_ok(tag))
        return 1;
    tell_not_a_drawing(name);
    return 0;
}

short load_drawing(const std::string& path) {
    return commands_for_file(path).load(path);
}

short newfile() {
    std::string name;
    if (!ask_new_name(name, "ok", "cancel"))
        return 0;
    drawname = name;
    del_all_nodes();
    set_carried_chart(nullptr);
    // A new drawing has nothing to save; undo still brings the old one back
    // (and the chart it came from).
    history_mark_saved();
    redisplay();
    display_name();
    return 1;
}

short renamedrawing() {
    std::string name;
    if (!ask_new_name(name, "ok", "cancel"))
        return 0;
    drawname = name;
    display_name();
    return 1;
}

short loadfile(short mode) {
    if (mode == LOAD_REPLACE && alert("This will erase any current work...", "Ok", "Cancel") == 0)
        return 0;
    const std::string name =
        pick_file(mode == LOAD_REPLACE ? "Pick file to load..." : "Pick file to merge...");
    if (name.empty())
        return 0;
    if (mode == LOAD_REPLACE)
        return commands_for_file(name).load(name);

    message("Pick the drawing origin...");
    double x = 0;
    double y = 0;
    if (pickcoord(&x, &y, pkcursor.data(), 0) == 0) {
        clear_mes();
        return 0;
    }
    clear_mes();
    // The file's square (0, 0) lands on the picked square.
    tinit();
    ttrans(x - 0.5, y - 0.5, 0);
    return commands_for_file(name).merge(name);
}

short savefile(short mode) {
    if (!filter_warning_accepted())
        return 0;
    std::string name = drawname;
    if (mode != 0 && !ask_drawing_name(name))
        return 0;
    // Saving under the drawing's own name asks too whenever the file is there.
    if (file_exists(name) && alert("File already exists!", "Ok", "Cancel") == 0)
        return 0;
    if (refused_as_write_protected(name))
        return 0;
    const drawing::Header header = current_header(ALEN, AWID);
    const PlannedSave plan = plan_save(name, header, 0, 0, AWID - 1, ALEN - 1);
    if (!losses_accepted(plan, name, true))
        return 0;
    // The drawing takes the name only once the file is written: a failed
    // "save As" leaves the name, and the next "Save draw", where they were.
    const FileOutcome outcome =
        write_drawing(name, header, plan, "*** Saving file, please wait... ***");
    switch (outcome.result) {
        case FileResult::not_opened:
            tell_not_created(name, outcome.error);
            return 0;
        case FileResult::failed:
            clear_mes();
            inform("Error writing file");
            return 0;
        default:
            break;
    }
    drawname = name;
    clear_mes();
    // A save that left squares of filtered-out colours behind is not the
    // whole drawing: the sheet stays marked unsaved, so Quit still warns.
    bool whole = true;
    for (std::int32_t i = 0; whole && filter_on() != 0 && i < ASIZE; ++i)
        whole = (sheet[i] & CELL_OCCUPIED) == 0 || pcolors[sheet[i] & CELL_COLOUR] != 0;
    if (whole)
        history_mark_saved();
    else
        history_mark_file_differs();
    display_name();
    return 1;
}

short save_part() {
    // The colours as they are when the command starts.
    const drawing::Header colours = current_header(0, 0);
    if (!filter_warning_accepted())
        return 0;

    message("Pick the first corner of area to save");
    double xs[5] = {};
    double ys[5] = {};
    if (pickcoord(&xs[0], &ys[0], pkcursor.data(), 0) == 0) {
        clear_mes();
        return 0;
    }
    clear_mes();
    message("Pick the opposite corner...");
    for (int k = 1; k < 5; ++k) {
        xs[k] = xs[0];
        ys[k] = ys[0];
    }
    if (pickdcoord(xs, ys, pkcursor.data(), rubber_band(SHAPE_RECTANGLE), 1) == 0) {
        clear_mes();
        return 0;
    }
    clear_mes();
    const auto left = static_cast<std::int32_t>(std::min(xs[0], xs[2]));
    const auto right = static_cast<std::int32_t>(std::max(xs[0], xs[2]));
    const auto bottom = static_cast<std::int32_t>(std::min(ys[0], ys[2]));
    const auto top = static_cast<std::int32_t>(std::max(ys[0], ys[2]));

    std::string name;
    if (!ask_new_name(name, "ok", "cancel"))
        return 0;
    drawing::Header header = colours;
    header.rows = top - bottom + 1;
    header.columns = right - left + 1;
    if (refused_as_write_protected(name))
        return 0;
    const PlannedSave plan = plan_save(name, header, left, bottom, right, top);
    if (!losses_accepted(plan, name, false))
        return 0;
    switch (write_drawing(name, header, plan, nullptr).result) {
        case FileResult::not_opened:
            message("Can't open drawing! (hit any key...)");
            waitforkey();
            clear_mes();
            return 0;
        case FileResult::failed:
            inform("Error writing file");
            return 0;
        default:
            break;
    }
    return 1;
}

short loadpalette() {
    const std::string name = pick_file("Pick the file with the desired palette");
    if (name.empty())
        return 0;
    return commands_for_file(name).load_palette(name);
}

short load_offset() {
    double across = 0;
    double down = 0;
    if (getnumber(&across, "Horizontal offset:") == 0 || getnumber(&down, "Vertical offset:") == 0)
        return 0;
    // Taken as entered, whichever way the columns are numbered.
    x_offset = across;
    y_offset = down;
    return 1;
}

short resize() {
    double rows = 0;
    double columns = 0;
    if (getnumber(&rows, "Number of rows:") == 0 || getnumber(&columns, "Number of columns:") == 0)
        return -1;
    const bool keep = alert("Merge old sheet into new?", "Ok!", "Start fresh") != 0;

    // Out-of-range numbers are refused like a sheet too large for memory.
    const double whole_columns = std::trunc(columns);
    const double whole_rows = std::trunc(rows);
    const bool usable = whole_columns >= 1 && whole_columns <= LARGEST_DIMENSION &&
                        whole_rows >= 1 && whole_rows <= LARGEST_DIMENSION;
    const std::int32_t old_columns = AWID;
    const std::int32_t old_rows = ALEN;
    CellBlock old_cells;
    if (replace_db(usable ? static_cast<std::int32_t>(whole_columns) : 0,
                   usable ? static_cast<std::int32_t>(whole_rows) : 0, &old_cells) == 0)
        return 0;

    // "Ok!": every occupied square that still fits keeps its column and row
    // and its colour, whatever the colour filter lets through.
    if (keep) {
        const std::int32_t columns_kept = std::min(old_columns, AWID);
        const std::int32_t rows_kept = std::min(old_rows, ALEN);
        for (std::int32_t y = 0; y < rows_kept; ++y) {
            const std::uint8_t* from =
                old_cells.data() + static_cast<std::int64_t>(y) * old_columns;
            std::uint8_t* to = sheet + static_cast<std::int64_t>(y) * AWID;
            for (std::int32_t x = 0; x < columns_kept; ++x) {
                if ((from[x] & CELL_OCCUPIED) != 0)
                    to[x] = static_cast<std::uint8_t>(CELL_OCCUPIED | (from[x] & CELL_COLOUR));
            }
        }
    }
    // The old sheet is what undoing the resize puts back.
    history_keep_sheet(std::move(old_cells), old_columns, old_rows);

    set_fwindowviewport();
    reset_small_win();
    redisplay();
    display_name();
    return 1;
}
