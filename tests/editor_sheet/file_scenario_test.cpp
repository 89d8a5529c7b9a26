// The FILE commands as a user meets them through `morva --script`: drawings
// saved, loaded, merged, saved in part, palettes taken from another drawing,
// offsets, renaming, resizing, and every failure with its alert. Drawings
// are written byte by byte here, independently of the editor's own writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "morva_test.h"
#include "screen_text.h"
#include "stitched_chart.h"
#include "ui/io.h"

using namespace morva_test;
namespace fs = std::filesystem;
namespace drawing = morva::drawing;

namespace {

// ---------------------------------------------------------------------------
// Drawing files, by hand
// ---------------------------------------------------------------------------

std::string le16(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
std::string le32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
    return bytes;
}

struct Colours {
    Palette palette;
    std::array<int, 16> patno;
    std::array<std::string, 16> names;
};

Colours standard_colours() {
    return {
        standard_palette(),
        {3, 1, 4, 0, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
        {"BLACK", "BLUE", "GREEN", "CYAN", "RED", "MAGENTA", "BROWN", "WHITE", "GRAY", "LIGHTBLUE",
         "LIGHTGREEN", "LIGHTCYAN", "LIGHTRED", "LIGHTMAGENTA", "YELLOW", "BRIGHTWHITE"}};
}

// Colours unlike the standard set: reds and greens, symbols backwards, names "tone N".
Colours other_colours(int shift) {
    Colours colours;
    for (int c = 0; c < 16; ++c) {
        colours.palette[c] = ((c * 4 + shift) % 64) | (((63 - c * 4) % 64) << 8) | (shift << 16);
        colours.patno[c] = 15 - c;
        colours.names[c] = "tone " + std::to_string(c + shift);
    }
    return colours;
}

struct Square {
    int x, y, colour;
    bool operator==(const Square&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Square& s) {
    return out << "(" << s.x << ", " << s.y << ") colour " << s.colour;
}
using Squares = std::vector<Square>;

std::string header_bytes(const Colours& colours, std::int32_t rows, std::int32_t columns,
                         const std::string& tag = "MV1.4") {
    std::string bytes = tag;
    for (std::int32_t value : colours.palette) bytes += le32(value);
    for (int symbol : colours.patno) bytes += le16(symbol);
    for (const std::string& name : colours.names) {
        std::string field = name;
        field.resize(30, '\0');
        bytes += field;
    }
    return bytes + le32(rows) + le32(columns);
}

std::string drawing_bytes(const Colours& colours, std::int32_t rows, std::int32_t columns,
                          const Squares& records, const std::string& tail = "") {
    std::string bytes = header_bytes(colours, rows, columns);
    for (const Square& s : records) bytes += le16(s.x) + le16(s.y) + static_cast<char>(s.colour);
    return bytes + tail;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The occupied squares of a dump in the sheet's order, with their colours.
Squares occupied(const Dump& sheet) {
    Squares squares;
    for (int y = 0; y < sheet.alen; ++y)
        for (int x = 0; x < sheet.awid; ++x)
            if (sheet.cell(x, y) & 0x20)
                squares.push_back({x, y, sheet.cell(x, y) & 0x0F});
    return squares;
}

// ---------------------------------------------------------------------------
// Scripts
// ---------------------------------------------------------------------------

// The pointer rests over the menu panel, away from any alert's buttons.
const std::string REST = settle(50, 300);
const std::string START = "move 320 240\n" + REST;

std::string keys(std::initializer_list<const char*> names) {
    std::string lines;
    for (const char* name : names) lines += std::string("key ") + name + "\n";
    return lines;
}
std::string typed(const std::string& text) {
    return "type " + text + "\nkey Enter\n";
}
std::string shot(const std::string& name) {
    return REST + "screenshot " + name + "\n";
}

// The default 100 x 200 sheet in its base view: world x -12..112 across
// pixels 103..636, world y -1..108.375 up pixels 476..24.
int pixel_x(double x) {
    return static_cast<int>(533.0 / 124.0 * (x + 12) + 103 + 0.5);
}
int pixel_y(double y) {
    return static_cast<int>(476 - 452.0 / 109.375 * (y + 1) + 0.5);
}
// A click on square (x, y): a paint in the main loop, a pick in a command.
// The pointer goes to the square's lower-left corner, which the editor locks
// onto that square.
std::string click_square(int x, int y) {
    const std::string at = std::to_string(pixel_x(x)) + " " + std::to_string(pixel_y(y));
    return settle(pixel_x(x), pixel_y(y)) + "click " + at + "\n" + settle(pixel_x(x), pixel_y(y));
}

// From the FILE menu: "Load draw" with its question answered, the file typed into the picker.
std::string load(const std::string& name) {
    return keys({"l", "Enter"}) + typed(name);
}

RunOptions with_files(std::vector<std::pair<std::string, std::string>> files,
                      std::vector<std::string> drawing = {}) {
    RunOptions options;
    options.files = std::move(files);
    if (!drawing.empty()) {
        options.arguments = {"--script", "script.txt"};
        options.arguments.insert(options.arguments.end(), drawing.begin(), drawing.end());
    }
    return options;
}

RunResult run_script(const std::string& script, RunOptions options) {
    options.files.emplace_back("script.txt", script);
    if (options.arguments.empty())
        options.arguments = {"--script", "script.txt"};
    return run_morva("", options);
}

// The message strip shows the text.
bool message_shown(const Image& picture, const std::string& text) {
    const int left = (640 - 8 * (static_cast<int>(text.size()) + 2)) / 2;
    return !picture.empty() && text_mismatches(picture, left + 8, 6, text, 15) == 0;
}
// The drawing's name and size at the top left.
void expect_name(const Image& picture, const std::string& text,
                 const Palette& palette = standard_palette()) {
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(text_mismatches(picture, 10, 6, text, 7, palette), 0) << "name " << text;
}

// ---------------------------------------------------------------------------
// Saving and loading
// ---------------------------------------------------------------------------

TEST(Files, APaintedChartIsSavedAndLoadedBackAfterARestart) {
    const std::string painted = START + click_square(10, 5) + click_square(11, 5) +
                                click_square(12, 6) + REST + keys({"f", "s"}) +
                                "dump painted.dump\n";
    const RunResult first = run_script(painted, {});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(read_file(first.file("untitled.pat")),
              drawing_bytes(standard_colours(), 200, 100, {{10, 5, 1}, {11, 5, 1}, {12, 6, 1}}));

    // Started again in the same directory: the drawing is loaded through the
    // picker; saving under its name asks first, and Cancel leaves the file.
    RunOptions again;
    again.directory = first.directory;
    const std::string before = read_file(first.file("untitled.pat"));
    const RunResult second = run_script(
        START + keys({"f"}) + load("untitled.pat") + "dump loaded.dump\n" + shot("loaded.png") +
            click_square(40, 40) + keys({"s"}) + shot("ask.png") + keys({"Escape"}),
        again);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(read_file(first.file("loaded.dump")), read_file(first.file("painted.dump")));
    expect_name(read_png(first.file("loaded.png")), "untitled.pat (200 * 100)");
    expect_alert(read_png(first.file("ask.png")), "File already exists!", "Ok", "Cancel");
    EXPECT_EQ(read_file(first.file("untitled.pat")), before);
}

TEST(Files, LoadTakesTheSizeOfTheHeaderAndDropsSquaresOffIt) {
    // 80 rows, 120 columns; squares off that sheet, a later record for the
    // same square, a colour with high bits and a trailing fragment.
    const Colours colours = other_colours(7);
    const Squares records = {{5, 5, 3},    {119, 79, 4}, {120, 0, 5},   {0, 80, 6},   {-1, 3, 7},
                             {5, 5, 0x1C}, {0, 0, 0},    {200, 300, 1}, {119, 0, 15}, {3, 79, 9}};
    const RunResult run = run_script(
        START + "dump sheet.dump\n" + shot("loaded.png") + keys({"f", "a"}) + typed("copy.pat"),
        with_files({{"chart.pat", drawing_bytes(colours, 80, 120, records, "\x01\x02")}},
                   {"chart.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Dump sheet = read_dump(run.file("sheet.dump"));
    EXPECT_EQ(sheet.awid, 120);
    EXPECT_EQ(sheet.alen, 80);
    EXPECT_EQ(occupied(sheet),
              (Squares{{0, 0, 0}, {119, 0, 15}, {5, 5, 12}, {3, 79, 9}, {119, 79, 4}}));
    const Image loaded = read_png(run.file("loaded.png"));
    expect_name(loaded, "chart.pat (80 * 120)", colours.palette);
    // The file's palette is on the screen at once: square (5, 5) in its colour 12.
    EXPECT_EQ(colour_at(loaded, pixel_x(5.5), pixel_y(5.5), colours.palette), 12);
    // Saved again, the drawing has the file's colours and the squares in order.
    EXPECT_EQ(read_file(run.file("copy.pat")),
              drawing_bytes(colours, 80, 120,
                            {{0, 0, 0}, {119, 0, 15}, {5, 5, 12}, {3, 79, 9}, {119, 79, 4}}));
}

// Records for neighbouring squares in a row are stored as runs: a run that
// reaches past the row's end, one broken by a square written again, one that
// goes on into the next row, columns counted down, and a run that starts at a
// negative column all give the sheet that storing each record in turn gives.
TEST(Files, RunsOfRecordsAreStoredAsEachRecordInTurn) {
    constexpr int ROWS = 6, COLUMNS = 20;
    Squares records;
    auto run = [&](int x, int y, int count, int step = 1) {
        for (int k = 0; k < count; ++k) records.push_back({x + k * step, y, (x + k + y) % 16});
    };
    run(12, 0, 13);  // columns 12..24: 20..24 are off the sheet
    run(0, 1, 6);
    records.push_back({3, 1, 15});  // written again in the middle of a run
    run(4, 1, 9);                   // a run that starts on squares already stored
    run(16, 2, 8);                  // past the row's end; the next row's first squares stay empty
    run(3, 3, 14);
    run(19, 4, 10, -1);  // counted down
    run(-3, 5, 11);      // starts off the sheet
    run(32764, 5, 8);    // columns beyond 32767 wrap to negative numbers
    std::map<std::pair<int, int>, int> last;
    for (const Square& r : records) {
        const int x = static_cast<std::int16_t>(r.x);
        if (x >= 0 && x < COLUMNS && r.y >= 0 && r.y < ROWS)
            last[{r.y, x}] = r.colour;
    }
    Squares expected;
    for (const auto& [at, colour] : last) expected.push_back({at.second, at.first, colour});

    const RunResult result = run_script(
        START + "dump sheet.dump\n",
        with_files({{"runs.pat", drawing_bytes(standard_colours(), ROWS, COLUMNS, records)}},
                   {"runs.pat"}));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(occupied(read_dump(result.file("sheet.dump"))), expected);
}

// A large drawing in the writers' order comes back from a load and a save
// byte for byte; one whose records are out of that order or name a square
// twice gives the sheet of storing each record in turn, wherever in the file
// the later record lies.
TEST(Files, ALargeDrawingLoadsInPartsAsInOne) {
    constexpr int ROWS = 400, COLUMNS = 600;
    Squares sorted;
    for (int y = 0; y < ROWS; ++y)
        for (int x = 0; x < COLUMNS; ++x)
            if ((x * y) % 7 != 3)
                sorted.push_back({x, y, (x + 5 * y) % 16});
    const auto with = [&](std::initializer_list<std::pair<std::size_t, Square>> inserted) {
        Squares records = sorted;
        for (const auto& [at, square] : inserted)
            records.insert(records.begin() + static_cast<std::ptrdiff_t>(at), square);
        return records;
    };
    Squares reversed(sorted.rbegin(), sorted.rend());
    const std::size_t n = sorted.size();
    const struct {
        const char* what;
        Squares records;
    } cases[] = {
        {"in order", sorted},
        {"a square again at the end", with({{n, {10, 10, 1}}, {n, {599, 399, 2}}})},
        // Read first in its part, while the earlier record is read last in its own.
        {"a square again in a later part",
         with({{n * 3 / 4,
                {sorted[n / 4 - 1].x, sorted[n / 4 - 1].y, (sorted[n / 4 - 1].colour + 1) % 16}}})},
        {"the same square twice in a row", with({{n / 3, sorted[n / 3]}})},
        {"counted down", reversed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::pair<int, int>, int> last;
        for (const Square& r : c.records) last[{r.y, r.x}] = r.colour;
        Squares expected;
        for (const auto& [at, colour] : last) expected.push_back({at.second, at.first, colour});

        const RunResult run = run_script(
            START + "dump sheet.dump\n" + keys({"f", "a"}) + typed("out.pat"),
            with_files({{"big.pat", drawing_bytes(standard_colours(), ROWS, COLUMNS, c.records)}},
                       {"big.pat"}));
        ASSERT_EQ(run.status, 0) << run.err;
        // Compared whole: a difference would print a quarter of a million squares.
        EXPECT_TRUE(occupied(read_dump(run.file("sheet.dump"))) == expected) << "the sheet differs";
        EXPECT_TRUE(read_file(run.file("out.pat")) ==
                    drawing_bytes(standard_colours(), ROWS, COLUMNS, expected))
            << "the saved drawing differs";
    }
}

TEST(Files, AFileOfOnlyAHeaderIsAnEmptyDrawingOfItsSize) {
    const RunResult run = run_script(
        START + "dump sheet.dump\n",
        with_files({{"empty.pat", header_bytes(standard_colours(), 40, 30)}}, {"empty.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Dump sheet = read_dump(run.file("sheet.dump"));
    EXPECT_EQ(sheet.awid, 30);
    EXPECT_EQ(sheet.alen, 40);
    EXPECT_TRUE(occupied(sheet).empty());
}

TEST(Files, TheNameShownIsTheFilesCutAtABlankAndALongOneShowsItsEnd) {
    // The field holds 27 characters before the status buttons; a path shows
    // its file's name alone, whatever blanks its folders have.
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {{"my chart.pat", "my (80 * 120)"},
                 {"a-drawing-with-a-long-name.pat", "...long-name.pat (80 * 120)"},
                 {"my charts/rose.pat", "rose.pat (80 * 120)"},
                 {"my charts/old rose.pat", "old (80 * 120)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const RunResult run =
            run_script(START + shot("name.png"),
                       with_files({{c.file, header_bytes(standard_colours(), 80, 120)}}, {c.file}));
        ASSERT_EQ(run.status, 0) << run.err;
        expect_name(read_png(run.file("name.png")), c.shown);
    }
}

TEST(Files, ControlKeysTypedIntoTheNameOfSaveAsAreNotPartOfIt) {
    const RunResult run = run_script(
        START + keys({"f", "a"}) + "type ro\n" + keys({"Ctrl+A", "Tab", "Ctrl+Z"}) + typed("se.pat"),
        {});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(run.directory))
        if (entry.path().extension() == ".pat")
            written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"rose.pat"});
}

// Each failed load shows its alert and keeps the drawing on the screen: its
// squares, its size and its name. (A file that is not there is met on the
// command line below: the picker offers only files that are.)
TEST(Files, AFailedLoadKeepsTheDrawing) {
    const std::string kept = drawing_bytes(standard_colours(), 50, 60, {{1, 1, 2}, {4, 7, 9}});
    const std::string header = header_bytes(standard_colours(), 20, 20);
    struct Case {
        const char* what;
        std::string content;  // of bad.pat
        std::vector<std::string> alerts;
    };
    const std::string too_large = "Drawing is too large! Try merging into a smaller sheet";
    const std::string no_memory = "Not enough memory... resize for a smaller sheet";
    const Case cases[] = {
        {"MV2 tag", "MV2.0" + header.substr(5), {"bad.pat isn't a Morvane drawing!"}},
        {"4 bytes", "MV1.", {"bad.pat isn't a Morvane drawing!"}},
        {"cut header", header.substr(0, 300), {"Error reading file"}},
        {"40000 rows", header_bytes(standard_colours(), 40000, 10), {no_memory, too_large}},
        {"0 columns", header_bytes(standard_colours(), 10, 0), {no_memory, too_large}},
        {"negative", header_bytes(standard_colours(), -5, 10), {no_memory, too_large}},
        {"40000 x 40000", header_bytes(standard_colours(), 40000, 40000), {no_memory, too_large}},
        {"-1 x 5", header_bytes(standard_colours(), -1, 5), {no_memory, too_large}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::pair<std::string, std::string>> files = {{"keep.pat", kept},
                                                                        {"bad.pat", c.content}};
        std::string script = START + keys({"f"}) + load("bad.pat");
        for (std::size_t k = 0; k < c.alerts.size(); ++k)
            script += shot("alert" + std::to_string(k) + ".png") + keys({"Enter"});
        script += shot("after.png") + "dump sheet.dump\n";
        const RunResult run = run_script(script, with_files(files, {"keep.pat"}));
        ASSERT_EQ(run.status, 0) << run.err;
        for (std::size_t k = 0; k < c.alerts.size(); ++k) {
            const Image alert = read_png(run.file("alert" + std::to_string(k) + ".png"));
            if (c.alerts[k] == no_memory)
                expect_alert(alert, c.alerts[k], "Hit ESC to", "Continue");
            else
                expect_alert(alert, c.alerts[k], "Continue", "Continue");
        }
        const Dump sheet = read_dump(run.file("sheet.dump"));
        EXPECT_EQ(sheet.awid, 60);
        EXPECT_EQ(sheet.alen, 50);
        EXPECT_EQ(occupied(sheet), (Squares{{1, 1, 2}, {4, 7, 9}}));
        expect_name(read_png(run.file("after.png")), "keep.pat (50 * 60)");
    }
}

TEST(Files, NoFileChosenInThePickerEndsTheLoad) {
    const RunResult run =
        run_script(START + keys({"f", "l", "Enter", "Escape"}) + shot("none.png"), {});
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("none.png")), "didn't get file name", "Continue", "Continue");
}

TEST(Files, ADrawingNamedOnTheCommandLineThatCannotBeLoadedLeavesTheEmptySheet) {
    const RunResult run = run_script(
        START + shot("alert.png") + keys({"Enter"}) + shot("after.png") + "dump sheet.dump\n",
        with_files({}, {"nothing.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("alert.png")), "Can't find drawing!", "Continue", "Continue");
    expect_name(read_png(run.file("after.png")), "untitled.pat (200 * 100)");
    const Dump sheet = read_dump(run.file("sheet.dump"));
    EXPECT_EQ(sheet.awid, 100);
    EXPECT_TRUE(occupied(sheet).empty());

    RunOptions two = with_files({}, {"a.pat", "b.pat"});
    const RunResult refused = run_script("", two);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("one drawing"), std::string::npos) << refused.err;

    RunOptions help;
    help.arguments = {"--help"};
    const RunResult usage = run_morva("", help);
    EXPECT_EQ(usage.status, 0);
    EXPECT_NE(usage.out.find("morva [--script FILE] [DRAWING]"), std::string::npos) << usage.out;
}

// ---------------------------------------------------------------------------
// Merging, saving a part, palettes, offsets
// ---------------------------------------------------------------------------

// The base drawing keeps the standard palette, so that texts and alerts on
// the screen are in their usual colours; its symbols and names are its own.
Colours base_colours() {
    Colours colours = other_colours(3);
    colours.palette = standard_palette();
    return colours;
}
const Colours BASE_COLOURS = base_colours();
const Squares BASE_SQUARES = {{2, 1, 5}, {3, 1, 6}, {2, 3, 7}, {5, 3, 8}, {30, 30, 9}};
std::pair<std::string, std::string> base_file() {
    return {"base.pat", drawing_bytes(BASE_COLOURS, 200, 100, BASE_SQUARES)};
}

// Merged through the M button of the status line.
TEST(Files, MergePutsTheFilesFirstSquareOnThePickedOneAndTakesOnlyTheNames) {
    const Colours theirs = other_colours(20);
    const std::string other =
        drawing_bytes(theirs, 5, 5, {{0, 0, 2}, {1, 0, 3}, {0, 1, 4}, {95, 0, 10}, {0, 300, 11}});
    const RunResult run = run_script(
        START + settle(256, 10) + "click 256 10\n" + typed("other.pat") + click_square(10, 20) +
            shot("merged.png") + "dump sheet.dump\n" + keys({"f", "a"}) + typed("out.pat"),
        with_files({base_file(), {"other.pat", other}}, {"base.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    Squares expected = {{2, 1, 5},   {3, 1, 6},   {2, 3, 7},   {5, 3, 8},
                        {10, 20, 2}, {11, 20, 3}, {10, 21, 4}, {30, 30, 9}};
    EXPECT_EQ(occupied(read_dump(run.file("sheet.dump"))), expected);
    // The merged squares are painted at once, in the palette kept.
    const Image merged = read_png(run.file("merged.png"));
    EXPECT_EQ(colour_at(merged, pixel_x(11.5), pixel_y(20.5), BASE_COLOURS.palette), 3);
    expect_name(merged, "base.pat (200 * 100)");
    Colours saved = BASE_COLOURS;
    saved.names = theirs.names;
    EXPECT_EQ(read_file(run.file("out.pat")), drawing_bytes(saved, 200, 100, expected));
}

TEST(Files, SavePartWritesTheRectangleFromItsLowerLeftSquare) {
    // Corners picked as (5, 1) and then (2, 3): columns 2 to 5, rows 1 to 3.
    const RunResult run = run_script(START + keys({"f", "p"}) + click_square(5, 1) +
                                         click_square(2, 3) + typed("part.pat") + shot("after.png"),
                                     with_files({base_file()}, {"base.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(run.file("part.pat")),
              drawing_bytes(BASE_COLOURS, 3, 4, {{0, 0, 5}, {1, 0, 6}, {0, 2, 7}, {3, 2, 8}}));
    expect_name(read_png(run.file("after.png")), "base.pat (200 * 100)");
}

// Rows are written sixteen squares at a time where all sixteen are occupied:
// rows full, with gaps at a block's first and last squares and across two
// blocks, and one holding a single whole block give the same bytes as square
// by square, for the whole sheet and for a part that starts off a block's
// edge.
TEST(Files, SavedRowsAreTheirSquaresInOrderWhereverTheGapsFall) {
    const std::vector<std::vector<int>> gaps = {{}, {0}, {15, 16}, {31, 47, 99}, {}, {}};
    Squares squares;
    for (int y = 0; y < static_cast<int>(gaps.size()); ++y)
        for (int x = 0; x < 100; ++x) {
            const bool gap = std::find(gaps[y].begin(), gaps[y].end(), x) != gaps[y].end();
            const bool kept = y == 4 ? x % 2 == 0 : y == 5 ? (x >= 32 && x < 48) : !gap;
            if (kept)
                squares.push_back({x, y, (x + 3 * y) % 16});
        }
    const auto part = [&](int left, int right, int bottom, int top) {
        Squares inside;
        for (const Square& s : squares)
            if (s.x >= left && s.x <= right && s.y >= bottom && s.y <= top)
                inside.push_back({s.x - left, s.y - bottom, s.colour});
        return inside;
    };
    const RunResult run =
        run_script(START + keys({"f", "a"}) + typed("all.pat") + keys({"f", "p"}) +
                       click_square(90, 0) + click_square(3, 5) + typed("part.pat"),
                   with_files({{"rows.pat", drawing_bytes(standard_colours(), 200, 100, squares)}},
                              {"rows.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(read_file(run.file("all.pat")) ==
                drawing_bytes(standard_colours(), 200, 100, squares))
        << "the whole sheet differs";
    EXPECT_TRUE(read_file(run.file("part.pat")) ==
                drawing_bytes(standard_colours(), 6, 88, part(3, 90, 0, 5)))
        << "the part differs";
}

TEST(Files, APaletteIsTakenFromAnotherDrawingWithItsSymbolsAndNames) {
    const Colours theirs = other_colours(40);
    const RunResult run =
        run_script(START + keys({"f", "t"}) + typed("pal.pat") + shot("palette.png") +
                       "dump sheet.dump\n" + keys({"a"}) + typed("out.pat"),
                   with_files({base_file(), {"pal.pat", drawing_bytes(theirs, 7, 7, {{0, 0, 1}})}},
                              {"base.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occupied(read_dump(run.file("sheet.dump"))), BASE_SQUARES);
    EXPECT_EQ(
        colour_at(read_png(run.file("palette.png")), pixel_x(30.5), pixel_y(30.5), theirs.palette),
        9);
    EXPECT_EQ(read_file(run.file("out.pat")), drawing_bytes(theirs, 200, 100, BASE_SQUARES));
}

TEST(Files, APaletteFromACutFileIsRefused) {
    const RunResult run = run_script(
        START + keys({"f", "t"}) + typed("cut.pat") + shot("alert.png") + keys({"Enter"}) +
            keys({"a"}) + typed("out.pat"),
        with_files({base_file(), {"cut.pat", header_bytes(other_colours(9), 5, 5).substr(0, 200)}},
                   {"base.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("alert.png")), "Error reading file", "Too bad", "So sad");
    EXPECT_EQ(read_file(run.file("out.pat")), drawing_bytes(BASE_COLOURS, 200, 100, BASE_SQUARES));
}

TEST(Files, OffsetsMoveTheNextLoadOnlyAndTheSumIsTruncated) {
    // 2.7 across moves every square by 2; -1.5 down takes row 5 to row 3
    // (the sum 3.5 truncated) and row 1 to row 0 (-0.5 truncated).
    const std::string small = drawing_bytes(standard_colours(), 200, 100, {{0, 1, 4}, {3, 5, 6}});
    const RunResult run =
        run_script(START + keys({"f", "o"}) + typed("2.7") + typed("-1.5") + load("small.pat") +
                       "dump shifted.dump\n" + load("small.pat") + "dump plain.dump\n",
                   with_files({{"small.pat", small}}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occupied(read_dump(run.file("shifted.dump"))), (Squares{{2, 0, 4}, {5, 3, 6}}));
    EXPECT_EQ(occupied(read_dump(run.file("plain.dump"))), (Squares{{0, 1, 4}, {3, 5, 6}}));
}

// ---------------------------------------------------------------------------
// New, rename, resize
// ---------------------------------------------------------------------------

TEST(Files, NewEmptiesTheSheetAndRenameKeepsIt) {
    const RunResult run = run_script(
        START + keys({"f", "n"}) + typed("base.pat") + shot("exists.png") + keys({"Escape"}) +
            "dump kept.dump\n" + keys({"g", "u", "f"}) + typed("renamed.pat") +
            shot("renamed.png") + "dump renamed.dump\n" + keys({"g", "f", "n"}) +
            typed("fresh.pat") + shot("fresh.png") + "dump fresh.dump\n",
        with_files({base_file()}, {"base.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("exists.png")), "File already exists!", "ok", "cancel");
    EXPECT_EQ(occupied(read_dump(run.file("kept.dump"))), BASE_SQUARES);
    EXPECT_EQ(occupied(read_dump(run.file("renamed.dump"))), BASE_SQUARES);
    expect_name(read_png(run.file("renamed.png")), "renamed.pat (200 * 100)");
    const Dump fresh = read_dump(run.file("fresh.dump"));
    EXPECT_TRUE(occupied(fresh).empty());
    EXPECT_EQ(fresh.awid, 100);
    expect_name(read_png(run.file("fresh.png")), "fresh.pat (200 * 100)");
    EXPECT_FALSE(fs::exists(run.file("fresh.pat")));  // nothing is written
    EXPECT_FALSE(fs::exists(run.file("renamed.pat")));
}

// In the SWITCH menu: "color Filt", colour 8's swatch, "OK!".
const std::string FILTER_OFF_8 = keys({"f"}) + settle(330, 260) + "click 330 260\n" +
                                 settle(360, 230) + "click 360 230\n" + REST;

// "Resize drw" from the SETUP menu's item, answered with rows, columns and
// the merge question.
std::string resize(const std::string& rows, const std::string& columns, const char* answer) {
    return settle(50, 64) + "click 50 64\n" + REST + typed(rows) + typed(columns) + keys({answer});
}

TEST(Files, ResizeKeepsTheSquaresThatFitOrStartsFresh) {
    // Colour 8 filtered out: the resize keeps its squares all the same.
    struct Case {
        const char* what;
        std::string rows, columns;
        const char* answer;
        int awid, alen;
        Squares kept;
    };
    const Case cases[] = {
        {"larger, Ok!", "250", "300.9", "Enter", 300, 250, BASE_SQUARES},
        {"smaller, Ok!", "3", "5", "Enter", 5, 3, {{2, 1, 5}, {3, 1, 6}}},
        {"Start fresh", "20", "40", "Escape", 40, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = run_script(START + keys({"s"}) + FILTER_OFF_8 + keys({"g", "u"}) +
                                             resize(c.rows, c.columns, c.answer) +
                                             shot("resized.png") + "dump sheet.dump\n",
                                         with_files({base_file()}, {"base.pat"}));
        ASSERT_EQ(run.status, 0) << run.err;
        const Dump sheet = read_dump(run.file("sheet.dump"));
        EXPECT_EQ(sheet.awid, c.awid);
        EXPECT_EQ(sheet.alen, c.alen);
        EXPECT_EQ(occupied(sheet), c.kept);
        expect_name(read_png(run.file("resized.png")),
                    "base.pat (" + c.rows + " * " + std::to_string(c.awid) + ")");
        EXPECT_FALSE(fs::exists(run.file("mv$$$.tmp")));
    }
}

TEST(Files, ResizeToNoRowsIsRefusedAndAskedAgainFromTheMenu) {
    // From the menu the failed resize asks again, and the second one, with
    // "Ok!", still has every square; from the key it runs once.
    const std::string ask_rows = "Number of rows:";
    const RunResult run = run_script(
        START + keys({"u"}) + resize("0", "50", "Enter") + shot("memory.png") + keys({"Enter"}) +
            shot("again.png") + typed("8") + typed("9") + keys({"Enter"}) + "dump sheet.dump\n" +
            keys({"r"}) + typed("40000") + typed("9") + keys({"Enter", "Enter"}) +
            shot("once.png") + "dump still.dump\n",
        with_files({base_file()}, {"base.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("memory.png")),
                 "Not enough memory... resize for a smaller sheet", "Hit ESC to", "Continue");
    const Image again = read_png(run.file("again.png"));
    const int prompt_left = 320 - 8 * (static_cast<int>(ask_rows.size()) + 5) / 2;
    EXPECT_EQ(text_mismatches(again, prompt_left + 8 * 5 / 2, 208, ask_rows, 1), 0);
    const Dump sheet = read_dump(run.file("sheet.dump"));
    EXPECT_EQ(sheet.awid, 9);
    EXPECT_EQ(sheet.alen, 8);
    EXPECT_EQ(occupied(sheet), (Squares{{2, 1, 5}, {3, 1, 6}, {2, 3, 7}, {5, 3, 8}}));
    // A refused size from the key: the sheet in use stays, nothing is asked again.
    const Dump still = read_dump(run.file("still.dump"));
    EXPECT_EQ(still.awid, 9);
    EXPECT_EQ(occupied(still), occupied(sheet));
    expect_name(read_png(run.file("once.png")), "base.pat (8 * 9)");
}

// ---------------------------------------------------------------------------
// Failed saves
// ---------------------------------------------------------------------------

TEST(Files, ALongNameIsTypedWholeAndSavedUnderIt) {
    // 60 characters, a path into a folder: the prompt's field shows the end
    // of the name while it is typed, and the save writes the file of that name.
    const std::string path = "many/subdir/a_rose_chart_for_the_long_winter_evenings_v2.pat";
    ASSERT_EQ(path.size(), 60u);
    const RunResult run =
        run_script(START + keys({"f", "a"}) + "type " + path + "\n" + shot("typing.png") +
                       keys({"Enter"}) + REST + "title title.txt\n",
                   with_files({base_file(), {"many/subdir/kept", ""}}, {"base.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // The field of "Enter drawing name:" holds 30 characters from x 224: the
    // last 29 of the name, then the cursor.
    EXPECT_EQ(text_mismatches(read_png(run.file("typing.png")), 224, 230, path.substr(60 - 29), 7),
              0);
    EXPECT_EQ(read_file(run.file(path)), read_file(run.file("base.pat")));
    EXPECT_EQ(read_file(run.file("title.txt")), "morva - " + path + "\n");
}

// A "save As" that cannot create its file says why and in which folder, and
// changes nothing: the drawing keeps its name (the title says so) and the
// next "Save draw" writes the drawing's own file. "save Part" says so in
// the message line.
TEST(Files, ASaveThatCannotBeCreatedSaysWhyAndKeepsTheName) {
    const RunResult run = run_script(
        START + click_square(5, 5) + REST + keys({"f", "a"}) + typed("nodir/x.pat") +
            shot("save.png") + keys({"Enter"}) + "title title.txt\n" + keys({"s"}) +
            shot("exists.png") + keys({"Enter"}) + "title saved.txt\n" + keys({"p"}) +
            click_square(2, 1) + click_square(3, 3) + typed("nodir/y.pat") + shot("part.png") +
            keys({"x"}) + shot("after.png"),
        with_files({base_file()}, {"base.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("save.png")),
                 "Can't open drawing! (nodir: No such file or directory)", "Continue", "Continue");
    EXPECT_EQ(read_file(run.file("title.txt")), "morva - base.pat*\n");
    expect_alert(read_png(run.file("exists.png")), "File already exists!", "Ok", "Cancel");
    EXPECT_EQ(read_file(run.file("saved.txt")), "morva - base.pat\n");
    EXPECT_NE(read_file(run.file("base.pat")), base_file().second)
        << "Save draw after the failed save As writes base.pat";
    EXPECT_TRUE(
        message_shown(read_png(run.file("part.png")), "Can't open drawing! (hit any key...)"));
    EXPECT_FALSE(
        message_shown(read_png(run.file("after.png")), "Can't open drawing! (hit any key...)"));
    EXPECT_FALSE(fs::exists(run.file("nodir")));
}

// A file the user may not write is refused as a write-protected disk is,
// after "File already exists!": the file and the drawing's name stay as
// they were. Root, whom the system lets write anything, is held to the
// file's permission bits. A folder the user may not write says why.
TEST(Files, AFileTheUserMayNotWriteIsWriteProtected) {
    constexpr unsigned USER = 12345;
    struct Case {
        const char* what;
        const char* name;       // saved under
        mode_t mode;            // of the file there, or of the folder "ro"
        bool others_file;       // the file (or folder) is another user's
        bool as_user;           // the editor runs as USER rather than as the tester
        const char* told;
    };
    const Case cases[] = {
        {"read-only", "locked.pat", 0444, false, false, "Write protected!"},
        {"another user's, as root", "locked.pat", 0644, true, false, "Write protected!"},
        {"read-only, as a user", "locked.pat", 0444, false, true, "Write protected!"},
        {"root's, as a user", "locked.pat", 0644, true, true, "Write protected!"},
        {"in a folder the user may not write", "ro/new.pat", 0755, true, true,
         "Can't open drawing! (ro: Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions options = with_files({base_file()}, {"base.pat"});
        if ((c.as_user || c.others_file) && !run_as_user(options, USER))
            continue;  // only root can be another user here
        options.directory = make_temporary_directory("morva-protected-");
        const fs::path directory = options.directory;
        const bool in_folder = std::string(c.name).rfind("ro/", 0) == 0;
        const fs::path target = directory / c.name;
        std::string before;
        if (in_folder) {
            fs::create_directories(directory / "ro");
            ASSERT_EQ(::chmod((directory / "ro").c_str(), c.mode), 0);
        } else {
            before = drawing_bytes(standard_colours(), 3, 4, {{1, 1, 9}});
            std::ofstream(target, std::ios::binary) << before;
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        }
        // The run's folder is the user's; the file of "another" is not.
        const unsigned runner = c.as_user ? USER : ::geteuid();
        const unsigned other = c.as_user ? 0 : USER;
        ASSERT_EQ(::chmod(directory.c_str(), 0777), 0);
        if (!c.as_user)
            options.launcher.clear();
        ASSERT_EQ(::chown(directory.c_str(), runner, runner), 0);
        ASSERT_EQ(::chown(in_folder ? (directory / "ro").c_str() : target.c_str(),
                          c.others_file ? other : runner, c.others_file ? other : runner),
                  0);
        const std::string answer_exists = in_folder ? "" : keys({"Enter"});
        const RunResult run =
            run_script(START + click_square(5, 5) + REST + keys({"f", "a"}) +
                           "type " + c.name + "\nkey Enter\n" + answer_exists + shot("told.png") +
                           keys({"Enter"}) + "title title.txt\n",
                       options);
        ASSERT_EQ(run.status, 0) << run.err;
        expect_alert(read_png(run.file("told.png")), c.told, "Continue", "Continue");
        EXPECT_EQ(read_file(run.file("title.txt")), "morva - base.pat*\n");
        if (in_folder)
            EXPECT_FALSE(fs::exists(target));
        else
            EXPECT_EQ(read_file(target), before);
        std::error_code error;
        fs::remove_all(directory, error);
    }
}

TEST(Files, SavingWithTheColourFilterOnWarnsAndLeavesFilteredColoursOut) {
    // The save that left colour 8 out keeps the drawing unsaved (the "*" of
    // the title), also once the square painted before it is undone, so Quit
    // is no surprise; with colour 8 let through again a save is whole.
    const RunResult run = run_script(
        START + click_square(40, 40) + REST + keys({"s"}) + FILTER_OFF_8 + keys({"g", "f", "a"}) +
            shot("warning.png") + keys({"Enter"}) + typed("out.pat") + "title part.txt\n" +
            keys({"Ctrl+Z"}) + "title undone.txt\n" + keys({"g", "q"}) + shot("quit.png") +
            keys({"o", "s"}) + FILTER_OFF_8 + keys({"g", "f", "a"}) + typed("whole.pat") +
            "title whole.txt\n",
        with_files({base_file()}, {"base.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("warning.png")), "Color filters are on", "Ok", "Cancel");
    EXPECT_EQ(read_file(run.file("part.txt")), "morva - out.pat*\n");
    EXPECT_EQ(read_file(run.file("undone.txt")), "morva - out.pat*\n");
    expect_alert(read_png(run.file("quit.png")), "Be sure to save your work before quitting...",
                 "Quit!", "OOPS...");
    EXPECT_EQ(read_file(run.file("whole.txt")), "morva - whole.pat\n");
    EXPECT_EQ(read_file(run.file("out.pat")),
              drawing_bytes(BASE_COLOURS, 200, 100,
                            {{2, 1, 5}, {3, 1, 6}, {2, 3, 7}, {30, 30, 9}, {40, 40, 1}}));
    EXPECT_EQ(read_file(run.file("whole.pat")), read_file(run.file("base.pat")));
}

// A save into a full file system (a small tmpfs of a user and mount
// namespace of its own): the alert, the old file byte for byte, no leftover.
// In 64 KiB the records no longer fit; in one page, which the old file
// fills, not even the header does.
TEST(Files, ASaveIntoAFullFileSystemLeavesTheOldFile) {
    if (std::system("unshare -r -m true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no user and mount namespaces here";
    const std::string old = drawing_bytes(standard_colours(), 10, 10, {{1, 1, 1}});
    // The large drawing fails in the middle of its records.
    const struct {
        const char* size;
        int rows, columns;
    } cases[] = {{"64k", 200, 100}, {"4k", 200, 100}, {"256k", 400, 600}};
    for (const auto& [size, rows, columns] : cases) {
        SCOPED_TRACE(size);
        Squares every;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) every.push_back({x, y, (x + y) % 16});
        RunOptions options =
            with_files({{"big.pat", drawing_bytes(standard_colours(), rows, columns, every)},
                        {"old.pat", old}},
                       {"big.pat"});
        options.launcher = {"/usr/bin/unshare",
                            "-r",
                            "-m",
                            "/bin/sh",
                            "-c",
                            std::string("mkdir full && mount -t tmpfs -o size=") + size +
                                " tmpfs full && cp old.pat full/chart.pat || exit 99; "
                                "\"$0\" \"$@\"; status=$?; ls -A full > listing.txt; "
                                "cp full/chart.pat after.pat; exit $status"};
        const RunResult run =
            run_script(START + keys({"f", "a"}) + typed("full/chart.pat") + keys({"Enter"}) +
                           shot("failed.png") + keys({"Enter"}) + shot("after.png"),
                       options);
        if (run.status == 99)
            GTEST_SKIP() << "no tmpfs could be mounted: " << run.err;
        ASSERT_EQ(run.status, 0) << run.err;
        expect_alert(read_png(run.file("failed.png")), "Error writing file", "Continue",
                     "Continue");
        EXPECT_EQ(read_file(run.file("after.pat")), old);
        EXPECT_EQ(read_file(run.file("listing.txt")), "chart.pat\n");
    }
}

// ---------------------------------------------------------------------------
// Charts of other chart programs (OXS)
// ---------------------------------------------------------------------------

// Four squares across, three down, y counted from the top row; black and
// white, which take the numbers of the standard black and bright white.
const std::string TWO_COLOUR_CHART =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>\n"
    "<properties oxsversion=\"1.0\" software=\"another chart program\" chartheight=\"3\" "
    "chartwidth=\"4\" charttitle=\"Two\" palettecount=\"2\"/>\n"
    "<palette>\n<palette_item index=\"0\" number=\"cloth\" name=\"cloth\" color=\"FFFFFF\"/>\n"
    "<palette_item index=\"1\" number=\"DMC    310\" name=\"Black\" color=\"000000\"/>\n"
    "<palette_item index=\"2\" number=\"DMC B5200\" name=\"Snow White\" color=\"FFFFFF\"/>\n"
    "</palette>\n<fullstitches>\n"
    "<stitch x=\"0\" y=\"0\" palindex=\"1\"/>\n<stitch x=\"3\" y=\"0\" palindex=\"2\"/>\n"
    "<stitch x=\"1\" y=\"1\" palindex=\"2\"/>\n<stitch x=\"2\" y=\"2\" palindex=\"1\"/>\n"
    "</fullstitches>\n<backstitches>\n"
    "<backstitch x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" palindex=\"1\"/>\n"
    "</backstitches>\n</chart>\n";
const Squares TWO_COLOUR_SQUARES = {{2, 0, 0}, {1, 1, 15}, {0, 2, 0}, {3, 2, 15}};

// Opened from the command line by its content, whatever its name: the
// chart's squares with the file's top row on top, its colours and names; the
// back stitch is carried beside the sheet, so nothing is said of it. Saved
// under a name ending in ".oxs" it is a chart again with its title and back
// stitch, and loaded from there the same sheet; saved as a drawing, after
// the question, the drawing's own colours and squares.
TEST(Files, AChartOfAnotherChartProgramOpensAndSavesAsOne) {
    const RunResult run = run_script(
        START + "dump opened.dump\n" + shot("opened.png") + keys({"f", "a"}) + typed("copy.oxs") +
            keys({"f"}) + load("copy.oxs") + "dump again.dump\n" + keys({"f", "a"}) +
            typed("copy.pat") + keys({"s"}),
        with_files({{"chart.xml", TWO_COLOUR_CHART}}, {"chart.xml"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "morva: copy.pat: A drawing won't keep: 1 back stitch, title\n");
    const Dump opened = read_dump(run.file("opened.dump"));
    EXPECT_EQ(opened.awid, 4);
    EXPECT_EQ(opened.alen, 3);
    EXPECT_EQ(occupied(opened), TWO_COLOUR_SQUARES);
    expect_name(read_png(run.file("opened.png")), "chart.xml (3 * 4)");

    const std::string chart = read_file(run.file("copy.oxs"));
    EXPECT_EQ(chart.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>\n", 0), 0u);
    EXPECT_NE(chart.find("charttitle=\"Two\""), std::string::npos);
    EXPECT_NE(chart.find("<backstitch x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\" palindex=\"1\""),
              std::string::npos);
    EXPECT_NE(chart.find("<palette_item index=\"1\" number=\"DMC 310\" name=\"Black\" "
                         "color=\"000000\""),
              std::string::npos);
    // Colours 0 and 15 are palette items 1 and 2, in that order.
    EXPECT_NE(chart.find("<stitch x=\"0\" y=\"0\" palindex=\"1\"/>\n"
                         "<stitch x=\"3\" y=\"0\" palindex=\"2\"/>\n"),
              std::string::npos);
    EXPECT_EQ(read_file(run.file("again.dump")), read_file(run.file("opened.dump")));
    Colours colours = standard_colours();
    colours.palette[0] = 0;
    colours.palette[15] = 0x3F3F3F;
    colours.names[0] = "DMC 310 Black";
    colours.names[15] = "DMC B5200 Snow White";
    EXPECT_EQ(read_file(run.file("copy.pat")), drawing_bytes(colours, 3, 4, TWO_COLOUR_SQUARES));
}

// Merged through the M button: the chart's first square on the picked one.
// A file that is XML but no chart is refused with its reason. A chart's
// colours are taken as a palette.
TEST(Files, AChartMergesAndAnSvgPictureIsRefused) {
    const std::string svg = "<?xml version=\"1.0\"?>\n<svg width=\"4\" height=\"4\"/>\n";
    const RunResult run = run_script(
        START + settle(256, 10) + "click 256 10\n" + typed("chart.oxs") + click_square(10, 20) +
            keys({"Enter"}) + "dump merged.dump\n" + keys({"f"}) + load("picture.oxs") +
            shot("refused.png") + keys({"Enter"}) + "dump after.dump\n" + keys({"f", "t"}) +
            typed("chart.oxs") + keys({"Enter"}) + keys({"f", "a"}) + typed("out.pat"),
        with_files({base_file(), {"chart.oxs", TWO_COLOUR_CHART}, {"picture.oxs", svg}},
                   {"base.pat"}));
    ASSERT_EQ(run.status, 0) << run.err;
    Squares expected = BASE_SQUARES;
    for (const Square& s : TWO_COLOUR_SQUARES) expected.push_back({s.x + 10, s.y + 20, s.colour});
    std::sort(expected.begin(), expected.end(),
              [](const Square& a, const Square& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_EQ(occupied(read_dump(run.file("merged.dump"))), expected);
    expect_alert(read_png(run.file("refused.png")),
                 "Can't read chart: not an OXS chart: its root element is <svg>", "Continue",
                 "Continue");
    EXPECT_NE(run.err.find("morva: picture.oxs: not an OXS chart: its root element is <svg>\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(read_file(run.file("after.dump")), read_file(run.file("merged.dump")));
    // The chart's palette, symbols and names taken with "paleTte".
    Colours colours = standard_colours();
    colours.names[0] = "DMC 310 Black";
    colours.names[15] = "DMC B5200 Snow White";
    EXPECT_EQ(read_file(run.file("out.pat")), drawing_bytes(colours, 200, 100, expected));
}

}  // namespace

namespace {

// A drawing dropped on the window comes as its whole path: loaded as "Load
// draw" loads it, after its question only when the work on show is not
// saved (Cancel keeps the work); a dropped chart of another chart program
// opens as the chart it is. The name shown is the file's alone.
TEST(Files, ADroppedDrawingOrChartIsLoadedAsLoadDrawLoadsIt) {
    const std::string rose =
        drawing_bytes(standard_colours(), 30, 40, {{5, 6, 4}, {7, 8, 2}});
    const Squares rose_squares = {{5, 6, 4}, {7, 8, 2}};
    const auto files = [&] {
        return with_files({{"my charts/rose.pat", rose}, {"my charts/two.oxs", TWO_COLOUR_CHART}});
    };
    const struct {
        const char* what;
        std::string before;  // the work on show before the drop
        std::string answer;  // keys after the drop
        bool asked, loaded;
    } cases[] = {
        {"nothing unsaved", "", "", false, true},
        {"unsaved, Ok", click_square(40, 40), keys({"Enter"}), true, true},
        {"unsaved, Cancel", click_square(40, 40), keys({"Escape"}), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = run_script(START + c.before + "drop my charts/rose.pat\n" +
                                             shot("dropped.png") + c.answer + shot("after.png") +
                                             "dump sheet.dump\n",
                                         files());
        ASSERT_EQ(run.status, 0) << run.err;
        const Image dropped = read_png(run.file("dropped.png"));
        const std::string question = "This will erase any current work...";
        if (c.asked)
            expect_alert(dropped, question, "Ok", "Cancel");
        else
            EXPECT_EQ(count_colour(dropped, 124, 200, 516, 225, 15), 0) << "no question";
        const Dump sheet = read_dump(run.file("sheet.dump"));
        if (c.loaded) {
            EXPECT_EQ(occupied(sheet), rose_squares);
            expect_name(read_png(run.file("after.png")), "rose.pat (30 * 40)");
        } else {
            EXPECT_EQ(sheet.awid, 100);
            EXPECT_EQ(occupied(sheet), (Squares{{40, 40, 1}}));
        }
    }

    const RunResult chart =
        run_script(START + "drop my charts/two.oxs\n" + keys({"Enter"}) + "dump sheet.dump\n",
                   files());
    ASSERT_EQ(chart.status, 0) << chart.err;
    EXPECT_EQ(occupied(read_dump(chart.file("sheet.dump"))), TWO_COLOUR_SQUARES);
}

// ---------------------------------------------------------------------------
// What the sheet cannot show of a chart, carried beside it
// ---------------------------------------------------------------------------

namespace model = morva::model;

// The chart of stitched_chart() with a cross of `thread` on its square (x, y).
model::Chart with_cross(model::Chart chart, int x, int y, int thread) {
    chart.crosses.push_back({x, y, thread});
    model::sort_crosses(chart.crosses, chart.rows);
    return chart;
}

// Opened, two squares painted in colour 1 (thread 1): an empty one, and one
// of thread 16, which the sheet shows merged into thread 0. Save draw
// replaces the file (after "File already exists!") with the same chart,
// stitch by stitch: every thread, the merged ones on their squares, every
// part and back stitch, the knot, the cloth, the title and the unknown
// element, and the two squares in thread 1.
TEST(CarriedChart, SaveDrawKeepsEveryStitchOfTheChartItOpened) {
    const std::string original = stitched_chart();
    const RunResult run = run_script(
        START + shot("read.png") + keys({"Enter"}) + click_square(50, 50) + click_square(16, 0) +
            REST + keys({"f", "s"}) + shot("exists.png") + keys({"Enter"}) + "dump saved.dump\n",
        with_files({{"pigs.oxs", original}}, {"pigs.oxs"}));
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("read.png")), "Chart read: 4 colours merged", "Continue",
                 "Continue");
    expect_alert(read_png(run.file("exists.png")), "File already exists!", "Ok", "Cancel");
    const Dump sheet = read_dump(run.file("saved.dump"));
    ASSERT_TRUE(sheet.valid);
    EXPECT_EQ(sheet.cell(16, 0) & 0x0F, 1);
    EXPECT_EQ(sheet.cell(17, 0) & 0x0F, 1);  // thread 17, shown merged into thread 1
    const model::Chart saved = read_chart_text(read_file(run.file("pigs.oxs")));
    model::Chart expected = read_chart_text(original);
    for (model::Cross& cross : expected.crosses) {
        if (cross.x == 16 && cross.y == 199)
            cross.thread = 1;
    }
    expected = with_cross(expected, 50, 149, 1);
    EXPECT_EQ(saved.threads, expected.threads);
    EXPECT_EQ(saved.crosses, expected.crosses);
    EXPECT_EQ(saved.back_stitches, expected.back_stitches);
    EXPECT_EQ(saved.part_stitches, expected.part_stitches);
    EXPECT_EQ(saved.objects, expected.objects);
    EXPECT_EQ(saved, expected);
}

// Saved as a drawing, the chart's extras would be lost: the question names
// them (all of them on the error stream, with the threads merged), and
// Cancel is the default: Enter and Escape write nothing, Save writes the
// drawing.
TEST(CarriedChart, ASaveAsADrawingNamesWhatItLosesAndCancelIsTheDefault) {
    const RunResult run = run_script(
        START + keys({"Enter", "f", "a"}) + typed("first.pat") + shot("ask.png") +
            keys({"Enter", "a"}) + typed("second.pat") + keys({"Escape", "a"}) +
            typed("out.pat") + keys({"s"}) + "dump sheet.dump\n",
        with_files({{"pigs.oxs", stitched_chart()}}, {"pigs.oxs"}));
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("ask.png")),
                 "A drawing won't keep: 4 threads merged, 3 back stitches, ...", "Cancel",
                 "Save");
    const std::string lost = "A drawing won't keep: 4 threads merged, 3 back stitches, "
                             "2 part stitches, 1 knot, title, author, cloth, strands, "
                             "other programs' data\n";
    EXPECT_NE(run.err.find("morva: first.pat: " + lost), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("morva: out.pat:   DMC 116 Thread 16 into DMC 100 Thread 0\n"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(run.file("first.pat")));
    EXPECT_FALSE(fs::exists(run.file("second.pat")));
    ASSERT_TRUE(fs::exists(run.file("out.pat")));
    EXPECT_EQ(read_file(run.file("out.pat")).size(),
              static_cast<std::size_t>(drawing::kHeaderSize + 36 * drawing::kRecordSize));
}

// Resized to 150 rows and 20 columns, keeping its squares: the rows stay
// where they are counted from the bottom, so everything of the chart moves
// up 50 rows with them, and what a narrower sheet leaves off (the part
// stitches, one back stitch) is named and asked for before the save.
TEST(CarriedChart, AResizedSheetTakesTheChartAlongAndAsksForWhatFallsOff) {
    const std::string original = stitched_chart();
    const RunResult run = run_script(
        START + keys({"Enter", "u", "r"}) + typed("150") + typed("20") +
            keys({"Enter", "g", "f", "a"}) + typed("small.oxs") + shot("off.png") + keys({"s"}),
        with_files({{"pigs.oxs", original}}, {"pigs.oxs"}));
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("off.png")), "Not kept: 3 stitches and objects off the sheet",
                 "Cancel", "Save");
    model::Chart expected = read_chart_text(original);
    expected.columns = 20;
    expected.rows = 150;
    for (model::Cross& cross : expected.crosses) cross.y -= 50;
    expected.part_stitches.clear();
    expected.back_stitches.pop_back();
    for (model::BackStitch& stitch : expected.back_stitches) {
        stitch.y1 -= 100;
        stitch.y2 -= 100;
    }
    for (model::Object& object : expected.objects) object.y -= 50;
    EXPECT_EQ(read_chart_text(read_file(run.file("small.oxs"))), expected);
}

// New drops the chart with the sheet, and undoing New brings both back:
// the chart saved then is the one opened.
TEST(CarriedChart, UndoingNewBringsTheChartBack) {
    const std::string original = stitched_chart();
    const RunResult run = run_script(
        START + keys({"Enter", "f", "n"}) + typed("new.oxs") + keys({"a"}) + typed("empty.oxs") +
            "key Ctrl+Z\n" + REST + keys({"a"}) + typed("back.oxs"),
        with_files({{"pigs.oxs", original}}, {"pigs.oxs"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const model::Chart empty = read_chart_text(read_file(run.file("empty.oxs")));
    EXPECT_TRUE(empty.crosses.empty());
    EXPECT_TRUE(empty.back_stitches.empty());
    EXPECT_EQ(empty.title, "empty");
    EXPECT_EQ(read_chart_text(read_file(run.file("back.oxs"))), read_chart_text(original));
}

}  // namespace
