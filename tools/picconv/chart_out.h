// picconv's OXS output: the chosen colours as the threads of a chart (up to
// 100, where a drawing holds 16) and each square a full cross.
#pragma once

#include <string>
#include <vector>

#include "common/threads.h"
#include "quantize.h"

namespace picconv {

inline constexpr int kMostChartColours = 100;  // -c for a chart (.oxs), at most

// Writes the OXS chart `out` of a picture `in`: `colour` holds, for each
// square from the top row down, the chosen colour (-1: empty). Each colour
// is a thread: the table's (brand, number, name) when one was chosen among
// its threads, else "color1", "color2", ...; each takes the next symbol of
// the printed charts' set, as a drawing's colours do. False, after saying why, when the file cannot be written.
bool write_chart(const std::string& in, const std::string& out, const std::vector<Chosen>& chosen,
                 const morva::threads::Table* table, const std::vector<int>& colour, int columns,
                 int rows);

}  // namespace picconv
