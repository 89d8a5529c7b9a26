// Undo and redo in the running editor: every kind of step undone with
// Ctrl+Z and done again with Ctrl+Y, the sheet dumped before, after, undone
// and redone and compared byte for byte; the screen after an undo; the
// messages when there is nothing to undo or redo.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "morva_test.h"
#include "user_script.h"

namespace {

using morva_test::colour_at;
using morva_test::Dump;
using morva_test::Image;
using morva_test::pixel_x;
using morva_test::pixel_y;
using morva_test::read_dump;
using morva_test::read_png;
using morva_test::run_morva;
using morva_test::Script;

struct StepCase {
    const char* name;
    std::function<void(Script&)> before;  // what is on the sheet first
    std::function<void(Script&)> step;    // the one step undone and redone
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name;
}

// A press at a square, drags through the others, the release.
void drag(Script& script, const char* button, std::vector<std::pair<int, int>> squares) {
    script.move(squares[0].first, squares[0].second).settle(3).line(std::string("press ") + button);
    for (std::size_t i = 1; i < squares.size(); ++i)
        script.move(squares[i].first, squares[i].second);
    script.line("release");
}

// A pick of a drawing tool: the pointer comes to rest on the square, the
// click, and the pointer stays there while the next pick starts.
Script& pick(Script& script, int column, int row) {
    script.move(column, row).move(column, row).move(column, row).click(column, row);
    return script.move(column, row).move(column, row);
}

// From the DRAW menu: a rectangle from (10, 10) to (20, 15), the tool ended.
void rectangle(Script& script) {
    pick(pick(script.key("r"), 10, 10), 20, 15).abort();
}

// From the main menu: a bar of five listed squares in row 5, the EDIT menu on show.
void listed_bar(Script& script) {
    script.paint_row(10, 14, 5).paint(12, 8).list_area(10, 5, 14, 5).toggle("o");
}

std::vector<StepCase> step_cases() {
    return {
        {"paint stroke", [](Script& s) { s.paint(10, 5); },
         [](Script& s) {
             drag(s, "left", {{20, 5}, {28, 5}, {30, 12}});
         }},
        {"erase stroke", [](Script& s) { s.paint_row(10, 20, 5); },
         [](Script& s) {
             drag(s, "right", {{12, 5}, {18, 5}});
         }},
        // The tool repeats: only the second line is undone.
        {"one line of a tool", [](Script& s) { pick(pick(s.key("d").key("l"), 10, 10), 20, 15); },
         [](Script& s) { pick(pick(s, 10, 20), 30, 25).abort(); }},
        {"rectangle", [](Script& s) { s.paint(40, 40).key("d"); }, rectangle},
        {"fill", [](Script& s) { rectangle(s.key("d")); },
         [](Script& s) { pick(s.key("f"), 12, 12).settle(60).abort(); }},
        {"fill stopped by Escape", [](Script& s) { s.paint(5, 5).key("d"); },
         [](Script& s) { pick(s.key("f"), 50, 100).key("Escape").settle(60).abort(); }},
        {"text", [](Script& s) { s.paint(5, 5).key("d"); },
         [](Script& s) { pick(s.key("t"), 10, 20).settle(3).type("AB").key("Enter"); }},
        {"list add", [](Script& s) { s.paint_row(10, 14, 5); },
         [](Script& s) { s.list_area(11, 5, 13, 5); }},
        {"list remove", listed_bar,
         [](Script& s) { s.key("e").key("r").click(11, 4).move(12, 6).click(12, 6).confirm(); }},
        {"list clear", listed_bar, [](Script& s) { s.key("e").key("l"); }},
        {"move", listed_bar,
         [](Script& s) { s.key("e").key("m").click(10, 5).move(12, 7).click(12, 7).confirm(); }},
        {"copy", listed_bar,
         [](Script& s) { s.key("e").key("c").click(10, 5).move(13, 5).click(13, 5).confirm(); }},
        {"delete", listed_bar, [](Script& s) { s.key("e").key("d").confirm(); }},
        {"rotate", listed_bar,
         [](Script& s) {
             s.key("e").key("t").click(10, 5).click(14, 5).move(10, 9).click(10, 9).confirm();
         }},
        {"mirror", listed_bar,
         [](Script& s) { s.key("e").key("i").click(16, 3).move(16, 8).click(16, 8).confirm(); }},
        {"scale", listed_bar,
         [](Script& s) {
             s.key("e").key("s").click(10, 5).click(11, 5).move(12, 5).click(12, 5).confirm();
         }},
        {"colour change", listed_bar,
         [](Script& s) { s.drawing_colour(4).key("e").key("o").confirm(); }},
    };
}

std::string case_name(const ::testing::TestParamInfo<StepCase>& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------------------
// The FILE commands and the resize
// ---------------------------------------------------------------------------

std::string le32(std::int32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF);
    return bytes;
}

// A drawing of 30 rows by 40 columns with three squares, in a black palette.
std::string small_drawing() {
    std::string bytes = "MV1.4" + std::string(64 + 32 + 480, '\0') + le32(30) + le32(40);
    for (const auto& [x, y, colour] : {std::tuple{0, 0, 2}, {3, 1, 5}, {39, 29, 7}})
        bytes += std::string{static_cast<char>(x), 0, static_cast<char>(y), 0,
                             static_cast<char>(colour)};
    return bytes;
}

// A name typed into the file picker or a prompt; the prompt is up first.
void typed(Script& script, const std::string& text) {
    script.settle(3).type(text).key("Enter");
}

void painted(Script& script) {
    script.paint_row(10, 12, 5).paint(30, 90);
}

std::vector<StepCase> file_cases() {
    return {
        {"load of another size", painted,
         [](Script& s) { typed(s.key("f").key("l").settle(3).key("Enter"), "small.pat"); }},
        // The drawing saved, then changed: loading it back is a step too.
        {"load of the same size",
         [](Script& s) {
             painted(s);
             typed(s.key("f").key("a"), "same.pat");
             s.key("g").paint(50, 50);
         },
         [](Script& s) { typed(s.key("f").key("l").settle(3).key("Enter"), "same.pat"); }},
        {"merge", painted,
         [](Script& s) {
             typed(s.key("f").key("m"), "small.pat");
             s.click(11, 4);
         }},
        {"new", painted, [](Script& s) { typed(s.key("f").key("n"), "fresh.pat"); }},
        {"R/c load of a listing", painted,
         [](Script& s) { typed(s.key("f").key("r"), "listing.txt"); }},
        {"r/C merge of a listing", painted,
         [](Script& s) {
             typed(s.key("f").key("c"), "merged.txt");
             pick(s, 10, 20);
         }},
        {"resize keeping the squares", painted,
         [](Script& s) {
             typed(s.key("u").key("r"), "20");
             typed(s, "11");
             s.settle(3).key("Enter");
         }},
        {"resize starting fresh", painted,
         [](Script& s) {
             typed(s.key("u").key("r"), "300");
             typed(s, "150");
             s.settle(3).key("Escape");
         }},
    };
}

// Every kind of step, the FILE commands too: the dumps are compared whole,
// the dimensions as well as the squares.
std::vector<StepCase> all_cases() {
    std::vector<StepCase> cases = step_cases();
    for (const StepCase& c : file_cases()) cases.push_back(c);
    return cases;
}

class UndoStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(UndoStep, CtrlZPutsTheSheetBackAndCtrlYDoesItAgain) {
    const StepCase& c = GetParam();
    Script script;
    c.before(script);
    script.dump("before.dump");
    c.step(script);
    script.dump("after.dump").key("Ctrl+Z").dump("undone.dump");
    script.key("Ctrl+Y").dump("redone.dump");
    morva_test::RunOptions options;
    // Listings: columns are counted from the right, and the merged one lands
    // on the picked square.
    options.files = {{"small.pat", small_drawing()},
                     {"listing.txt", "row 3: 1-3, 10,\n"},
                     {"merged.txt", "row 1: 50, 99-100,\n"}};
    const auto run = run_morva(script.text(), options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string before = read_bytes(run.file("before.dump"));
    const std::string after = read_bytes(run.file("after.dump"));
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(before != after) << "the step changed the sheet";
    EXPECT_TRUE(read_bytes(run.file("undone.dump")) == before) << "undone";
    EXPECT_TRUE(read_bytes(run.file("redone.dump")) == after) << "redone";
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfStep, UndoStep, ::testing::ValuesIn(all_cases()), case_name);

TEST(UndoScenario, TheOldestStepsGoPastTheHistoryLimit) {
    // Six resizes between 4000 rows and 4001 rows of 4000 columns: from the
    // second on each keeps the 16 MB sheet it replaced, and only four of
    // those fit in the 64 MB, so the first two steps go. Undone as far as it
    // goes, the sheet is the one of the second resize.
    Script script;
    script.pointer_away();
    const char* rows[] = {"4000", "4001", "4000", "4001", "4000", "4001"};
    for (const char* r : rows) {
        typed(script.key("u").key("r"), r);
        typed(script, "4000");
        script.settle(3).key("Escape").key("g");
    }
    for (std::size_t i = 0; i < std::size(rows); ++i) script.key("Ctrl+Z");
    script.pointer_away().screenshot("end.png").dump("end.dump");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;
    const Dump end = read_dump(run.file("end.dump"));
    ASSERT_TRUE(end.valid);
    EXPECT_EQ(end.awid, 4000);
    EXPECT_EQ(end.alen, 4001) << "the sheet after the second resize";
    EXPECT_EQ(colour_at(read_png(run.file("end.png")), 256, 10), 9) << "Nothing to undo";
}

// ---------------------------------------------------------------------------
// The drawing's colours: palette, symbols and names
// ---------------------------------------------------------------------------

// A drawing of 60 rows by 50 columns with two squares, in colours of its own:
// palette entries from `shift` on, symbols backwards, names "NAME N".
std::string coloured_drawing(const std::string& name, int shift) {
    std::string bytes = "MV1.4";
    for (int c = 0; c < 16; ++c) bytes += le32(((c * 3 + shift) % 64) | (shift << 8));
    for (int c = 0; c < 16; ++c) bytes += std::string{static_cast<char>(15 - c), 0};
    for (int c = 0; c < 16; ++c) {
        std::string field = name + " " + std::to_string(c);
        field.resize(30, '\0');
        bytes += field;
    }
    bytes += le32(60) + le32(50);
    for (const auto& [x, y, colour] : {std::tuple{1, 2, 3}, {40, 50, 4}})
        bytes += std::string{static_cast<char>(x), 0, static_cast<char>(y), 0,
                             static_cast<char>(colour)};
    return bytes;
}

// "save As" from the main menu under `name`, back in the main menu.
void save_as(Script& script, const std::string& name) {
    typed(script.key("g").key("f").key("a"), name);
    script.key("g");
}

std::vector<StepCase> colour_cases() {
    return {
        {"merge", [](Script&) {},
         [](Script& s) {
             typed(s.key("f").key("m"), "other.pat");
             s.click(11, 4);
         }},
        {"load", [](Script&) {},
         [](Script& s) { typed(s.key("f").key("l").settle(3).key("Enter"), "other.pat"); }},
        {"load palette", [](Script&) {},
         [](Script& s) { typed(s.key("f").key("t"), "other.pat"); }},
        {"resize", [](Script&) {},
         [](Script& s) {
             typed(s.key("u").key("r"), "20");
             typed(s, "45");
             s.settle(3).key("Enter");
         }},
        // Red of the drawing colour (1, red 8: its knob at 278) dragged up by 12, "OK!".
        {"palette box", [](Script&) {},
         [](Script& s) {
             s.pointer_away().key("u").key("m").line("move 278 250").settle(3).line("press left");
             for (int x = 279; x <= 290; ++x) s.line("move " + std::to_string(x) + " 250");
             s.line("release").line("move 367 130").settle(3).line("click 367 130");
         }},
        // The grid opens beside the pointer at (50, 200); colour 0's box to colour 5's.
        {"symbol swap", [](Script&) {},
         [](Script& s) {
             s.line("move 50 200").settle(3).key("s").key("s").line("move 20 235").settle(3);
             s.line("press left").line("move 30 245").line("move 40 255").line("release");
             s.settle(3).line("rclick 40 255");
         }},
        // The first name lengthened, the second replaced, Escape at the third.
        {"name panel", [](Script&) {},
         [](Script& s) {
             s.pointer_away().key("u").key("c").settle(3).type("X").key("Enter");
             s.key("Backspace").key("Backspace").type("ROSE").key("Enter").key("Escape");
         }},
    };
}

class UndoColours : public ::testing::TestWithParam<StepCase> {};

// The drawing saved after the step, after the undo and after the redo: the
// file after the undo is the one the editor started with, byte for byte,
// its palette, symbols, names and size with its squares.
TEST_P(UndoColours, UndoPutsBackTheColoursNamesAndSizeWithTheSquares) {
    const StepCase& c = GetParam();
    Script script;
    c.before(script);
    c.step(script);
    save_as(script, "after.pat");
    script.key("Ctrl+Z");
    save_as(script, "undone.pat");
    script.key("Ctrl+Y");
    save_as(script, "redone.pat");
    morva_test::RunOptions options;
    options.files = {{"base.pat", coloured_drawing("BASE", 5)},
                     {"other.pat", coloured_drawing("OTHER", 20)}};
    options.files.emplace_back("script.txt", script.text());
    options.arguments = {"--script", "script.txt", "base.pat"};
    const auto run = run_morva("", options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string base = read_bytes(run.file("base.pat"));
    const std::string after = read_bytes(run.file("after.pat"));
    ASSERT_FALSE(after.empty());
    ASSERT_TRUE(after.substr(0, 589) != base.substr(0, 589)) << "the step changed the header";
    EXPECT_TRUE(read_bytes(run.file("undone.pat")) == base) << "undone";
    EXPECT_TRUE(read_bytes(run.file("redone.pat")) == after) << "redone";
}

INSTANTIATE_TEST_SUITE_P(EveryCommandThatChangesThem, UndoColours,
                         ::testing::ValuesIn(colour_cases()), case_name);

TEST(UndoScenario, TheSymbolEditorIsUndoneWithoutMarkingTheDrawingUnsaved) {
    // The second dot from the top of symbol 1's first column (colour 1, the
    // drawing colour) switched on and kept without a file, then undone (and
    // redone); the editor opened again with nothing changed saves the
    // symbols. The drawing file holds no symbol shapes: no "*" in the title.
    using morva_test::click;
    using morva_test::settle;
    const std::string open_editor = "key e\n" + settle(300, 400);
    const std::string ok = click(367, 200);
    struct Case {
        const char* what;
        std::string keys;
        unsigned char first_byte;  // of symbol 1
    };
    const Case cases[] = {{"undone", "key Ctrl+Z\n", 0x81},
                          {"redone", "key Ctrl+Z\nkey Ctrl+Y\n", 0xC1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = "move 320 240\n" + settle(50, 200) + "key s\n" +
                                   settle(50, 200) + open_editor + click(265, 282) + ok +
                                   "key n\n" + settle(50, 200) + c.keys + "title title.txt\n" +
                                   open_editor + ok + "key y\n" + settle(50, 200);
        const auto run = run_morva(script);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string symbols = read_bytes(run.file("morvpat.cfg"));
        ASSERT_EQ(symbols.size(), 128u);
        EXPECT_EQ(static_cast<unsigned char>(symbols[8]), c.first_byte);
        EXPECT_EQ(read_bytes(run.file("title.txt")), "morva - untitled.pat\n");
    }
}

// The colour in the middle of a square on the screen, and in the small window.
int square_colour(const Image& picture, int column, int row) {
    return colour_at(picture, pixel_x(column + 0.5), pixel_y(row + 0.5));
}

TEST(UndoScenario, StepsGoBackInTurnAndANewChangeDropsWhatCouldBeRedone) {
    Script script;
    script.paint(10, 5).paint(12, 5).paint(14, 5).dump("three.dump");
    script.key("Ctrl+Z").key("Ctrl+Z").pointer_away().screenshot("one.png").dump("one.dump");
    script.paint(20, 5).key("Ctrl+Y").dump("end.dump").screenshot("end.png");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;
    const Dump one = read_dump(run.file("one.dump"));
    ASSERT_TRUE(one.valid);
    EXPECT_EQ(one.cell(10, 5), 0x21);
    EXPECT_EQ(one.cell(12, 5), 0x00);
    EXPECT_EQ(one.cell(14, 5), 0x00);
    // The squares undone are background again on the screen and in the small window.
    const Image picture = read_png(run.file("one.png"));
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(square_colour(picture, 10, 5), 1);
    EXPECT_EQ(square_colour(picture, 12, 5), 0);
    EXPECT_EQ(square_colour(picture, 14, 5), 0);

    const Dump end = read_dump(run.file("end.dump"));
    ASSERT_TRUE(end.valid);
    EXPECT_EQ(end.cell(12, 5), 0x00) << "the redo went with the new change";
    EXPECT_EQ(end.cell(20, 5), 0x21);
    // "Nothing to redo", 15 characters, in the message strip from x = 252.
    const Image last = read_png(run.file("end.png"));
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(colour_at(last, 256, 10), 9);
}

TEST(UndoScenario, NothingToUndoShowsUntilTheNextInput) {
    Script script;
    script.pointer_away().screenshot("plain.png").key("Ctrl+Z").screenshot("message.png");
    script.line("move 60 310").screenshot("gone.png");
    const auto run = run_morva(script.text());
    ASSERT_EQ(run.status, 0) << run.err;
    const Image plain = read_png(run.file("plain.png"));
    const Image message = read_png(run.file("message.png"));
    const Image gone = read_png(run.file("gone.png"));
    ASSERT_FALSE(plain.empty() || message.empty() || gone.empty());
    // The strip of "Nothing to undo" (15 characters) covers 252..388 of rows 0..20.
    EXPECT_EQ(colour_at(message, 256, 10), 9);
    EXPECT_EQ(colour_at(message, 384, 10), 9);
    EXPECT_GT(morva_test::differing_pixels(plain, message, 252, 0, 388, 20), 1000);
    EXPECT_EQ(morva_test::differing_pixels(plain, gone, 240, 0, 400, 20), 0);
}
}  // namespace
