// Where the bytes go: a print command, a device that cannot be opened, a
// full file system, a print command that ends early or fails, a printer that
// stops taking bytes; and the Output set command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "print/listing.h"
#include "print/print.h"
#include "print_fixture.h"

namespace {

using namespace print_test;

class Output : public PrintTest {
  protected:
    void TearDown() override {
        ::unsetenv("MORVA_LPT1");
        PrintTest::TearDown();
    }
    // A symbol chart of rows 1 to 200 of a 100 x 200 sheet, some 200 kB,
    // to the first parallel port set to `port`.
    short print_to_port(const std::string& port, const std::string& after) {
        make_sheet(100, 200);
        paint(3, 4, 2);
        diskprint = 0;
        ::setenv("MORVA_LPT1", port.c_str(), 1);
        std::ofstream(directory / "script.txt")
            << number("1") + number("200") + after + "move 1 1\n";
        std::string reason;
        EXPECT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
        const short result = printpattern(0);
        platform_stop();
        return result;
    }
};

TEST_F(Output, APrintCommandGetsTheSameBytesAsThePrintFile) {
    make_sheet(100, 200);
    paint(3, 4, 2);
    const std::string file = print([] { return printpattern(0); }, number("1") + number("200"));
    diskprint = 0;
    ::setenv("MORVA_LPT1", "|cat > piped.prn", 1);
    std::ofstream(directory / "script.txt") << number("1") + number("200") + "move 1 1\n";
    std::string reason;
    ASSERT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
    EXPECT_EQ(printpattern(0), 1);
    platform_stop();
    EXPECT_GT(file.size(), 100000u);
    EXPECT_EQ(read_file(directory / "piped.prn"), file);
}

TEST_F(Output, APrinterDeviceThatCannotBeOpenedIsNotReady) {
    diskprint = 0;
    ::setenv("MORVA_LPT1", (directory / "no" / "lp0").c_str(), 1);
    std::ofstream(directory / "script.txt") << "screenshot alert.png\nkey Enter\nmove 1 1\n";
    std::string reason;
    ASSERT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
    EXPECT_EQ(printpattern(0), 0) << "no prompt comes after the alert: the script has no answer";
    platform_stop();
    EXPECT_EQ(alert_seen(), alert_screen("Printer not ready"));
}

TEST_F(Output, AFullFileSystemEndsThePrintWithAnAlert) {
    paint(3, 4, 2);
    short result = 1;
    // "ok" to the file that exists, the rows, then the alert.
    const std::string script =
        "type /dev/full\nkey Enter\nkey Enter\n" + number("1") + number("12") + alert_answered();
    std::ofstream(directory / "script.txt") << script << "move 1 1\n";
    std::string reason;
    ASSERT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
    result = printpattern(0);
    platform_stop();
    EXPECT_EQ(result, 0) << "a failed print is no success";
    EXPECT_EQ(alert_seen(), alert_screen("Error writing printer file"));
}

TEST_F(Output, ACommandThatEndsEarlyIsAPrinterError) {
    EXPECT_EQ(print_to_port("|head -c 10 > /dev/null", alert_answered()), 0);
    EXPECT_EQ(alert_seen(), alert_screen("Printer error"));
}

TEST_F(Output, ACommandThatFailsIsNotReady) {
    EXPECT_EQ(print_to_port("|cat > /dev/null; exit 3", alert_answered()), 0);
    EXPECT_EQ(alert_seen(), alert_screen("Printer not ready"));
}

TEST_F(Output, EscapeEndsAPrintThePrinterDoesNotTake) {
    // The command never reads: the pipe fills and the print waits. The first
    // Escape ends the print, the second the command.
    EXPECT_EQ(print_to_port("|sleep 30", "key Escape\nkey Escape\n"), 0);
}

// Cancelling the row questions after naming the print file prints nothing,
// and so do rows without squares (the sheet is empty): a file that exists
// keeps its bytes, a new one is not left behind.
TEST_F(Output, ACancelledOrEmptyPrintLeavesThePrintFileAsItWas) {
    const std::string old_bytes(42611, 'x');
    struct Command {
        const char* name;
        short type;
        short (*run)();
    };
    for (const Command& c :
         {Command{"Pattern gr", PRINTER_EIGHT_PIN, [] { return printpattern(0); }},
          Command{"Row/column", PRINTER_EIGHT_PIN, [] { return printrowcol(); }},
          Command{"Header gr", PRINTER_EIGHT_PIN, [] { return printheader(); }},
          Command{"PDF Pattern gr", PRINTER_PDF, [] { return printpattern(0); }}}) {
        print_type = c.type;
        std::ofstream(directory / "old.prn", std::ios::binary) << old_bytes;
        // "ok" to "File already exists!", then Escape at "Starting at row...";
        // a new file's name, then Escape at "Ending at row..."; each file
        // again with rows 0 to 0, the whole empty sheet, and the alert.
        std::ofstream(directory / "script.txt")
            << "type old.prn\nkey Enter\nkey Enter\nkey Escape\n"
               "type new.prn\nkey Enter\n"
            << number("1") << "key Escape\n"
            << "type old.prn\nkey Enter\nkey Enter\n"
            << number("0") << number("0") << "key Enter\ntype new.prn\nkey Enter\n"
            << number("0") << number("0") << "key Enter\nmove 1 1\n";
        std::string reason;
        ASSERT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
        for (int run = 0; run < 4; ++run) EXPECT_EQ(c.run(), 0) << c.name << ", run " << run;
        platform_stop();
        EXPECT_EQ(read_file(directory / "old.prn"), old_bytes) << c.name;
        EXPECT_FALSE(fs::exists(directory / "new.prn")) << c.name;
    }
}

// The program ends during a print (here the script runs out): the bytes the
// print produced are in the file, not left in memory.
TEST_F(Output, APrintCutShortByTheEndOfTheProgramKeepsItsBytes) {
    make_sheet(100, 200);
    paint(3, 4, 2);
    const std::string whole = print([] { return printpattern(0); }, number("1") + number("200"));
    std::ofstream(directory / "script.txt") << "type cut.prn\nkey Enter\n"
                                            << number("1") << number("200");
    std::string reason;
    ASSERT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
    EXPECT_THROW(printpattern(0), EndProgram);
    platform_stop();
    const std::string cut = read_file(directory / "cut.prn");
    EXPECT_GT(cut.size(), 0u);
    EXPECT_LT(cut.size(), whole.size());
    EXPECT_EQ(whole.compare(0, cut.size(), cut), 0);
}

struct WidthCase {
    const char* name;
    const char* typed;
    short width, result;
};

class OutputSet : public PrintTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(OutputSet, QualityAndWidth) {
    const WidthCase& c = GetParam();
    PWID = 60;
    // "High (slow)" is the first button.
    std::ofstream(directory / "script.txt") << "key Enter\n" << number(c.typed) << "move 1 1\n";
    std::string reason;
    ASSERT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
    EXPECT_EQ(setprintwidth(), c.result);
    platform_stop();
    EXPECT_EQ(PWID, c.width);
    EXPECT_EQ(Prn_Mode, Prn_Nice);
}

INSTANTIATE_TEST_SUITE_P(Widths, OutputSet,
                         ::testing::Values(WidthCase{"Below300IsCut", "299.9", 299, 299},
                                           WidthCase{"ThreeHundredIsRefused", "300", 60, 0},
                                           WidthCase{"BelowOneIsRefused", "0.5", 60, 0},
                                           WidthCase{"One", "1", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, LowQualityIsTheSecondButton) {
    Prn_Mode = Prn_Nice;
    std::ofstream(directory / "script.txt") << "key Escape\nkey Escape\nmove 1 1\n";
    std::string reason;
    ASSERT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
    EXPECT_EQ(setprintwidth(), 0) << "the width prompt was cancelled";
    platform_stop();
    EXPECT_EQ(Prn_Mode, Prn_Norm);
}

}  // namespace
