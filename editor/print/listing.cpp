// Row/column listings. A listing reads, after its two header lines,
//
//   ROW 1    :  2-4, 9,
//
// for every row with listed squares: the row number counted from 1 at the
// bottom, then the runs of neighbouring squares, each after a blank and
// before a comma. Columns are numbered by the Number dir switch when written;
// when read back they are always taken as counted from the right edge, so
// hand-written listings mean the same whatever the switch says.
#include "print/listing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "colour/color.h"
#include "common/chart/listing.h"
#include "files/carried_chart.h"
#include "platform/platform.h"
#include "print/band.h"
#include "print/channel.h"
#include "print/output.h"
#include "print/pdf_printer.h"
#include "print/printer.h"
#include "print/progress.h"
#include "print/rows.h"
#include "sheet/dbase.h"
#include "ui/file_picker.h"
#include "ui/io.h"
#include "ui/status.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/pick.h"
#include "view/screen.h"
#include "view/transform.h"

namespace {

// Skips to the next digit; null at the end of the line.
char* next_digit(char* at) {
    while (*at != '\0' && !std::isdigit(static_cast<unsigned char>(*at))) ++at;
    return *at == '\0' ? nullptr : at;
}

}  // namespace

short printrowcol() {
    refresh_printer_setup();
    if (const auto whole_chart = printer_family().whole_chart)
        return whole_chart(PrintedChart::listing);
    if (filter_on() && alert("Color filters are on", "Ok", "Cancel") == 0)
        return 0;
    PrintSession session;
    RowRange rows;
    if (!start_row_print(rows, PrintedSquares::filtered))
        return 0;

    // The text is the listing's own, shared with the PDF listings.
    const morva::chart::Drawing drawing = sheet_drawing();
    vertical_space(9);
    text_prn(morva::chart::listing_header(drawing).c_str());
    const std::int64_t total = rows.last - rows.first + 1;
    for (std::int32_t y = rows.first; y <= rows.last; ++y) {
        print_progress(y - rows.first + 1, total);
        if (escape_key() || !print_going()) {
            // What was written stays, without the form feed, and says where
            // Escape stopped it (a line R/c load skips: it has no colon).
            if (resume_after_escape()) {
                const std::string note = stopped_note("row " + std::to_string(y + 1));
                text_prn("\n");
                text_prn(note.c_str());
                text_prn("\n");
            }
            end_print_progress();
            close_print();
            return 0;
        }
        text_prn(morva::chart::listing_row(drawing, y).c_str());
    }
    text_prn("\n\f");
    end_print_progress();
    return close_print();
}

void setpoint(long x, long y, short mode) {
    if (mode == 0) {
        double tx, ty;
        tform(x, y, &tx, &ty);
        // The square under the moved point; floor, so that a point left of or
        // below the sheet stays off it.
        tx = std::floor(tx + 0.5);
        ty = std::floor(ty + 0.5);
        if (!(tx >= 0 && tx < AWID && ty >= 0 && ty < ALEN))
            return;
        x = static_cast<long>(tx);
        y = static_cast<long>(ty);
    }
    if (x < 0 || x >= AWID || y < 0 || y >= ALEN)
        return;
    const std::int32_t index = cell_index(x, y);
    set_cell(index, static_cast<std::uint8_t>((sheet[index] & ~CELL_COLOUR) |
                                              (curr_color & CELL_COLOUR) | CELL_OCCUPIED));
    if (mode == 0 && y >= world_whole(Wyb) && y <= world_whole(Wyt)) {
        fillgridptc(static_cast<short>(x), static_cast<short>(y), curr_color);
        set_small_win(static_cast<short>(x), static_cast<short>(y), curr_color);
    }
}

void read_listing_line(char* line, short mode) {
    for (char* c = line; *c != '\0'; ++c)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    if (*line == '\0' || *line == '\n' || std::strstr(line, "row and") != nullptr ||
        std::strstr(line, "created") != nullptr)
        return;
    char* at = next_digit(line);
    if (at == nullptr)
        return;
    char* end = nullptr;
    const long row = std::strtol(at, &end, 10);
    if (end == at)
        return;
    at = std::strchr(end, ':');
    if (at == nullptr)
        return;
    ++at;
    for (;;) {
        at = next_digit(at);
        if (at == nullptr)
            return;
        int first = 0, last = 0;
        if (std::sscanf(at, "%d-%d,", &first, &last) == 2) {
            if (first > last)
                std::swap(first, last);
            // Only columns that can land on the sheet, even moved by a merge's
            // origin, are walked: a range of a billion columns takes no time.
            const long low = std::max<long>(first, 1), high = std::min<long>(last, 2L * AWID);
            for (long c = low; c <= high; ++c) setpoint(AWID - c, row - 1, mode);
        } else if (std::sscanf(at, "%d,", &first) == 1) {
            setpoint(AWID - static_cast<long>(first), row - 1, mode);
        }
        at = std::strchr(at, ',');
        if (at == nullptr)
            return;
    }
}

short loadrowcol(short mode) {
    message(mode == 1 ? "Pick data file to load..." : "Pick data file to merge...");
    char* name = get_file();
    clear_mes();
    if (name == nullptr) {
        alert("didn't get file name", "Continue", "Continue");
        return 0;
    }
    const std::string path = name;
    if (mode == 1) {
        del_all_nodes();
        set_carried_chart(nullptr);  // the sheet is the listing's now, as after New
        drawname = path;
    } else {
        message("Pick the drawing origin...");
        double cx = 0, cy = 0;
        if (pickcoord(&cx, &cy, nullptr, 0) == 0) {
            clear_mes();
            return 0;
        }
        clear_mes();
        tinit();
        ttrans(cx - 0.5, cy - 0.5, 0);
    }
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        alert("Can't find drawing!", "Continue", "Continue");
        return 0;
    }
    message("Please wait while loading drawing...");
    // Each line is read whole, whatever its length, so that the end of a long
    // line is never taken for a line of its own; DOS line ends read as Linux ones.
    std::string line;
    while (dos_getline(file, line)) read_listing_line(line.data(), mode);
    std::fclose(file);
    clear_mes();
    display_name();
    if (mode == 1)
        full();
    return 1;
}
