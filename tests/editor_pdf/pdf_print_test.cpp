// The print commands with a PDF printer set up ("P" on the type line of
// "mvprint.cfg"): Pattern gr, Block gr and Header gr ask their rows as the
// other printers do and write a PDF document into the print file or to the
// printer port; the documents are read back with pdfinfo and pdftotext.
#include <cstring>
#include <regex>

#include "print/listing.h"
#include "print/pdf_printer.h"
#include "print/print.h"
#include "print_fixture.h"
#include "tool_run.h"
#include "view/pick.h"

namespace {

namespace fs = std::filesystem;
using print_test::number;

// The tests print a small sheet through the same commands the other printers use and judge the
// result by what outside tools read in the document. The fixture sets the PDF type and paints five
// squares; a test may change globals or environment variables, answers the row questions with
// scripted input, and passes the returned bytes to `read`. Globals and variables outlive a single
// print, so tests put back or clear settings that would alter a later case. The row numbers asked
// for count from 1, while `paint` counts from 0.
class PdfPrinter : public print_test::PrintTest {
  protected:
    // The base class goes first, so that the printer type and the squares are set on top of its
    // preparation.
    void SetUp() override {
        PrintTest::SetUp();
        print_type = PRINTER_PDF;
        // In the numbers of the printout: red in row 1 at columns 1 and 2, green in row 4, blue in
        // row 12 at column 20, yellow in row 10. The first and the last square are filled, so the
        // chart spans the full 20 by 12.
        paint(0, 0, 4);
        paint(1, 0, 4);
        paint(5, 3, 2);
        paint(19, 11, 1);
        paint(3, 9, 14);
    }
    // What poppler reads in the PDF document `bytes`: its page count and the
    // text of every page.
    struct Document {
        // Stays 0 when pdfinfo reports no page count, so an unreadable document fails the page
        // checks.
        int pages = 0;
        std::string text;
    };
    // Each call overwrites the same file. The stream is a temporary that closes at the end of its
    // statement, so the bytes are on disk before the tools open them.
    Document read(const std::string& bytes) {
        const fs::path path = directory / "read.pdf";
        std::ofstream(path, std::ios::binary) << bytes;
        Document document;
        const auto info = tool_test::run(PDFINFO_PATH, {path.string()}, directory);
        std::smatch match;
        if (std::regex_search(info.out, match, std::regex("Pages: +([0-9]+)")))
            document.pages = std::stoi(match[1]);
        // -layout keeps a table row on one line, which the patterns for a colour and its count
        // rely on; the final "-" sends the text to standard output.
        document.text =
            tool_test::run(PDFTOTEXT_PATH, {"-layout", path.string(), "-"}, directory).out;
        return document;
    }
    // A plain search, case included. Where columns are padded with a varying number of spaces the
    // tests use a regular expression instead.
    bool has(const Document& document, const std::string& text) {
        return document.text.find(text) != std::string::npos;
    }
};

TEST_F(PdfPrinter, TheTypeLineSelectsThePdfPrinter) {
    // Upper or lower case and further characters after the letter make no difference to the
    // choice.
    for (const char* type : {"pdf\n", "P\n", "p4\n"}) {
        // Back to the defaults each time, so the type and port found by the previous pass cannot
        // make this one succeed.
        set_printer_defaults();
        // The literals break after \x1b where "A" or "2" follows, since both are hexadecimal
        // digits and would be read as part of the escape. "L" and "K" are not, so they can follow
        // directly.
        std::string text =
            "\n\x1bL\n\x1bK\n\n\x1b"
            "A\n\x1b"
            "2\nlpt2\n" +
            std::string(type) + "1.2\n";
        // The stream reads straight from the string's memory, so `text` has to live until the file
        // is closed.
        std::FILE* file = ::fmemopen(text.data(), text.size(), "r");
        read_printer_setup(file);
        std::fclose(file);
        EXPECT_EQ(print_type, PRINTER_PDF) << type;
        // Ports count from 0, so lpt2 is number 1.
        EXPECT_EQ(port_no, 1);
    }
}

TEST_F(PdfPrinter, ChartsAreWrittenAsPdfIntoThePrintFile) {
    const struct {
        std::function<short()> command;
        char* mode;
        const char* title;
        int pages;
    } cases[] = {
        {[] { return printpattern(0); }, Prn_Norm, "Symbol chart", 1},
        {[] { return printpattern(0); }, Prn_Nice, "Symbol chart in colour", 1},
        {[] { return printpattern(1); }, Prn_Norm, "Block chart", 1},
        {[] { return printheader(); }, Prn_Norm, "Header chart", 1},
        {[] { return printrowcol(); }, Prn_Norm, "Row/column listing", 1},
    };
    for (const auto& c : cases) {
        Prn_Mode = c.mode;
        short result = 0;
        const Document document = read(print(c.command, number("1") + number("12"), "", &result));
        EXPECT_EQ(result, 1) << c.title;
        EXPECT_EQ(document.pages, c.pages) << c.title;
        EXPECT_TRUE(has(document, c.title)) << document.text;
        EXPECT_TRUE(has(document, "Drawing: chart.pat")) << c.title;
        EXPECT_TRUE(has(document, "Size: 20 x 12 squares")) << c.title;
        EXPECT_TRUE(has(document, "Created on 2023-11-14 at 22:13:20")) << c.title;
        EXPECT_TRUE(has(document, "page 1 of " + std::to_string(c.pages))) << c.title;
    }
}

TEST_F(PdfPrinter, ListingHoldsTheRowsAndColumns) {
    // With 1 columns are numbered from the left, with 0 from the right. On 20 columns the second
    // way turns c into 21 - c, so the red pair at 1-2 is listed as 19-20.
    col_direction = 1;
    Document document = read(print(printrowcol, number("1") + number("12")));
    EXPECT_TRUE(has(document, "Row and column data for drawing chart.pat")) << document.text;
    EXPECT_TRUE(std::regex_search(document.text, std::regex("ROW 1 +: +1-2,"))) << document.text;
    EXPECT_TRUE(std::regex_search(document.text, std::regex("ROW 12 +: +20,")));
    col_direction = 0;
    document = read(print(printrowcol, number("1") + number("12")));
    EXPECT_TRUE(std::regex_search(document.text, std::regex("ROW 1 +: +19-20,"))) << document.text;
    // The direction is a global, so it is put back for the tests that follow.
    col_direction = 1;
}

TEST_F(PdfPrinter, KeyCountsTheRowsAskedAndLeavesFilteredColoursOut) {
    // Rows 1 to 4 hold two red squares and one green one.
    short result = 0;
    Document document =
        read(print([] { return printpattern(0); }, number("0") + number("4"), "", &result));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(has(document, "Rows printed: 1 to 4"));
    EXPECT_TRUE(std::regex_search(document.text, std::regex("RED +DMC .*? +2 +2\\b")))
        << document.text;
    EXPECT_TRUE(std::regex_search(document.text, std::regex("GREEN +DMC .*? +2 +1\\b")));
    EXPECT_FALSE(has(document, "YELLOW"));

    pcolors[4] = 0;  // "Ok" to the filter's warning, then the rows of the whole sheet
    document =
        read(print([] { return printpattern(0); }, number("1") + number("9999"), "key Enter\n"));
    EXPECT_TRUE(has(document, "Rows printed: 1 to 12"));
    EXPECT_FALSE(has(document, "RED"));
    EXPECT_TRUE(std::regex_search(document.text, std::regex("YELLOW +DMC .*? +2 +1\\b")));
    EXPECT_TRUE(std::regex_search(document.text, std::regex("BLUE +DMC .*? +2 +1\\b")));
}

TEST_F(PdfPrinter, PaperSquareAndOverlapAreSettings) {
    make_sheet(100, 200);
    paint(50, 100, 3);
    paint(0, 0, 3);  // squares in the first and the last column: the chart is the sheet's width
    paint(99, 0, 3);
    // The page counts are one cover plus the pages of squares, across times down. A square of 11
    // gives the same 7 pages as no setting, so it is not taken up. Raising the overlap from 0 to 5
    // squares turns 3 by 4 pages into 4 by 5, as each page then holds fewer new ones.
    const struct {
        std::vector<std::pair<const char*, const char*>> settings;
        const char* size;
        int pages;
    } cases[] = {
        {{{"MORVA_PAPER", "a4"}}, "595.276 x 841.89", 7},
        {{{"MORVA_PAPER", "letter"}}, "612 x 792", 7},
        {{{"MORVA_PAPER", "a4"}, {"MORVA_SQUARE", "2"}}, "595.276 x 841.89", 1 + 2 * 2},
        {{{"MORVA_PAPER", "a4"}, {"MORVA_SQUARE", "10"}}, "595.276 x 841.89", 1 + 7 * 9},
        {{{"MORVA_PAPER", "a4"}, {"MORVA_SQUARE", "11"}}, "595.276 x 841.89", 7},
        {{{"MORVA_PAPER", "a4"}, {"MORVA_SQUARE", "5"}, {"MORVA_OVERLAP", "0"}},
         "595.276 x 841.89",
         1 + 3 * 4},
        {{{"MORVA_PAPER", "a4"}, {"MORVA_SQUARE", "5"}, {"MORVA_OVERLAP", "5"}},
         "595.276 x 841.89",
         1 + 4 * 5},
    };
    for (const auto& c : cases) {
        for (const auto& [name, value] : c.settings) ::setenv(name, value, 1);
        const std::string path = (directory / "settings.pdf").string();
        std::ofstream(path, std::ios::binary)
            << print([] { return printpattern(0); }, number("1") + number("200"));
        const auto info = tool_test::run(PDFINFO_PATH, {path}, directory);
        // pdfinfo gives the paper size in points, so the expected strings are in points too.
        EXPECT_NE(info.out.find(c.size), std::string::npos) << c.settings.back().second << info.out;
        EXPECT_EQ(read(print_test::read_file(path)).pages, c.pages)
            << c.settings.back().first << "=" << c.settings.back().second;
        // All three are cleared whatever the case had set, or a square size would carry over into
        // the next one.
        for (const char* name : {"MORVA_PAPER", "MORVA_SQUARE", "MORVA_OVERLAP"}) ::unsetenv(name);
    }
}

TEST_F(PdfPrinter, TheFabricSetsTheFinishedSizeAndTheSkeins) {
    // The squares of the fixture stand in columns 1 to 20 and rows 1 to 12.
    const struct {
        const char* fabric;
        const char* size;
    } cases[] = {
        {nullptr, "3.6 \u00d7 2.2 cm (1.4 \u00d7 0.9 in) on 14-count"},
        {"20", "2.5 \u00d7 1.5 cm (1.0 \u00d7 0.6 in) on 20-count"},
        {"61", "on 14-count"},
    };
    for (const auto& c : cases) {
        if (c.fabric != nullptr)
            ::setenv("MORVA_FABRIC", c.fabric, 1);
        const Document document =
            read(print([] { return printpattern(0); }, number("1") + number("12")));
        EXPECT_TRUE(has(document, c.size)) << document.text;
        EXPECT_TRUE(std::regex_search(document.text, std::regex("RED +DMC .*? +2 +2 +1\\b")))
            << document.text;
        ::unsetenv("MORVA_FABRIC");
    }
}

TEST_F(PdfPrinter, TheSymbolsSettingPrintsTheDotPatterns) {
    // The symbols are characters of an embedded outline font, or with
    // MORVA_SYMBOLS=patterns the symbol patterns' dots, a font of their own.
    const auto type3 = [](const std::string& bytes) {
        return bytes.find("/Subtype /Type3") != std::string::npos;
    };
    const std::string pdf = print([] { return printpattern(0); }, number("1") + number("12"));
    EXPECT_FALSE(type3(pdf));
    EXPECT_TRUE(has(read(pdf), "RED")) << read(pdf).text;
    EXPECT_TRUE(has(read(pdf), "\u27A4"));  // red's symbol, an arrowhead
    ::setenv("MORVA_SYMBOLS", "patterns", 1);
    EXPECT_TRUE(type3(print([] { return printpattern(0); }, number("1") + number("12"))));
    ::unsetenv("MORVA_SYMBOLS");
}

TEST_F(PdfPrinter, TheThreadsSettingNamesTheKeysThreads) {
    // Red (colour 4) is named after a DMC thread; green (2) is not.
    std::strcpy(colorname[4], "DMC 321");
    std::ofstream(directory / "mine.csv") << "number,name,r,g,b\n9001,Moss,0,170,0\n";
    const struct {
        const char* setting;
        const char* red;
        const char* green;
    } cases[] = {
        {nullptr, "DMC 321 +DMC +321 +Red +2 +2", "GREEN +DMC +[0-9]+ +\u2248 [A-Z][a-z].* +2 +1"},
        {"none", "DMC 321 +2 +2", "GREEN +2 +1"},
        {"dmc", "DMC 321 +DMC +321 +Red +2 +2", "GREEN +DMC +[0-9]+ +\u2248 [A-Z][a-z].* +2 +1"},
        {"mine.csv", "DMC 321 +9001 +\u2248 Moss +2 +2", "GREEN +9001 +\u2248 Moss +2 +1"},
    };
    for (const auto& c : cases) {
        if (c.setting != nullptr)
            ::setenv("MORVA_THREADS", c.setting, 1);
        const Document document =
            read(print([] { return printpattern(0); }, number("1") + number("12")));
        EXPECT_TRUE(std::regex_search(document.text, std::regex(c.red))) << document.text;
        EXPECT_TRUE(std::regex_search(document.text, std::regex(c.green))) << document.text;
        ::unsetenv("MORVA_THREADS");
    }
    // A table that cannot be read is named in an alert, and nothing is printed.
    std::ofstream(directory / "bad.csv") << "number,name,r,g,b\n9001,Moss\n";
    ::setenv("MORVA_THREADS", "bad.csv", 1);
    short result = 1;
    EXPECT_EQ(print([] { return printpattern(0); }, number("1") + number("12"),
                    "screenshot alert.png\nkey Enter\n", &result),
              "");
    ::unsetenv("MORVA_THREADS");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(alert_seen(),
              alert_screen("MORVA_THREADS: bad.csv line 2: expected number,name,r,g,b"));
    std::strcpy(colorname[4], "RED");
}

// Keys are read between pages and every 16 rows of squares; the last page
// says where the print stopped.
TEST_F(PdfPrinter, EscapeStopsThePrintWithAWholeDocumentOfThePagesDone) {
    // Each "key x" is taken by one of the checks and lets the print go on, so the number of them
    // decides where Escape is met. In the second case 32 rows are drawn from the top, 200 down to
    // 169, and the print stops at 168.
    const struct {
        int columns, rows;
        const char* keys;
        int pages;
        const char* note;
        const char *numbered, *not_numbered;  // row numbers on the last page, or not
    } cases[] = {
        // The cover, a page of squares, then Escape before the third page.
        {200, 12, "key x\nkey x\nkey x\nkey Escape\n", 3, "Printing stopped at page 3 of 5",
         nullptr, nullptr},
        // Escape before the 33rd row of squares from the top (row 168): rows
        // 200 to 169 are drawn with their grid and numbers.
        {20, 200, "key x\nkey x\nkey x\nkey x\nkey Escape\n", 2, "Printing stopped at row 168",
         "170", "160"},
    };
    for (const auto& c : cases) {
        make_sheet(c.columns, c.rows);
        // Squares at the corners: the chart takes the whole sheet.
        paint(0, 0, 3);
        paint(c.columns - 1, c.rows - 1, 3);
        short result = 1;
        const std::string bytes =
            print([] { return printpattern(0); },
                  number("1") + number(std::to_string(c.rows)) + c.keys, "", &result);
        // A stopped print returns 0 although it leaves a document that can be read.
        EXPECT_EQ(result, 0);
        const Document document = read(bytes);
        EXPECT_EQ(document.pages, c.pages) << c.note;
        EXPECT_TRUE(has(document, "Symbol chart")) << document.text;
        // pdftotext ends every page with a form feed. Cutting at the last one drops the empty
        // tail, and the text after the one before it is the last page; with a single page the
        // search finds nothing and the whole text is kept.
        std::string last_page = document.text.substr(0, document.text.rfind('\f'));
        last_page = last_page.substr(last_page.rfind('\f') + 1);
        EXPECT_NE(last_page.find(std::string(c.note) + ": the rest of the chart is not printed."),
                  std::string::npos)
            << last_page;
        // Row 170 is among those drawn and 160 is below the stop. The first case stops between
        // pages and has no row numbers to check.
        if (c.numbered != nullptr) {
            EXPECT_TRUE(
                std::regex_search(last_page, std::regex(std::string("\\b") + c.numbered + "\\b")))
                << last_page;
            EXPECT_FALSE(std::regex_search(last_page,
                                           std::regex(std::string("\\b") + c.not_numbered + "\\b")))
                << last_page;
        }
    }
}

// The port setting can be a path to write to or, after "|", a command that receives the document.
// Both must get the same complete PDF.
TEST_F(PdfPrinter, ToThePrinterPortTheDocumentGoesToItsDeviceOrCommand) {
    // Sends the output to the printer port instead of the print file.
    diskprint = 0;
    const fs::path device = directory / "lpt1";
    for (const std::string& port :
         {device.string(), "|cat > '" + (directory / "piped.pdf").string() + "'"}) {
        std::ofstream(device, std::ios::binary).close();  // the "printer" exists and takes bytes
        ::setenv("MORVA_LPT1", port.c_str(), 1);
        // The platform is started here directly, so the script file has to be written and closed
        // before platform_start is given its path.
        std::ofstream(directory / "script.txt")
            << number("1") + number("12") + "move 1 1\nmove 1 1\n";
        std::string reason;
        ASSERT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
        const short result = printpattern(1);
        // The platform is stopped before the output is read, and before the next pass starts it
        // again with the other port.
        platform_stop();
        EXPECT_EQ(result, 1) << port;
        // The first character tells which of the two places to read: the file behind the command,
        // or the device itself.
        const fs::path written = port[0] == '|' ? directory / "piped.pdf" : device;
        const Document document = read(print_test::read_file(written));
        EXPECT_EQ(document.pages, 1) << port;
        EXPECT_TRUE(has(document, "Block chart")) << port;
    }
    ::unsetenv("MORVA_LPT1");
}

}  // namespace
