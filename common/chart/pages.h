// The last of a chart's three passes: the pages of a laid-out chart
// (layout.h) drawn with cairo, each on demand, by the parts of draw.h.
#pragma once

#include <cairo.h>

#include <string>

#include "common/chart/chart.h"
#include "common/chart/draw.h"
#include "common/chart/layout.h"

namespace morva::chart::detail {

// Draws page `index` (from 0); false when the stop check stopped it.
bool draw_page(cairo_t* cr, const Chart& chart, const Layout& layout, int index,
               const StopCheck& stop);

// The note a stopped chart ends with, at the foot of page `index`; a page
// not begun gets its top line first.
void draw_stop_note(cairo_t* cr, const Chart& chart, const Layout& layout, int index, bool begun,
                    const std::string& text);

// The whole chart as one picture; false when the stop check stopped it.
bool draw_picture(cairo_t* cr, const Chart& chart, const PictureLayout& layout,
                  const StopCheck& stop);

}  // namespace morva::chart::detail
