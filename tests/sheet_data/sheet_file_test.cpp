// The sheet to and from a drawing file, one table of drawings run through
// every way the load and the save have: the load's runs of records (and its
// offsets), the save square by square and sixteen squares at a time, whole
// and in part, with and without the colour filter.
#include "files/sheet_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sheet/dbase.h"
#include "sheet/history.h"

namespace {

namespace fs = std::filesystem;
namespace drawing = morva::drawing;

struct Square {
    int x, y, colour;
};
using Squares = std::vector<Square>;

struct Case {
    const char* what;
    int rows, columns;
    Squares records;
};

// Runs of `count` records from (x, y), columns `step` apart.
void add_run(Squares& records, int x, int y, int count, int step = 1) {
    for (int k = 0; k < count; ++k) records.push_back({x + k * step, y, (x + k + y) % 16});
}

Squares full_rows(int rows, int columns, bool (*kept)(int x, int y)) {
    Squares records;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (kept(x, y))
                records.push_back({x, y, (x + 3 * y) % 16});
    return records;
}

std::vector<Case> cases() {
    Squares broken;
    add_run(broken, 12, 0, 13);  // columns 20..24 are off the sheet
    add_run(broken, 0, 1, 6);
    broken.push_back({3, 1, 15});  // written again in the middle of a run
    add_run(broken, 4, 1, 9);      // starts on squares already stored
    add_run(broken, 16, 2, 8);     // past the row's end
    add_run(broken, 19, 4, 10, -1);
    add_run(broken, -3, 5, 11);     // starts off the sheet
    add_run(broken, 32764, 5, 8);   // columns beyond 32767 wrap to negative numbers
    broken.push_back({5, 200, 1});  // a row off the sheet
    const Squares in_order = full_rows(6, 100, [](int x, int y) {
        // Gaps at a block's first and last squares, across two blocks, and
        // a row holding one whole block only.
        if (y == 1)
            return x != 0;
        if (y == 2)
            return x != 15 && x != 16;
        if (y == 3)
            return x != 31 && x != 47 && x != 99;
        if (y == 4)
            return x % 2 == 0;
        if (y == 5)
            return x >= 32 && x < 48;
        return true;
    });
    return {
        {"nothing but a header", 3, 4, {}},
        {"runs broken every way", 6, 20, broken},
        {"rows in the writers' order", 6, 100, in_order},
        {"counted down", 6, 100, Squares(in_order.rbegin(), in_order.rend())},
        {"full rows of odd width", 5, 37, full_rows(5, 37, [](int, int) { return true; })},
    };
}

std::string drawing_bytes(int rows, int columns, const Squares& records) {
    drawing::Header header = drawing::editor_default_header();
    header.rows = rows;
    header.columns = columns;
    std::string bytes(drawing::kHeaderSize, '\0');
    drawing::encode_header(header, reinterpret_cast<unsigned char*>(bytes.data()));
    for (const Square& s : records) {
        unsigned char record[drawing::kRecordSize];
        drawing::encode_record({static_cast<std::int16_t>(s.x), static_cast<std::int16_t>(s.y),
                                static_cast<std::uint8_t>(s.colour)},
                               record);
        bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    }
    return bytes;
}

// The sheet of storing each record in turn, moved by the offsets.
std::vector<std::uint8_t> expected_sheet(const Case& c, double across, double down) {
    std::vector<std::uint8_t> cells(static_cast<std::size_t>(c.rows) * c.columns);
    for (const Square& s : c.records) {
        const auto x = static_cast<long>(std::trunc(static_cast<std::int16_t>(s.x) + across));
        const auto y = static_cast<long>(std::trunc(static_cast<std::int16_t>(s.y) + down));
        if (x >= 0 && x < c.columns && y >= 0 && y < c.rows)
            cells[static_cast<std::size_t>(y * c.columns + x)] =
                static_cast<std::uint8_t>(CELL_OCCUPIED | (s.colour & CELL_COLOUR));
    }
    return cells;
}

// The drawing a save of `area` makes of the sheet: the occupied squares whose
// colour passes, row by row, from the area's lower-left square.
std::string expected_save(const SavedArea& area) {
    Squares squares;
    for (int y = area.bottom; y <= area.top; ++y)
        for (int x = area.left; x <= area.right; ++x) {
            const std::uint8_t cell = sheet[cell_index(x, y)];
            if ((cell & CELL_OCCUPIED) != 0 && area.passes[cell & CELL_COLOUR])
                squares.push_back({x - area.left, y - area.bottom, cell & CELL_COLOUR});
        }
    return drawing_bytes(area.top - area.bottom + 1, area.right - area.left + 1, squares);
}

class SheetFileTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(directory_); }
    void TearDown() override {
        use_byte_shuffles = true;
        history_clear();
        std::error_code error;
        fs::remove_all(directory_, error);
    }

    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string path = (directory_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(directory_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::vector<std::uint8_t> cells() { return {sheet, sheet + ASIZE}; }

    const fs::path directory_ =
        fs::temp_directory_path() / ("morva-sheet-file-" + std::to_string(::getpid()));
};

TEST_F(SheetFileTest, EveryDrawingLoadsAsEachRecordInTurnAndSavesAsItsSquaresInOrder) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const std::string path = write("in.pat", drawing_bytes(c.rows, c.columns, c.records));
        for (const auto& [across, down] : {std::pair{0.0, 0.0}, {2.7, 0.0}, {0.0, -1.5}}) {
            SCOPED_TRACE(across + down);
            drawing::Header header{};
            ASSERT_EQ(load_sheet(path, header, across, down).result, FileResult::done);
            EXPECT_EQ(AWID, c.columns);
            EXPECT_EQ(ALEN, c.rows);
            EXPECT_TRUE(cells() == expected_sheet(c, across, down)) << "the sheet differs";
        }
        drawing::Header header{};
        ASSERT_EQ(load_sheet(path, header).result, FileResult::done);
        SavedArea part{3, 1, c.columns - 2, c.rows - 1, {}};
        part.passes.fill(true);
        SavedArea filtered = whole_sheet();
        filtered.passes[0] = filtered.passes[9] = false;
        for (const SavedArea& area : {whole_sheet(), part, filtered})
            for (const bool shuffles : {true, false}) {
                SCOPED_TRACE(shuffles ? "sixteen at a time" : "square by square");
                use_byte_shuffles = shuffles;
                drawing::Header saved = header;
                saved.rows = area.top - area.bottom + 1;
                saved.columns = area.right - area.left + 1;
                ASSERT_EQ(save_sheet((directory_ / "out.pat").string(), saved, area).result,
                          FileResult::done);
                EXPECT_TRUE(read("out.pat") == expected_save(area)) << "the saved drawing differs";
            }
    }
}

TEST_F(SheetFileTest, AFileThatIsNoWholeDrawingLeavesTheSheetAsItWas) {
    drawing::Header header{};
    ASSERT_EQ(load_sheet(write("small.pat", drawing_bytes(4, 5, {{1, 1, 3}})), header).result,
              FileResult::done);
    const std::vector<std::uint8_t> before = cells();
    const std::string whole = drawing_bytes(4, 5, {});
    const struct {
        const char* what;
        std::string bytes;
        FileResult result;
    } failures[] = {
        {"not a drawing", "GIF89a" + whole.substr(6), FileResult::not_a_drawing},
        {"a header cut short", whole.substr(0, 300), FileResult::cut_short},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(load_sheet(write("bad.pat", f.bytes), header).result, f.result);
        EXPECT_EQ(AWID, 5);
        EXPECT_EQ(ALEN, 4);
        EXPECT_TRUE(cells() == before);
    }
    const FileOutcome missing = load_sheet((directory_ / "missing.pat").string(), header);
    EXPECT_EQ(missing.result, FileResult::not_opened);
    EXPECT_NE(missing.error, 0);
    EXPECT_EQ(save_sheet((directory_ / "no-such-folder" / "x.pat").string(), header, whole_sheet())
                  .result,
              FileResult::not_opened);
}

}  // namespace
