/*
 * Builds the whole chart in memory, then hands it to the OXS writer in one call. Threads are added
 * in the order of `chosen`, so a square's number in `colour` is also its thread's index in the
 * chart, and no renumbering is needed. Empty squares leave no cross.
 */
#include "chart_out.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/chart_model.h"
#include "common/oxs.h"

namespace picconv {

bool write_chart(const std::string& in, const std::string& out, const std::vector<Chosen>& chosen,
                 const morva::threads::Table* table, const std::vector<int>& colour, int columns,
                 int rows) {
    namespace model = morva::model;
    model::Chart chart;
    chart.columns = columns;
    chart.rows = rows;
    chart.title = morva::oxs::title_from_path(in);
    chart.fabric.count_across = 14;
    chart.symbol_font = model::kDrawingSymbolFont;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        model::Thread thread;
        if (chosen[k].thread != nullptr) {
            // `table` is dereferenced only for a colour that points at a thread, so it may be null
            // as long as none does.
            thread.brand = morva::threads::brand_of(*table, *chosen[k].thread);
            thread.number = chosen[k].thread->number;
            thread.name = chosen[k].thread->name;
        } else {
            thread.name = "color" + std::to_string(k + 1);
        }
        thread.colour = chosen[k].rgb;
        thread.symbol = model::drawing_symbol_code_point(static_cast<int>(k));
        chart.threads.push_back(std::move(thread));
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            // The row is widened before the multiplication, so the index is not worked out in int.
            const int c = colour[static_cast<std::size_t>(y) * columns + x];
            if (c >= 0)
                chart.crosses.push_back(model::Cross{x, y, c});
        }
    }
    if (!morva::oxs::write_file(out, chart)) {
        std::fprintf(stderr, "picconv: %s: cannot be written: %s\n", out.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace picconv
