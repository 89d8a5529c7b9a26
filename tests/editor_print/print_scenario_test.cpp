// Printing through the running editor: the PRINT menu's items with Disk print
// on, and a listing read back with FILE's R/c load.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base_view.h"
#include "morva_test.h"
#include "print_decoder.h"
#include "screen_text.h"
#include "ui/io.h"

namespace {

using morva_test::read_dump;
using morva_test::run_morva;
using morva_test::RunOptions;
using morva_test::settle;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A square painted (column 35, row 67 counted from 1), Disk print on (SWITCH),
// back to MAIN, then the PRINT menu.
const std::string PRINT_MENU =
    settle(300, 200) + "click 300 200\n" + settle(50, 200) + "key s\nkey d\nkey g\nkey p\n";

std::string answers(const std::string& file, const std::string& first, const std::string& last) {
    return "type " + file + "\nkey Enter\ntype " + first + "\nkey Enter\ntype " + last +
           "\nkey Enter\n" + settle(50, 200);
}

RunOptions fixed_date() {
    RunOptions options;
    options.environment = {{"SOURCE_DATE_EPOCH", "1700000000"}};
    return options;
}

TEST(PrintScenario, EveryPrintItemWritesItsPrintFile) {
    const auto run = run_morva(PRINT_MENU + "key p\n" + answers("pattern.prn", "1", "200") +
                                   "key b\n" + answers("block.prn", "1", "200") + "key h\n" +
                                   answers("header.prn", "1", "200") + "key r\n" +
                                   answers("listing.txt", "1", "200"),
                               fixed_date());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* chart : {"pattern.prn", "block.prn", "header.prn"}) {
        const print_test::Decoded decoded =
            print_test::decode_dot_matrix(read_file(run.file(chart)));
        EXPECT_EQ(decoded.error, "") << chart;
        EXPECT_FALSE(decoded.graphics.empty()) << chart;
    }
    EXPECT_EQ(print_test::decode_dot_matrix(read_file(run.file("header.prn"))).graphics.size(), 13u)
        << "100 columns: 12 bands of 8 and one of 4";
    EXPECT_EQ(read_file(run.file("listing.txt")),
              "\x1b"
              "A\x09\x1b"
              "2\r\n\nRow and column data for drawing untitled.pat \n"
              "    Created on 11/14/23 at 22:13:20\n\n\nROW 67   :  35,\n\f");
}

// Rows 0 to 0 are the whole sheet, rows given high to low are taken low to
// high, and rows without squares say so and leave the print file as it was.
TEST(PrintScenario, RowRangesTakeTheEdgesEitherWayRoundAndEmptyOnesPrintNothing) {
    RunOptions options = fixed_date();
    options.files = {{"empty.prn", "kept"}};
    const auto run = run_morva(PRINT_MENU + "key r\n" + answers("edges.txt", "0", "0") + "key r\n" +
                                   answers("reversed.txt", "120", "1") +
                                   // "ok" to "File already exists!", then the rows
                                   "key r\ntype empty.prn\nkey Enter\nkey Enter\n" +
                                   "type 200\nkey Enter\ntype 68\nkey Enter\n" + settle(50, 200) +
                                   "screenshot alert.png\nkey Enter\n" + settle(50, 200),
                               options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string listed = "\nROW 67   :  35,\n\f";
    for (const char* file : {"edges.txt", "reversed.txt"}) {
        const std::string text = read_file(run.file(file));
        ASSERT_GE(text.size(), listed.size()) << file;
        EXPECT_EQ(text.substr(text.size() - listed.size()), listed) << file;
    }
    const std::string text = "No squares in rows 68 to 200";
    const AlertLayout box = alert_layout(text.c_str(), "Continue", "Continue");
    EXPECT_EQ(morva_test::text_mismatches(morva_test::picture(run, "alert.png"), box.left + 20, 220,
                                          text, 1),
              0);
    EXPECT_EQ(read_file(run.file("empty.prn")), "kept");
}

TEST(PrintScenario, ThePrinterSetUpFileIsReadAtStart) {
    RunOptions options = fixed_date();
    options.files = {{"mvprint.cfg", "\n\n\n\n\n\nlpt1\nL\n1\n"}};
    const auto run = run_morva(PRINT_MENU + "key p\n" + answers("laser.prn", "66", "68"), options);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = read_file(run.file("laser.prn"));
    EXPECT_EQ(bytes.substr(0, 5), "\x1b&k2G") << "the laser set-up comes first";
    const print_test::Decoded decoded = print_test::decode_laser(bytes);
    EXPECT_EQ(decoded.error, "");
    ASSERT_FALSE(decoded.graphics.empty());
    EXPECT_EQ(decoded.graphics.front().width, 488) << "61 bytes a row for a strip of 60 squares";
}

// A print command on LPT1 writes a new set-up naming a PDF printer while the
// editor runs: the next print is a PDF document.
TEST(PrintScenario, AChangedPrinterSetUpFileTakesEffectAtTheNextPrint) {
    RunOptions options = fixed_date();
    options.files = {{"mvprint.cfg", "\n\n\n\n\n\nlpt1\nL\n1\n"}};
    options.environment.push_back(
        {"MORVA_LPT1",
         "|cat > laser.prn; printf '\\n\\n\\n\\n\\n\\nlpt1\\npdf\\n1\\n' > mvprint.cfg"});
    const std::string print_rows = "type 1\nkey Enter\ntype 200\nkey Enter\n" + settle(50, 200);
    const auto run = run_morva(settle(300, 200) + "click 300 200\n" + settle(50, 200) +
                                   "key p\nkey b\n" + print_rows + "key g\nkey s\nkey d\nkey g\n" +
                                   "key p\nkey b\n" + answers("chart.pdf", "1", "200"),
                               options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(run.file("laser.prn")).substr(0, 5), "\x1b&k2G") << "the laser set-up";
    EXPECT_EQ(read_file(run.file("chart.pdf")).substr(0, 5), "%PDF-");
}

// The message strip shows the text.
bool message_shown(const morva_test::Image& picture, const std::string& text) {
    const int left = (640 - 8 * (static_cast<int>(text.size()) + 2)) / 2;
    return !picture.empty() && morva_test::text_mismatches(picture, left + 8, 6, text, 15) == 0;
}

// While a listing of 200 rows prints, the message line counts its rows; the
// print reads a key before each row, so the script's lines come one a row:
// nine keys, a screenshot at the tenth row, Escape at the eleventh. The
// listing says where it stopped, and the count goes when the print ends.
TEST(PrintScenario, ALongPrintShowsItsRowsAndAStoppedOneSaysWhere) {
    std::string during;
    for (int k = 0; k < 9; ++k) during += "key x\n";
    const auto run = run_morva(PRINT_MENU + "key r\ntype stopped.txt\nkey Enter\n" +
                                   "type 1\nkey Enter\ntype 200\nkey Enter\n" + during +
                                   "screenshot during.png\nkey Escape\n" + settle(50, 200) +
                                   "screenshot after.png\n",
                               fixed_date());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(message_shown(morva_test::picture(run, "during.png"),
                              "Printing row 10 of 200 (Esc stops)"));
    EXPECT_FALSE(
        message_shown(morva_test::picture(run, "after.png"), "Printing row 10 of 200 (Esc stops)"));
    const std::string text = read_file(run.file("stopped.txt"));
    const std::string end = "\n\nPrinting stopped by Escape at row 11\n";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST(PrintScenario, ListingsLoadBackFromTheFileMenu) {
    RunOptions options;
    // DOS line ends; a line of over 300 characters is read whole.
    std::string long_line = "row 5:";
    for (int i = 0; i < 70; ++i) long_line += " 90,";
    options.files = {{"hand.txt", "row 3: 1-3, 10,\r\n12 - 15\r\n" + long_line + " 95, 96,\r\n"}};
    const auto run = run_morva(settle(50, 200) + "key f\nkey r\ntype hand.txt\nkey Enter\n" +
                                   settle(50, 200) + "dump sheet.dump\n",
                               options);
    ASSERT_EQ(run.status, 0) << run.err;
    const morva_test::Dump sheet = read_dump(run.file("sheet.dump"));
    ASSERT_TRUE(sheet.valid);
    int occupied = 0;
    for (int y = 0; y < sheet.alen; ++y)
        for (int x = 0; x < sheet.awid; ++x) occupied += (sheet.cell(x, y) & 0x20) != 0;
    EXPECT_EQ(occupied, 7);
    for (int c : {1, 2, 3, 10})
        EXPECT_EQ(sheet.cell(100 - c, 2), 0x20 | 1)
            << "column " << c << " from the right, in the drawing colour";
    for (int c : {90, 95, 96}) EXPECT_EQ(sheet.cell(100 - c, 4), 0x20 | 1) << "column " << c;
}

std::string at(int column, int row) {
    return morva_test::base_view_pixel(column, row);
}

TEST(PrintScenario, AMergedListingLandsAtThePickedOrigin) {
    RunOptions options;
    options.files = {{"merge.txt", "row 1: 50, 99-100,\n"}};
    const std::string square = "move " + at(10, 20) + "\n";
    const auto run =
        run_morva(settle(50, 200) + "key f\nkey c\ntype merge.txt\nkey Enter\n" + square + square +
                      square + "click " + at(10, 20) + "\n" + settle(50, 200) + "dump sheet.dump\n",
                  options);
    ASSERT_EQ(run.status, 0) << run.err;
    const morva_test::Dump sheet = read_dump(run.file("sheet.dump"));
    ASSERT_TRUE(sheet.valid);
    EXPECT_EQ(sheet.cell(60, 20), 0x20 | 1) << "column 50 from the right, moved by the origin";
    EXPECT_EQ(sheet.cell(11, 20), 0x20 | 1);
    EXPECT_EQ(sheet.cell(10, 20), 0x20 | 1);
    int occupied = 0;
    for (int y = 0; y < sheet.alen; ++y)
        for (int x = 0; x < sheet.awid; ++x) occupied += (sheet.cell(x, y) & 0x20) != 0;
    EXPECT_EQ(occupied, 3);
}

}  // namespace
