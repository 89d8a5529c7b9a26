// The sheet to and from a chart of another chart program (the open
// cross-stitch format of common/oxs.h), beside the drawing file's load and
// save, with the same results. Nothing here touches the screen; the FILE
// commands tell the user what the chart's reading reported.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/drawing_file.h"
#include "common/oxs.h"
#include "files/carried_chart.h"
#include "files/sheet_file.h"

// Reads the chart `path` whole: `squares` gets what the sheet shows of it
// (model::to_drawing(), merged to 16 colours) and `carried` the chart with
// where its threads went, as a load `across` and `down` lays it on the
// sheet; not_opened (`error` the system's reason) or not_a_drawing
// (`reason` says why it was refused).
FileOutcome read_chart_file(const std::string& path, morva::drawing::Drawing& squares,
                            std::shared_ptr<const CarriedChart>& carried,
                            morva::oxs::Report& report, std::string& reason, double across = 0,
                            double down = 0);

// Puts the squares of `chart` in place of the sheet as load_sheet() does a
// drawing's: a new sheet of the chart's size (the old one into the undo
// history), the squares moved by `across` and `down`. too_large, and the
// sheet as it was, when no sheet of that size could be had.
FileOutcome load_sheet_from(const morva::drawing::Drawing& chart, double across, double down);

// The occupied squares of `area` as a drawing (colours and size from
// `header`), positions from the area's lower-left square.
morva::drawing::Drawing saved_squares(const morva::drawing::Header& header, const SavedArea& area);

// Writes `chart` as the chart `path`, built beside it and put in its place
// only when written whole; `created` is called once the new file is there.
FileOutcome save_chart(const std::string& path, const morva::model::Chart& chart,
                       const std::function<void()>& created = {});
