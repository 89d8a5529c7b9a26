// The PDF printer through the running editor: "mvprint.cfg" read at start
// names a PDF printer, and the PRINT menu's items write PDF documents.
#include <gtest/gtest.h>

#include <regex>

#include "morva_test.h"
#include "tool_run.h"

namespace {

using morva_test::run_morva;
using morva_test::RunOptions;
using morva_test::settle;

// A square painted (column 35, row 67 counted from 1), Disk print on (SWITCH),
// back to MAIN, then the PRINT menu.
const std::string PRINT_MENU =
    settle(300, 200) + "click 300 200\n" + settle(50, 200) + "key s\nkey d\nkey g\nkey p\n";

std::string answers(const std::string& file) {
    return "type " + file + "\nkey Enter\ntype 1\nkey Enter\ntype 200\nkey Enter\n" +
           settle(50, 200);
}

TEST(PdfScenario, APdfPrinterInTheSetUpFileMakesEveryPrintItemAPdf) {
    RunOptions options;
    options.environment = {{"SOURCE_DATE_EPOCH", "1700000000"}};
    options.files = {{"mvprint.cfg", "\n\n\n\n\n\nlpt1\npdf\n1\n"}};
    const auto run = run_morva(PRINT_MENU + "key p\n" + answers("pattern.pdf") + "key b\n" +
                                   answers("block.pdf") + "key h\n" + answers("header.pdf") +
                                   "key r\n" + answers("listing.pdf"),
                               options);
    ASSERT_EQ(run.status, 0) << run.err;
    tool_test::ScratchDirectory scratch;
    const struct {
        const char* file;
        const char* title;
        const char* pages;
    } charts[] = {
        // Rows 1 to 200 of the one column that holds a square: the cover with
        // the key, 3 tiles down.
        {"pattern.pdf", "Symbol chart", "4"},
        {"block.pdf", "Block chart", "4"},
        {"header.pdf", "Header chart", "1"},
        {"listing.pdf", "Row/column listing", "1"},
    };
    for (const auto& chart : charts) {
        const std::string path = run.file(chart.file).string();
        const auto info = tool_test::run(PDFINFO_PATH, {path}, scratch.path());
        EXPECT_TRUE(
            std::regex_search(info.out, std::regex(std::string("Pages: +") + chart.pages + "\n")))
            << chart.file << "\n"
            << info.out << info.err;
        const auto text = tool_test::run(PDFTOTEXT_PATH, {"-layout", path, "-"}, scratch.path());
        EXPECT_NE(text.out.find(chart.title), std::string::npos) << chart.file;
        EXPECT_NE(text.out.find("Drawing: untitled.pat"), std::string::npos) << chart.file;
        EXPECT_NE(text.out.find("Created on 2023-11-14 at 22:13:20"), std::string::npos)
            << chart.file;
    }
}

}  // namespace
