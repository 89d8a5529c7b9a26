#include "print/progress.h"

#include <cstdio>

#include "print/band.h"
#include "print/channel.h"
#include "print/output.h"
#include "print/printer.h"
#include "ui/io.h"

namespace {

std::int64_t shown_row = -1;  // the row the message line shows; -1: no progress line

}  // namespace

void print_progress(std::int64_t row, std::int64_t total) {
    if (row == shown_row)
        return;
    shown_row = row;
    char text[MESSAGE_LIMIT + 1];
    std::snprintf(text, sizeof text, "Printing row %lld of %lld (Esc stops)",
                  static_cast<long long>(row), static_cast<long long>(total));
    clear_mes();
    message(text);
}

void end_print_progress() {
    if (shown_row < 0)
        return;
    shown_row = -1;
    clear_mes();
}

std::string stopped_note(const std::string& where) {
    return "Printing stopped by Escape at " + where;
}

void print_stopped_line(const std::string& where) {
    // As a legend line: a line of its own below the last band, then the
    // chart's end (a form feed on a laser printer).
    vertical_space(12);
    str_prn(Prn_NL);
    ++pcount;
    printer_family().text_line();
    str_prn(stopped_note(where).c_str());
    printer_family().chart_end();
}
