// Choosing the few colours that look most like a picture: k-means in CIELAB,
// refined with CIEDE2000 on the palette's own 6-bit steps, or, given a
// thread table, a choice among its threads refined the same way.
#pragma once

#include <vector>

#include "common/colour.h"
#include "common/threads.h"

namespace picconv {

struct Chosen {
    morva::colour::Lab lab;                          // as the chart shows it
    morva::colour::Rgb8 rgb;                         // the same in sRGB
    const morva::threads::Thread* thread = nullptr;  // with a table: the thread
};

// At most `count` colours for the squares of `colours` (CIELAB); fewer when
// the squares hold fewer different colours. Without `table` the colours lie
// on the 6-bit steps of the palette; with it they are different threads of
// the table. `weights`, when given, tells how much each square counts (1 for
// all when empty). Always the same result for the same squares.
std::vector<Chosen> choose_colours(const std::vector<morva::colour::Lab>& colours, int count,
                                   const morva::threads::Table* table,
                                   const std::vector<double>& weights = {});

// The number of the chosen colour nearest (least CIEDE2000) to `lab`.
int nearest_chosen(const std::vector<Chosen>& chosen, const morva::colour::Lab& lab);

// The same for each of `colours`, on the machine's cores.
std::vector<int> nearest_chosen(const std::vector<Chosen>& chosen,
                                const std::vector<morva::colour::Lab>& colours);

}  // namespace picconv
