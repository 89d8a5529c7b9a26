/*
 * Moves cross-stitch charts into the shared sheet and back out to files. A load takes two steps:
 * read_chart_file() parses the file without touching the sheet, then load_sheet_from() replaces
 * the sheet with the squares it gave. A save goes the other way: saved_squares() copies cells out,
 * and save_chart() writes a finished chart without looking at the sheet.
 */
#include "files/chart_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/atomic_file.h"
#include "sheet/dbase.h"

namespace drawing = morva::drawing;
namespace oxs = morva::oxs;

FileOutcome read_chart_file(const std::string& path, drawing::Drawing& squares,
                            std::shared_ptr<const CarriedChart>& carried, oxs::Report& report,
                            std::string& reason, double across, double down) {
    // Opened only to tell a file that cannot be opened, with its errno, from one whose content is
    // refused.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {FileResult::not_opened, errno};
    std::fclose(file);
    morva::model::Chart chart;
    if (!oxs::read_file(path, chart, report, reason))
        return {FileResult::not_a_drawing};
    carried = carry_chart(std::move(chart), squares, report, across, down);
    return {FileResult::done};
}

FileOutcome load_sheet_from(const drawing::Drawing& chart, double across, double down) {
    if (replace_db(chart.header.columns, chart.header.rows) == 0)
        return {FileResult::too_large};
    // Read after replace_db(), since the bounds must be those of the new sheet.
    const std::int64_t width = AWID;
    const std::int64_t height = ALEN;
    for (const drawing::Record& record : chart.records) {
        // The sum is truncated, as a drawing's load does.
        const auto x = static_cast<std::int64_t>(std::trunc(record.x + across));
        const auto y = static_cast<std::int64_t>(std::trunc(record.y + down));
        // Truncation goes towards zero: with `across` -0.5, columns 0 and 1 both land on column 0,
        // and the later record wins.
        if (x < 0 || x >= width || y < 0 || y >= height)
            continue;
        sheet[y * width + x] =
            static_cast<std::uint8_t>(CELL_OCCUPIED | (record.color & CELL_COLOUR));
    }
    return {FileResult::done};
}

// Both edges of `area` are inclusive and must lie on the sheet, as nothing is clipped here; with
// left 10, sheet column 12 becomes 2.
drawing::Drawing saved_squares(const drawing::Header& header, const SavedArea& area) {
    drawing::Drawing squares{header, {}};
    for (std::int32_t y = area.bottom; y <= area.top; ++y) {
        const std::uint8_t* const row = sheet + static_cast<std::int64_t>(y) * AWID;
        for (std::int32_t x = area.left; x <= area.right; ++x) {
            const std::uint8_t cell = row[x];
            if ((cell & CELL_OCCUPIED) != 0 && area.passes[cell & CELL_COLOUR])
                squares.records.push_back(
                    drawing::Record{static_cast<std::int16_t>(x - area.left),
                                    static_cast<std::int16_t>(y - area.bottom),
                                    static_cast<std::uint8_t>(cell & CELL_COLOUR)});
        }
    }
    return squares;
}

FileOutcome save_chart(const std::string& path, const morva::model::Chart& chart,
                       const std::function<void()>& created) {
    morva::AtomicFile file;
    if (!file.open(path))
        return {FileResult::not_opened, errno};
    if (created)
        created();
    const std::string text = oxs::write_text(chart);
    // The old file is replaced only by a new one written whole.
    if (std::fwrite(text.data(), 1, text.size(), file.stream()) != text.size() || !file.commit()) {
        // Reached after a short write, when commit() is not tried, or after a failed commit.
        file.discard();
        return {FileResult::failed};
    }
    return {FileResult::done};
}
