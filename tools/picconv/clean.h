// Lone stitches cleaned out of a chart. A square unlike all four of its
// neighbours is a thread started and ended for one stitch; a colour of a
// handful of squares is a skein bought for them. Each change is weighed by
// what it costs in colour: a square takes a neighbour's colour when that
// makes it look little worse (CIEDE2000) against the stitches it saves, and
// a colour of very few squares goes into the colours nearest each of them
// when that costs them little.
#pragma once

#include <vector>

#include "common/colour.h"
#include "quantize.h"

namespace picconv {

inline constexpr int kDefaultClean = 1;  // --clean without a value given
inline constexpr int kMostClean = 5;

// `colour` holds each square's number in `chosen` (-1 for an empty square),
// `columns` x `rows` from the top; `lab` the squares' own colours (any value
// for an empty one). Level 0 leaves them; each level up weighs a stitch
// saved more against the colour lost. Colours no square keeps are taken out
// of `chosen` and the numbers follow.
void clean_up(const std::vector<morva::colour::Lab>& lab, int columns, int rows, int level,
              std::vector<Chosen>& chosen, std::vector<int>& colour);

}  // namespace picconv
