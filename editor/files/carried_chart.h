// What the sheet cannot show of the chart it was loaded from, carried beside
// it until the next New or Load: the chart as its file gave it (every thread,
// the part and back stitches, knots, beads and other objects, the title,
// author, cloth and the rest, what the file held that the model does not
// know) and where each of its threads went among the sheet's 16 colours.
//
// The full crosses come from the sheet: a save to a chart writes the squares
// the sheet has, and each keeps the thread it had in the file as long as the
// sheet shows that thread's colour on it, unchanged (a thread merged into
// another to reach 16 colours keeps its squares); any other square takes
// the thread of its colour, or a new thread made from the sheet's colour
// when the colour was changed or the file had none of it. Everything else
// is written back unchanged, moved with the sheet when the load was offset
// or the sheet resized; what then lies off the sheet is left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/chart_model.h"
#include "common/drawing_file.h"

struct CarriedChart {
    morva::model::Chart chart;          // as its file gave it, crosses included
    std::vector<int> colour_of_thread;  // the sheet colour each thread became; -1 none
    std::vector<int> kept_thread;       // of each sheet colour: the thread it shows; -1 none
    std::vector<morva::model::Report::Merge> merged;  // the threads merged into others
    morva::drawing::Header loaded{};                  // the sheet's colours as the load made them
    std::int32_t across = 0, down = 0;                // the load's offsets, in whole squares
};

// The chart `chart` read from a file, made the sheet's squares `drawing`
// (model::to_drawing(), its report into `report`) and carried with the
// load's offsets.
std::shared_ptr<const CarriedChart> carry_chart(morva::model::Chart&& chart,
                                                morva::drawing::Drawing& drawing,
                                                morva::model::Report& report, double across,
                                                double down);

// The chart carried beside the sheet, or null (a drawing, a new sheet).
// The undo history keeps it with the colours, so that undoing a load or a
// New brings the chart of before back.
const std::shared_ptr<const CarriedChart>& carried_chart();
void set_carried_chart(std::shared_ptr<const CarriedChart> chart);

// The chart a save writes: the squares `squares` (a drawing of the sheet's
// colours, positions from the saved area's lower-left square) and, when
// `carried` is given, the rest of its chart laid where the sheet has it;
// the area's left column is `left` and its top row `top` on the sheet.
// Stitches and objects that fall outside the area are counted in
// `left_out`. The chart's own title is kept; `title` names one without.
morva::model::Chart chart_to_save(const morva::drawing::Drawing& squares,
                                  const CarriedChart* carried, std::int32_t left, std::int32_t top,
                                  const std::string& title, std::int64_t& left_out);

// What a drawing cannot keep of `chart`, by name, the weightiest first
// ("4 threads merged", "1105 back stitches", "the title"); none when a
// drawing keeps it all.
std::vector<std::string> lost_in_drawing(const morva::model::Chart& chart);

// The threads the load merged into others, as "DMC 3865 into DMC B5200".
std::vector<std::string> merged_threads(const CarriedChart& carried);

// About the memory the carried chart takes.
std::size_t carried_chart_bytes(const CarriedChart& carried);

// The carried chart as text, for the recovery copy, and back; null when
// the text is not one.
std::string carried_text(const CarriedChart& carried);
// The text of the chart carried now (empty when none), made once a chart.
const std::string& carried_chart_text();
std::shared_ptr<const CarriedChart> carried_from_text(const std::string& text);
