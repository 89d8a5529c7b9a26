// The sheet to and from a chart of another chart program (the open
// cross-stitch format of common/oxs.h), beside the drawing file's load and
// save, with the same results. Nothing here touches the screen; the FILE
// commands tell the user what the chart's reading reported.
#pragma once

#include <string>

#include "common/drawing_file.h"
#include "common/oxs.h"
#include "files/sheet_file.h"

// True when the file `path` holds a chart rather than a drawing, judged by
// its first bytes (a drawing never begins like an XML document).
bool is_chart_file(const std::string& path);

// Reads the chart `path` whole into `chart`: not_opened (`error` the
// system's reason) or not_a_drawing (`reason` says why it was refused).
FileOutcome read_chart_file(const std::string& path, morva::drawing::Drawing& chart,
                            morva::oxs::Report& report, std::string& reason);

// Puts the squares of `chart` in place of the sheet as load_sheet() does a
// drawing's: a new sheet of the chart's size (the old one into the undo
// history), the squares moved by `across` and `down`. too_large, and the
// sheet as it was, when no sheet of that size could be had.
FileOutcome load_sheet_from(const morva::drawing::Drawing& chart, double across, double down);

// Writes the occupied squares of `area` as the chart `path` (colours and
// size from `header`), titled `title`, as save_sheet() writes a drawing.
FileOutcome save_sheet_chart(const std::string& path, const morva::drawing::Header& header,
                             const SavedArea& area, const std::string& title,
                             const std::function<void()>& created = {});
