// The output channel's bytes: bit images at both densities, laser raster rows,
// the feeds between band lines, the laser page count and the line ends.
#include "print/channel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/band.h"
#include "print/printer.h"
#include "print_fixture.h"

namespace {

using print_test::read_file;
namespace fs = std::filesystem;

// Drives the output channel's functions and compares the raw bytes they leave in a temporary file
// named after the process id. SetUp puts the shared printer globals in a known state and opens the
// file; a test then changes globals such as print_type or Prn_Mode, allocates a band buffer where
// it needs one, and sends. bytes() closes the file before reading it, so it has to follow the last
// output. TearDown frees the band buffer and removes the file, even when SetUp's assertion has
// failed.
class Channel : public ::testing::Test {
  protected:
    fs::path file = fs::temp_directory_path() / ("morva-channel-" + std::to_string(::getpid()));
    void SetUp() override {
        // Called first, so that whatever it sets, the values assigned below are the ones that
        // hold.
        set_printer_defaults();
        laser_rows = MAX_BAND_ROWS;
        pcount = lcount = 0;
        for (short& feed : prn_width) feed = MAX_BAND_ROWS;
        reset_band();
        ASSERT_EQ(open_print_path(file.c_str()), 1);
    }
    void TearDown() override {
        free_band_buffer();
        fs::remove(file);
    }
    // Closing comes before reading so that buffered output is in the file; bytes written by the
    // close itself are therefore part of the result.
    std::string bytes() {
        EXPECT_EQ(close_print(), 1);
        return read_file(file);
    }
    // A band buffer of `width` columns, line 0 holding 1, 2, 3, ...
    static void numbered_line(int width) {
        // A failed ASSERT here leaves just this helper, not the test that called it.
        ASSERT_TRUE(alloc_band_buffer(width));
        for (int column = 0; column < width; ++column)
            band_byte(column, 0) = static_cast<unsigned char>(column + 1);
    }
};

// Each value from 1 to count, repeated in place: numbers(3, 2) gives 1 1 2 2 3 3.
std::string numbers(int count, int times) {
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += std::string(static_cast<std::size_t>(times), static_cast<char>(k));
    return text;
}

TEST_F(Channel, SingleDensitySendsEachColumnOnce) {
    numbered_line(85);
    graphics_out(0);
    // The column count goes out low byte first, so 85 is 85, 0. The zero is appended as a char
    // because a "\0" inside a literal would end the string there.
    EXPECT_EQ(bytes(), std::string("\x1bK") + char(85) + char(0) + numbers(85, 1));
}

TEST_F(Channel, DoubleDensityAnnouncesTwiceTheColumnsAndSendsEveryByteTwice) {
    Prn_Mode = Prn_Nice;
    numbered_line(85);
    graphics_out(0);
    EXPECT_EQ(bytes(), std::string("\x1bL") + char(170) + char(0) + numbers(85, 2));
    // Column 40 held 41 before sending, so a 0 here can't be left over from the start.
    EXPECT_EQ(band_byte(40, 0), 0) << "every byte sent is cleared";
}

TEST_F(Channel, LaserRowsOf85ColumnsAre11Bytes) {
    print_type = PRINTER_LASER;
    ASSERT_TRUE(alloc_band_buffer(85));
    band_byte(0, 0) = 0x80;   // top row, first column
    band_byte(84, 0) = 0x01;  // bottom row, last column
    graphics_out(0);
    std::string row0 = "\x1b*b11W" + std::string(1, '\x80') + std::string(10, '\0');
    std::string middle = "\x1b*b11W" + std::string(11, '\0');
    // Column 84 is bit 84 % 8 = 4 from the left of byte 84 / 8 = 10: 0x80 >> 4 is 0x08. The last
    // three bits of the 11 bytes are padding.
    std::string row7 = "\x1b*b11W" + std::string(10, '\0') + std::string(1, '\x08');
    std::string rows = row0;
    for (int k = 1; k < 7; ++k) rows += middle;
    rows += row7;
    EXPECT_EQ(bytes(), "\x1b*t75R\x1b*r1A" + rows + "\x1b*rB\x1b*p0X");
}

TEST_F(Channel, HighQualityLaserIs150DotsPerInch) {
    print_type = PRINTER_LASER;
    Prn_Mode = Prn_Nice;
    ASSERT_TRUE(alloc_band_buffer(8));
    graphics_out(0);
    EXPECT_EQ(bytes().substr(0, 7), "\x1b*t150R");
}

// Two band lines: the second 3 rows high, stored as the count of the first.
void three_row_line_after_a_count_of_three() {
    ASSERT_TRUE(alloc_band_buffer(1));
    prn_width[0] = 3;
    print_buffer(0xFF);
    prn_width[1] = 8;
    print_buffer(0x07);
    graphics_line(2);
}

TEST_F(Channel, DotMatrixFeedsTheHeightOfTheNextLine) {
    margin_string[0][0] = 'A';
    three_row_line_after_a_count_of_three();
    // The literals are split after \x1b because a hex escape swallows the hex digits that follow
    // it, and both A and 2 are such digits.
    const std::string first = std::string("A    \x1bK\x01") + '\0' + "\xff" +
                              "\x1b"
                              "A\x03\x1b"
                              "2\r\n";
    const std::string second = std::string("     \x1bK\x01") + '\0' + "\x07" +
                               "\x1b"
                               "A\x08\x1b"
                               "2\r\n";
    EXPECT_EQ(bytes(), first + second);
    EXPECT_EQ(margin_string[0][0], ' ') << "a sent margin becomes blanks";
    EXPECT_EQ(buf_ptr, 0);
    EXPECT_EQ(current_line, 0);
}

TEST_F(Channel, LaserSendsOnlyTheOccupiedRowsOfALine) {
    print_type = PRINTER_LASER;
    three_row_line_after_a_count_of_three();
    const std::string all = bytes();
    // Skips the first line's raster, up to and including its 4-byte end command, so that the count
    // below covers the second line alone.
    const std::string second = all.substr(all.find("\x1b*rB") + 4);
    int rows = 0;
    for (std::size_t at = second.find("\x1b*b1W"); at != std::string::npos;
         at = second.find("\x1b*b1W", at + 1))
        ++rows;
    EXPECT_EQ(rows, 3);
    EXPECT_NE(second.find("\x1b*b1W\x80\x1b*b1W\x80\x1b*b1W\x80"), std::string::npos)
        << "rows 5 to 7 of the line";
    EXPECT_EQ(all.substr(0, 7), "\x1b*p130X") << "raster at 130 dots, then the margin at the left";
}

TEST_F(Channel, LaserFeedsAFormBeforeThe55thCountedTextLine) {
    print_type = PRINTER_LASER;
    ASSERT_TRUE(alloc_band_buffer(8));
    // At 75 dots per inch every 13th raster row counts a text line: 54 lines
    // take 702 rows, and the 715th row begins the 55th.
    const int rows_for_55_lines = 13 * 55;
    int form_feed_row = -1, row = 0;
    std::string all;
    // 715 / 8 + 1 = 90 bands of 8 rows make 720 rows, enough to pass row 715.
    for (int line = 0; line < rows_for_55_lines / 8 + 1; ++line) graphics_out(0);
    all = bytes();
    // The bands are blank, so a '\f' in the bytes can't be raster data. At the first one, row
    // holds the number of rows sent before it.
    for (std::size_t at = 0; at < all.size(); ++at) {
        if (all.compare(at, 3, "\x1b*b") == 0)
            ++row;
        if (all[at] == '\f' && form_feed_row < 0)
            form_feed_row = row;
    }
    EXPECT_EQ(form_feed_row, rows_for_55_lines - 1) << "the form feed comes before row 715";
    EXPECT_EQ(pcount, 0);
}

TEST_F(Channel, VerticalSpaceInBothFamilies) {
    vertical_space(9);
    print_type = PRINTER_LASER;
    vertical_space(9);
    // Everything up to "\r\n" comes from the first call; the laser call adds the lone "\r".
    EXPECT_EQ(bytes(),
              "\x1b"
              "A\x09\x1b"
              "2\r\n\r");
}

TEST_F(Channel, LaserSetUpSequence) {
    hp_setup();
    EXPECT_EQ(bytes(), "\x1b&k2G\x1b&l0P\x1b&l0O\x1b&l6D\x1b&k4S\x1b&l1L\x1b*p0X");
}

TEST_F(Channel, BandLinesFillInTurnAndTheThirdSendsAll) {
    ASSERT_TRUE(alloc_band_buffer(2));
    for (int k = 0; k < 5; ++k) print_buffer(static_cast<unsigned char>(k + 1));
    EXPECT_EQ(current_line, 2);
    EXPECT_EQ(buf_ptr, 1);
    print_buffer(6);
    EXPECT_EQ(current_line, 0) << "the third full line sent all three";
    const std::string all = bytes();
    EXPECT_NE(all.find(std::string("\x1bK\x02") + '\0' + "\x01\x02"), std::string::npos);
    EXPECT_NE(all.find(std::string("\x1bK\x02") + '\0' + "\x05\x06"), std::string::npos);
}

TEST(ChannelWidth, BandLinesWiderThanTheBufferAllowsAreRefused) {
    EXPECT_TRUE(alloc_band_buffer(MAX_DOT_WIDTH));
    EXPECT_FALSE(alloc_band_buffer(MAX_DOT_WIDTH + 1));
    EXPECT_FALSE(alloc_band_buffer(0));
    // This test has no fixture whose TearDown would free the buffer.
    free_band_buffer();
}

}  // namespace
