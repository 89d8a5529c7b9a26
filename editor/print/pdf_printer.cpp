// The PDF printer: with a type line starting "P" in the printer set-up, the
// symbol, block and header charts and the row/column listing go out as a PDF
// document, into the print file (Disk print on) or to the printer port (a
// device, or a "|command" such as lp, since CUPS takes PDF). The pages come
// from the chart layout that chartprint uses too; the bytes go through the
// output channel like every other print.
#include "print/pdf_printer.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "colour/color.h"
#include "colour/patterns.h"
#include "common/chart/chart.h"
#include "common/environment.h"
#include "platform/platform.h"
#include "print/channel.h"
#include "print/printer.h"
#include "print/progress.h"
#include "print/rows.h"
#include "sheet/dbase.h"
#include "ui/io.h"
#include "ui/status.h"
#include "view/pick.h"
#include "view/screen.h"

namespace chart = morva::chart;

chart::Drawing sheet_drawing() {
    chart::Drawing drawing;
    drawing.columns = AWID;
    drawing.rows = ALEN;
    drawing.cells = sheet;
    for (int colour = 0; colour < COLOURS; ++colour) {
        drawing.palette[colour] = cur_pal[colour];
        drawing.patno[colour] = patno[colour];
        drawing.names[colour] =
            std::string(colorname[colour], strnlen(colorname[colour], COLOUR_NAME_SIZE));
        drawing.shown[colour] = pcolors[colour] != 0;
    }
    for (int symbol = 0; symbol < PATTERN_COUNT; ++symbol) {
        for (int k = 0; k < PATTERN_BYTES; ++k) {
            drawing.symbols[symbol][k] = pattern[symbol * PATTERN_BYTES + k];
        }
    }
    drawing.columns_from_left = col_direction != 0;
    drawing.name = drawname;
    char date[9], time[9];
    drawing.date = _strdate(date);
    drawing.time = _strtime(time);
    // The pages give the date in ISO 8601, whatever the listing's text says.
    const std::tm parts = morva::print_time();
    char iso[16];
    if (std::strftime(iso, sizeof iso, "%Y-%m-%d", &parts) > 0)
        drawing.iso_date = iso;
    return drawing;
}

namespace {

chart::Kind kind_of(PdfChart which) {
    switch (which) {
        case PdfChart::symbols:
            // "High" in Output set prints the symbols on their colours.
            return Prn_Mode == Prn_Nice ? chart::Kind::colour : chart::Kind::symbol;
        case PdfChart::blocks:
            return chart::Kind::block;
        case PdfChart::header:
            return chart::Kind::header;
        case PdfChart::listing:
            return chart::Kind::listing;
    }
    return chart::Kind::symbol;
}

// The page settings: MORVA_PAPER (a4 or letter; else the locale's paper),
// MORVA_SQUARE (millimetres a square, 2 to 10), MORVA_OVERLAP (squares
// repeated on neighbouring pages, 0 to 5), MORVA_FABRIC (stitches per inch
// of the fabric, 1 to 60) and MORVA_SYMBOLS (patterns: the symbol patterns'
// dots on the squares instead of the symbol font's characters). A value out
// of range is not used.
void page_settings(chart::Options& options) {
    if (const char* symbols = std::getenv("MORVA_SYMBOLS"))
        options.patterns = strcasecmp(symbols, "patterns") == 0;
    options.paper = chart::locale_paper();
    if (const char* paper = std::getenv("MORVA_PAPER")) {
        if (strcasecmp(paper, "a4") == 0)
            options.paper = chart::Paper::a4;
        else if (strcasecmp(paper, "letter") == 0)
            options.paper = chart::Paper::letter;
    }
    auto number = [](const char* name, double low, double high, double fallback) {
        const char* text = std::getenv(name);
        if (text == nullptr)
            return fallback;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        return end != text && *end == '\0' && value >= low && value <= high ? value : fallback;
    };
    options.square_mm =
        number("MORVA_SQUARE", chart::kMinSquareMm, chart::kMaxSquareMm, options.square_mm);
    options.overlap =
        static_cast<int>(number("MORVA_OVERLAP", 0, chart::kMaxOverlap, options.overlap));
    options.fabric = static_cast<int>(
        number("MORVA_FABRIC", chart::kMinFabric, chart::kMaxFabric, options.fabric));
}

// MORVA_THREADS: "dmc" (as without it), a thread table file
// (number,name,r,g,b) that the key names threads from, or "none" for the
// colour names alone. False, after an alert, when the table cannot be read:
// nothing is printed then.
bool thread_setting(morva::threads::Table& table, bool& given, bool& names_only) {
    const char* setting = std::getenv("MORVA_THREADS");
    given = setting != nullptr && *setting != '\0';
    names_only = given && strcasecmp(setting, "none") == 0;
    std::string error;
    if (!given || names_only || morva::threads::table_from_option(setting, table, error))
        return true;
    std::string text = "MORVA_THREADS: " + error;
    constexpr std::size_t kAlertWidth = 70;  // characters an alert shows across the screen
    if (text.size() > kAlertWidth)
        text = text.substr(0, kAlertWidth - 3) + "...";
    alert(text.c_str(), "Continue", "Continue");
    return false;
}

}  // namespace

short pdf_print(PdfChart which) {
    if (!ready_to_print())
        return 0;
    // The header chart shows every occupied square, whatever the filter.
    if (which != PdfChart::header && filter_on() &&
        alert("Color filters are on", "Ok", "Cancel") == 0)
        return 0;
    morva::threads::Table table;
    bool threads_given = false, names_only = false;
    if (which != PdfChart::header && which != PdfChart::listing &&
        !thread_setting(table, threads_given, names_only))
        return 0;
    PrintSession session;
    RowRange rows;
    const char* start_prompt =
        which == PdfChart::header ? "Starting at row ..." : "Starting at row...";
    const PrintedSquares squares =
        which == PdfChart::header ? PrintedSquares::all : PrintedSquares::filtered;
    if (!open_chart_output(start_prompt, "Ending at row...", rows, squares))
        return 0;

    const chart::Drawing drawing = sheet_drawing();
    chart::Options options;
    options.kind = kind_of(which);
    page_settings(options);
    options.threads = threads_given && !names_only ? &table : nullptr;
    options.colour_names_only = names_only;
    options.first_row = rows.first;
    options.last_row = rows.last;
    // The rows asked, across the columns that hold squares.
    if (const chart::Used used = chart::used_rectangle(drawing, options.kind); !used.empty) {
        options.first_column = used.first_column;
        options.last_column = used.last_column;
    }
    const auto sink = [](int, const unsigned char* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size && print_going(); ++i) p_out(bytes[i]);
        return print_going();
    };
    // Escape stops the drawing but not the channel, so that the document
    // still ends and the print file or the printer gets a whole PDF of the
    // pages done, the last one saying where it stopped.
    chart::Progress progress;
    const auto stop = [&progress] {
        print_progress(std::min(progress.done + 1, progress.total), progress.total);
        return (kbhit() && getch() == 27) || !print_going();
    };
    const chart::Result result = chart::write_chart(drawing, options, sink, stop, &progress);
    end_print_progress();
    if (result == chart::Result::failed || result == chart::Result::too_large) {
        alert("Out of memory!", "Continue", "Continue");
    }
    const short closed = close_print();
    return static_cast<short>(closed != 0 && result == chart::Result::done);
}
