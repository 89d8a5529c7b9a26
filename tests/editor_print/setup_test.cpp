// The printer set-up file "mvprint.cfg": nine lines read with bounded reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "print/printer.h"

namespace {

// Reads the text as a set-up file after the built-in settings.
void read_setup(const std::string& text) {
    set_printer_defaults();
    std::FILE* file = ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    ASSERT_NE(file, nullptr);
    read_printer_setup(file);
    std::fclose(file);
}

TEST(PrinterSetup, BuiltInSettingsAreAnEightPinPrinterOnTheFirstPort) {
    set_printer_defaults();
    EXPECT_STREQ(Prn_Nice, "\x1bL");
    EXPECT_STREQ(Prn_Norm, "\x1bK");
    EXPECT_STREQ(Prn_Vert_NL,
                 "\x1b"
                 "A");
    EXPECT_STREQ(Prn_Vert_Enable,
                 "\x1b"
                 "2");
    EXPECT_STREQ(Prn_NL, "\r\n");
    EXPECT_STREQ(Prn_Init, "");
    EXPECT_EQ(port_no, 0);
    EXPECT_EQ(print_type, PRINTER_EIGHT_PIN);
    EXPECT_EQ(Prn_Mode, Prn_Norm);
    EXPECT_DOUBLE_EQ(prn_res, 1.2) << "squares print square on an eight-pin printer";
}

TEST(PrinterSetup, ALaserFileSetsEveryString) {
    read_setup(
        "\x1b@\n\x1bL\n\x1bK\n\x1b@\n\x1b"
        "A\n\x1b"
        "2\nlpt3\nlas\n1.5\n");
    EXPECT_STREQ(Prn_Init, "\x1b@");
    EXPECT_STREQ(Prn_Finish, "\x1b@");
    EXPECT_EQ(port_no, 2);
    EXPECT_EQ(print_type, PRINTER_LASER);
    EXPECT_DOUBLE_EQ(prn_res, 1.5);
    EXPECT_STREQ(Prn_cres, "1.5\n");
}

struct LineCase {
    const char* name;
    const char* file;
    short port, type;
    double ratio;
};

class SetupLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(SetupLines, PortTypeAndRatio) {
    const LineCase& c = GetParam();
    read_setup(c.file);
    EXPECT_EQ(port_no, c.port);
    EXPECT_EQ(print_type, c.type);
    EXPECT_DOUBLE_EQ(prn_res, c.ratio);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SetupLines,
    ::testing::Values(
        LineCase{"Lpt2InCapitals", "\n\n\n\n\n\nLPT2\n8\n1.2\n", 1, PRINTER_EIGHT_PIN, 1.2},
        LineCase{"Lpt2WithMoreLetters", "\n\n\n\n\n\nlpt2xyz\n8\n1.2\n", 1, PRINTER_EIGHT_PIN, 1.2},
        LineCase{"Com3", "\n\n\n\n\n\ncom3\n8\n1\n", 5, PRINTER_EIGHT_PIN, 1},
        LineCase{"NoKnownPortKeepsTheFirst", "\n\n\n\n\n\nprn\n8\n1.2\n", 0, PRINTER_EIGHT_PIN,
                 1.2},
        LineCase{"Type24", "\n\n\n\n\n\nlpt1\n24\n1.2\n", 0, PRINTER_24_PIN, 1.2},
        LineCase{"CapitalLIsALaser", "\n\n\n\n\n\nlpt1\nL\n1\n", 0, PRINTER_LASER, 1},
        // A type line holds 3 characters and its newline: the rest of a longer
        // one is read as the ratio.
        LineCase{"LongTypeLineSpillsIntoTheRatio", "\n\n\n\n\n\nlpt1\nLaser\n1\n", 0, PRINTER_LASER,
                 0},
        LineCase{"UnknownTypeIsIgnored", "\n\n\n\n\n\nlpt1\nink\n1\n", 0, PRINTER_EIGHT_PIN, 1},
        LineCase{"RatioThatIsNoNumberIsZero", "\n\n\n\n\n\nlpt1\n8\nsquare\n", 0, PRINTER_EIGHT_PIN,
                 0},
        // Not a number either: a chart would have no row height to print with.
        LineCase{"NanRatioIsZero", "\n\n\n\n\n\nlpt1\n8\nnan\n", 0, PRINTER_EIGHT_PIN, 0},
        LineCase{"ShortFileKeepsTheRest", "\n\n\n\n\n\nlpt2\n", 1, PRINTER_EIGHT_PIN, 1.2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterSetup, AFourCharacterEscapeLineLosesItsFourthAndItsNewlineIsTheNextLine) {
    read_setup(
        "ABCD\nXY\n\x1bK\n\n\x1b"
        "A\n\x1b"
        "2\nlpt1\n8\n1.2\n");
    EXPECT_STREQ(Prn_Init, "ABC");
    EXPECT_STREQ(Prn_Nice, "") << "the newline left over is a line of its own";
    EXPECT_STREQ(Prn_Norm, "XY");
    EXPECT_STREQ(Prn_Finish, "\x1bK");
    EXPECT_STREQ(Prn_Vert_NL, "");
    EXPECT_STREQ(Prn_Vert_Enable,
                 "\x1b"
                 "A");
    EXPECT_STREQ(Prn_Port,
                 "\x1b"
                 "2\n")
        << "every later line moves up by one";
}

}  // namespace

// A set-up written by a DOS editor ends its lines with CR LF: it reads as the
// same file with LF line ends, three-byte escape strings included. A CR that
// is not before a line feed is a byte of its string.
TEST(PrinterSetup, DosLineEndsReadAsLinuxOnes) {
    const std::string unix_file =
        "\x1b\r@\n\x1bL\n\x1bK\n\x1b*\x04\n\x1b"
        "A\n\x1b"
        "2\nlpt2\nL\n1.5\n";
    std::string dos_file;
    for (char c : unix_file) dos_file += c == '\n' ? std::string("\r\n") : std::string(1, c);
    read_setup(unix_file);
    const std::string strings[] = {Prn_Init,        Prn_Nice, Prn_Norm, Prn_Finish, Prn_Vert_NL,
                                   Prn_Vert_Enable, Prn_Port, Prn_Type, Prn_cres};
    EXPECT_STREQ(Prn_Init, "\x1b\r@");
    EXPECT_STREQ(Prn_Finish, "\x1b*\x04");
    read_setup(dos_file);
    const std::string dos_strings[] = {Prn_Init,        Prn_Nice, Prn_Norm, Prn_Finish, Prn_Vert_NL,
                                       Prn_Vert_Enable, Prn_Port, Prn_Type, Prn_cres};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(dos_strings[i], strings[i]) << "line " << i + 1;
    EXPECT_EQ(port_no, 1);
    EXPECT_EQ(print_type, PRINTER_LASER);
    EXPECT_DOUBLE_EQ(prn_res, 1.5);
}

// The set-up file written while the editor runs is read before the next
// print; an unchanged one is not read again, and the quality chosen stays.
TEST(PrinterSetup, AChangedFileIsReadAgainBeforeAPrint) {
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path directory =
        fs::temp_directory_path() / ("morva-setup-" + std::to_string(::getpid()));
    fs::create_directories(directory);
    fs::current_path(directory);
    std::ofstream("mvprint.cfg") << "\n\n\n\n\n\nlpt2\nL\n1\n";
    EXPECT_EQ(set_up_printer(), 1);
    EXPECT_EQ(print_type, PRINTER_LASER);
    Prn_Mode = Prn_Nice;
    EXPECT_EQ(refresh_printer_setup(), 0) << "unchanged";
    std::ofstream("mvprint.cfg") << "\n\n\n\n\n\ncom1\npdf\n1\n";
    EXPECT_EQ(refresh_printer_setup(), 1);
    EXPECT_EQ(print_type, PRINTER_PDF);
    EXPECT_EQ(port_no, 3);
    EXPECT_EQ(Prn_Mode, Prn_Nice) << "the quality chosen in Output set stays";
    EXPECT_EQ(refresh_printer_setup(), 0);
    fs::remove("mvprint.cfg");
    EXPECT_EQ(refresh_printer_setup(), 0) << "without a file the set-up in force stays";
    EXPECT_EQ(print_type, PRINTER_PDF);
    fs::current_path(previous);
    fs::remove_all(directory);
    set_printer_defaults();
}
