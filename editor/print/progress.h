// Signs of life while a chart or a listing prints: the message line says how
// far the print has come, and a print stopped with Escape says so at its end.
#pragma once

#include <cstdint>
#include <string>

// Shows "Printing row N of M (Esc stops)" on the message line: row N of the
// M rows the print sends (a chart in strips sends each row once a strip).
void print_progress(std::int64_t row, std::int64_t total);
// Takes the progress line away at the end of the print.
void end_print_progress();

// The closing line of a print stopped with Escape, "Printing stopped by
// Escape at ...", `where` saying at which row (or columns) it stopped.
std::string stopped_note(const std::string& where);
// Ends a chart stopped with Escape (after resume_after_escape) with that
// line below what was printed.
void print_stopped_line(const std::string& where);
