// The print symbols in the running editor: the symbol file read at start and
// saved from the symbol editor, the symbol editor itself, the swapping grid
// and the colour names.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "colour/patterns.h"
#include "colour_scenario.h"
#include "ui/font.h"

namespace {

using namespace colour_scenario;
namespace fs = std::filesystem;

std::vector<std::uint8_t> default_symbols() {
    const PatternTable table = default_pattern_table();
    return {table.begin(), table.end()};
}

std::string as_text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The symbol editor, opened from SWITCH with the pointer over its dot area.
const std::string open_editor = menu_item('s', 'e') + settle(300, 400);
// The dot in column k, row r (0 at the top) of the editor's dot area.
std::string dot(int k, int r) {
    return click(265 + 15 * k, 267 + 15 * r);
}
// The swatch of `colour` in the editor's grid of 8 x 2.
std::string swatch(int colour) {
    return click(265 + 15 * (colour % 8), 227 + 15 * (colour / 8));
}
const std::string ok = click(367, 200);
const std::string cancel = click(285, 200);
// "Save patterns to file?" answered "Yes".
const std::string yes = "key y\n" + settle(300, 400);

constexpr int AREA_LEFT = 258, AREA_TOP = 260, AREA_RIGHT = 377, AREA_BOTTOM = 379;

// True when `string` stands at (x, y) in the editor's font, in `colour` on `background`.
bool shows_text(const Image& image, int x, int y, const char* string, int colour, int background) {
    for (int i = 0; string[i] != '\0'; ++i)
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const bool set =
                    (ascii[static_cast<unsigned char>(string[i])][row] & (0x80 >> column)) != 0;
                if (colour_at(image, x + 8 * i + column, y + row) != (set ? colour : background))
                    return false;
            }
    return true;
}

TEST(SymbolFileScenario, OnlyAWholeFileReplacesTheBuiltInSymbols) {
    struct Case {
        std::size_t size;
        int lit_dots;  // dots of colour 1's symbol shown in the editor
    };
    for (const Case& c : {Case{127, 16}, Case{128, 64}}) {
        RunOptions options;
        options.files = {{"morvpat.cfg", std::string(c.size, '\xFF')}};
        const auto run = run_morva(begin() + open_editor + "screenshot editor.png\n", options);
        ASSERT_EQ(run.status, 0) << run.err;
        const Image editor = picture(run, "editor.png");
        ASSERT_FALSE(editor.empty());
        // A dot is a cell of 15 x 15 pixels in colour 7; the pointer's cross
        // stands in the area too.
        const int lit = count_colour(editor, AREA_LEFT, AREA_TOP, AREA_RIGHT, AREA_BOTTOM, 7);
        EXPECT_NEAR(lit, 225 * c.lit_dots, 45) << c.size << " bytes";
    }
}

TEST(SymbolFileScenario, SavedSymbolsLandInTheCurrentDirectoryWhenReadAlongThePath) {
    std::string symbols = as_text(default_symbols());
    symbols[8] = '\x55';  // symbol 1, column 0
    RunOptions options;
    options.files = {{"lib/morvpat.cfg", symbols}};
    options.environment = {{"PATH", "lib:/usr/bin:/bin"}};
    const auto run = run_morva(begin() + open_editor + dot(0, 1) + ok + yes, options);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string saved = symbols;
    saved[8] = '\x15';  // the second dot from the top switched off
    EXPECT_EQ(as_text(file_bytes(run.file("morvpat.cfg"))), saved);
    EXPECT_EQ(as_text(file_bytes(run.file("lib/morvpat.cfg"))), symbols);
}

TEST(SymbolEditorScenario, ADotClickedTwiceIsAsBefore) {
    const std::string back = settle(300, 400);
    const auto run =
        run_morva(begin() + open_editor + "screenshot before.png\n" + dot(2, 2) + back +
                  "screenshot once.png\n" + dot(2, 2) + back + "screenshot twice.png\n" + ok + yes);
    ASSERT_EQ(run.status, 0) << run.err;
    const Image before = picture(run, "before.png");
    const Image once = picture(run, "once.png");
    const Image twice = picture(run, "twice.png");
    ASSERT_FALSE(before.empty() || once.empty() || twice.empty());
    EXPECT_EQ(differing_pixels(before, once, AREA_LEFT, AREA_TOP, AREA_RIGHT, AREA_BOTTOM), 225);
    EXPECT_EQ(differing_pixels(before, twice, 0, 0, 639, 479), 0);
    EXPECT_EQ(file_bytes(run.file("morvpat.cfg")), default_symbols());
}

TEST(SymbolEditorScenario, ColourZeroEditsSymbolThreeAndCancelDropsEveryChange) {
    // Symbols 1 (colour 1) and 4 (colour 2) changed and cancelled; then the
    // top-left dot of colour 0's symbol switched on and saved.
    const auto run = run_morva(begin() + open_editor + dot(3, 3) + swatch(2) + dot(4, 4) + cancel +
                               "key e\n" + settle(300, 400) + swatch(0) + dot(0, 0) + ok + yes);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::uint8_t> expected = default_symbols();
    expected[3 * 8] = 0xBF;  // 0x3F and the top dot
    EXPECT_EQ(file_bytes(run.file("morvpat.cfg")), expected);
}

TEST(SymbolEditorScenario, ASaveThatFailsSaysSoAndLeavesTheFileAlone) {
    // A folder where the file would go: the file cannot be replaced.
    RunOptions options;
    options.files = {{"morvpat.cfg/kept", "kept"}};
    const auto run = run_morva(begin() + open_editor + dot(0, 0) + ok + "key y\n" +
                                   settle(300, 250) + "screenshot failed.png\nkey c\n" +
                                   settle(300, 250) + "screenshot after.png\n",
                               options);
    ASSERT_EQ(run.status, 0) << run.err;
    const Image failed = picture(run, "failed.png");
    ASSERT_FALSE(failed.empty());
    // The alert is 256 pixels wide from x 192; its message at (212, 220).
    EXPECT_TRUE(shows_text(failed, 212, 220, "Couldn't save the patterns!", 1, 15));
    EXPECT_FALSE(shows_text(picture(run, "after.png"), 212, 220, "Couldn't", 1, 15));
    EXPECT_EQ(as_text(file_bytes(run.file("morvpat.cfg/kept"))), "kept");
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(run.directory))
        entries += entry.path().filename().string().starts_with("morvpat") ? 1 : 0;
    EXPECT_EQ(entries, 1) << "no half-written file is left beside it";
}

TEST(SymbolSwapScenario, DraggingFromBoxToBoxSwapsTheSymbols) {
    // The grid opens beside the pointer at (50, 200): its corner is (10, 225),
    // colour 4i + j in column i and row j of 20-pixel boxes. A press and a
    // release on colour 2 change nothing; a drag from colour 0 to colour 5 swaps.
    const auto run =
        run_morva(begin() + menu_item('s', 's') + settle(20, 275) + "press left\nrelease\n" +
                  settle(20, 235) + "press left\nmove 30 245\nmove 40 255\nrelease\n" +
                  settle(40, 255) + "screenshot swapped.png\nrclick 40 255\n" + keep_setup());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto config = file_bytes(run.file("morva.cfg"));
    ASSERT_EQ(config.size(), 610u);
    const short expected[16] = {5, 1, 4, 0, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(config[64 + 2 * colour] | config[65 + 2 * colour] << 8, expected[colour])
            << "colour " << colour;
    // Colour 5's box (30, 245)-(50, 265) now shows symbol 3, the 6 x 6 block
    // at the bottom left of the symbol at (36, 251).
    const Image swapped = picture(run, "swapped.png");
    ASSERT_FALSE(swapped.empty());
    EXPECT_EQ(count_colour(swapped, 36, 253, 41, 258, 0), 36);
}

TEST(ColourNameScenario, NamesAreEditedInPlaceUntilEscape) {
    // The first name is filled to 27 characters (one more is refused), the
    // second replaced, the third lengthened; Escape at the fourth ends it.
    const auto run = run_morva(begin() + menu_item('u', 'c') +
                               "type ABCDEFGHIJKLMNOPQRSTUVW\nkey Enter\n"
                               "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
                               "type X\nkey Enter\ntype Y\nkey Enter\ntype ZZ\nkey Escape\n" +
                               keep_setup());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto config = file_bytes(run.file("morva.cfg"));
    ASSERT_EQ(config.size(), 610u);
    auto field = [&](int colour) {
        const auto start = config.begin() + 96 + 30 * colour;
        return std::string(start, start + 30);
    };
    auto padded = [](const char* name) {
        std::string bytes(name);
        bytes.resize(30, '\0');
        return bytes;
    };
    EXPECT_EQ(field(0), padded("BLACKABCDEFGHIJKLMNOPQRSTUV"));
    EXPECT_EQ(field(1), padded("X"));
    EXPECT_EQ(field(2), padded("GREENY"));
    EXPECT_EQ(field(3), padded("CYAN"));
    EXPECT_EQ(field(15), padded("BRIGHTWHITE"));
}

}  // namespace
