// The shell's pure rules: row numbers of pointer positions, the menu row
// under the pointer, the menu keys and the byte layout of morva.cfg.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "colour/color.h"
#include "print/print.h"
#include "sheet/dbase.h"
#include "shell/config.h"
#include "shell/errors.h"
#include "shell/menus.h"
#include "ui/io.h"
#include "ui/status.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/pick.h"

// A value below zero is truncated and then lowered by one, so -0.5 gives 0 - 1 = -1 and the whole
// number -2.0 gives -3, one less than its floor. Negative zero is not below zero and stays 0.
TEST(Rnd, TruncatesUpwardsAndGoesOneFurtherBelowZero) {
    const struct {
        double value;
        short row;
    } cases[] = {{0.0, 0},   {0.5, 0},   {3.99, 3},  {199.5, 199},
                 {-0.5, -1}, {-1.5, -2}, {-2.0, -3}, {-0.0, 0}};
    for (const auto& c : cases) EXPECT_EQ(rnd(c.value), c.row) << c.value;
}

// The row is a short, and converting a double outside its range is undefined in C++, so the limits
// have to be applied before the conversion.
TEST(Rnd, ClampsValuesBeyondSixteenBits) {
    EXPECT_EQ(rnd(1e9), 32767);
    EXPECT_EQ(rnd(-1e9), -32768);
}

TEST(MenuRow, RowsOfTheItems) {
    const struct {
        short y, count, item;
    } cases[] = {
        {20, 8, 0},
        {54, 8, 0},
        {55, 8, -1},  // above the items, and the gap row
        {56, 8, 0},
        {60, 8, 0},
        {70, 8, 0},
        {71, 8, 1},
        {85, 8, 1},
        {86, 8, 2},
        {160, 8, 6},
        {161, 8, 7},
        {400, 8, 7},  // below the last item: the last
                      // item
        {400, 12, 11},
        {221, 12, 11},
        {220, 12, 10},
        {400, 6, 5},
    };
    // Each item is 15 rows high and item k starts at row 56 + 15k. Row 220 gives (220 - 56) / 15 =
    // 10 and row 221 gives 11. Results past the end are held at count - 1, and of the rows above
    // 56 only 55 gives -1.
    for (const auto& c : cases) EXPECT_EQ(menu_item_at_row(c.y, c.count), c.item) << "row " << c.y;
}

TEST(MenuTables, EveryItemIsTenCharactersWithOneKeyUniqueInItsMenu) {
    const short counts[8] = {8, 12, 11, 11, 7, 10, 6, 12};
    const char* const titles[8] = {"MAIN", "EDIT", "FILE",  "SWITCH",
                                   "VIEW", "DRAW", "PRINT", "SETUP"};
    for (int m = 0; m < 8; ++m) {
        EXPECT_STREQ(menus[m].title, titles[m]);
        // This stops the test on a mismatch, because the loop below uses the count to index the
        // items.
        ASSERT_EQ(menus[m].count, counts[m]) << titles[m];
        std::vector<char> keys;
        for (int k = 0; k < menus[m].count; ++k) {
            const char* item = menus[m].items[k].text;
            EXPECT_EQ(std::strlen(item), 10u) << '"' << item << '"';
            int capitals = 0;
            for (const char* c = item; *c; ++c) capitals += (*c >= 'A' && *c <= 'Z');
            // The single capital marks the hot key, which menu_item_key returns in lower case. A
            // second capital would make the key ambiguous.
            EXPECT_EQ(capitals, 1) << item;
            const char key = menu_item_key(item);
            // Each key is compared with those of the items before it, so a duplicate is reported
            // at the later item.
            for (char other : keys) EXPECT_NE(other, key) << titles[m] << " " << item;
            keys.push_back(key);
        }
        EXPECT_STREQ(menus[m].items[menus[m].count - 1].text, m == 0 ? "Quit      " : "Go to main");
    }
    EXPECT_EQ(menu_item_key("r/C merge "), 'c');
    EXPECT_EQ(menu_item_key("set-Up    "), 'u');
}

// Puts every setting back to its built-in value after a test.
class ConfigLayout : public ::testing::Test {
  protected:
    // Tests also call this between encoding and decoding, so that a value they find afterwards
    // must have come from the bytes and not from the globals.
    void TearDown() override {
        std::memcpy(cur_pal, STANDARD_PALETTE, sizeof cur_pal);
        std::memcpy(patno, STANDARD_PATNO, sizeof patno);
        for (int c = 0; c < COLOURS; ++c) {
            // strcpy stops at the terminator, so the slot is cleared first to remove the tail of a
            // longer name.
            std::memset(colorname[c], 0, COLOUR_NAME_SIZE);
            std::strcpy(colorname[c], STANDARD_NAMES[c]);
        }
        AWID = 100, ALEN = 200, ASIZE = 20000, PWID = 60, wratio = 0.875;
        smlbackcolor = 7, bigbackcolor = 0;
        tracking = 1, diskprint = 0, mes_on = 1, copies = 1, gridlines = 1, col_direction = 1;
    }
    // Reads a signed little-endian number; the caller keeps offset + size within the vector. For
    // -2 in two bytes, FE FF gives 0xFFFE, bit 15 is set, and the bits from 16 up are filled with
    // ones. Eight bytes need no filling, and a shift by 64 would be undefined.
    static std::int64_t at(const std::vector<unsigned char>& b, std::size_t offset, int size) {
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) value |= std::uint64_t{b[offset + i]} << (8 * i);
        if (size < 8 && (value >> (8 * size - 1)) & 1)
            value |= ~std::uint64_t{0} << (8 * size);
        return static_cast<std::int64_t>(value);
    }
};

// The offsets add up without padding: 16 colours of 4 bytes end at 64, 16 pattern numbers of 2 at
// 96, 16 names of 30 at 576. Columns, rows, print width and ratio then end at 594, and eight
// shorts at 610.
TEST_F(ConfigLayout, FieldsSitAtTheirOffsetsLittleEndian) {
    cur_pal[1] = 0x00112233;
    patno[15] = -2;
    std::strcpy(colorname[15], "WHITE AS SNOW");
    AWID = 120, ALEN = 80, PWID = 45, wratio = 1.25;
    smlbackcolor = 3, bigbackcolor = 4, tracking = 0, diskprint = 1, mes_on = 0, copies = 0;
    gridlines = 0, col_direction = 0;

    const std::vector<unsigned char> b = encode_config();
    ASSERT_EQ(b.size(), static_cast<std::size_t>(CONFIG_FILE_SIZE));
    EXPECT_EQ(b[4], 0x33);
    EXPECT_EQ(b[5], 0x22);
    EXPECT_EQ(b[6], 0x11);
    EXPECT_EQ(b[7], 0x00);
    EXPECT_EQ(at(b, 0, 4), 0);         // palette entry 0, black
    EXPECT_EQ(at(b, 64, 2), 3);        // patno[0]
    EXPECT_EQ(at(b, 64 + 30, 2), -2);  // patno[15]
    EXPECT_EQ(std::memcmp(&b[96], "BLACK\0", 6), 0);
    EXPECT_EQ(std::memcmp(&b[96 + 15 * 30], "WHITE AS SNOW\0", 14), 0);
    EXPECT_EQ(at(b, 576, 4), 120);  // columns before rows
    EXPECT_EQ(at(b, 580, 4), 80);
    EXPECT_EQ(at(b, 584, 2), 45);
    double ratio;
    // Offset 586 is not a multiple of 8, so the double is copied out rather than read through a
    // cast pointer.
    std::memcpy(&ratio, &b[586], 8);
    EXPECT_EQ(ratio, 1.25);
    const std::int64_t shorts[] = {3, 4, 0, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(at(b, 594 + 2 * i, 2), shorts[i]) << "offset " << 594 + 2 * i;
}

TEST_F(ConfigLayout, ReadsBackWhatItWrote) {
    AWID = 120, ALEN = 80, wratio = 0.5, col_direction = 0, cur_pal[9] = 0x3F0000;
    const std::vector<unsigned char> b = encode_config();
    TearDown();
    ASSERT_TRUE(decode_config(b.data(), b.size()));
    EXPECT_EQ(AWID, 120);
    EXPECT_EQ(ALEN, 80);
    EXPECT_EQ(wratio, 0.5);
    EXPECT_EQ(col_direction, 0);
    EXPECT_EQ(cur_pal[9], 0x3F0000);
}

TEST_F(ConfigLayout, AShortFileKeepsTheFieldsFromTheShortOneOn) {
    AWID = 120, ALEN = 80, gridlines = 0, col_direction = 0, PWID = 33;
    std::vector<unsigned char> b = encode_config();
    TearDown();
    // 609 bytes: the last switch is not there whole.
    EXPECT_FALSE(decode_config(b.data(), 609));
    // The grid switch lies at 606 and 607, inside the 609 bytes, so it is taken even though
    // decoding returns false. The column direction needs bytes 608 and 609 and keeps its reset
    // value.
    EXPECT_EQ(gridlines, 0);
    EXPECT_EQ(col_direction, 1);
    TearDown();
    // Cut inside the print width: the columns and rows were read, the rest stays.
    EXPECT_FALSE(decode_config(b.data(), 585));
    EXPECT_EQ(AWID, 120);
    EXPECT_EQ(ALEN, 80);
    EXPECT_EQ(PWID, 60);
    EXPECT_EQ(gridlines, 1);
}

TEST(CriticalErrors, MessagesOfTheCodes) {
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "Write protected diskette!"},
                 {2, "The device isn't ready..."},
                 {9, "Please put paper in the printer..."},
                 {12, "General failure..."},
                 {13, "Undefined error"},
                 {14, "Undefined error"},
                 {15, "Invalid disk change"},
                 {16, "Undefined error"},
                 {255, "Undefined error"}};
    for (const auto& c : cases) EXPECT_STREQ(critical_error_message(c.code), c.text) << c.code;
}

TEST(CriticalErrors, OnlyDeviceFailuresAbandonTheCommandOnceInstalled) {
    // Before installation (the setting files at start) nothing is thrown.
    EXPECT_NO_THROW(check_device_error(EROFS, true));
    // Installation is state shared by the whole process, so the test removes it again before its
    // last check.
    intceinstall();
    try {
        check_device_error(EROFS, true);
        ADD_FAILURE() << "a read-only file system is a device failure";
    } catch (const CriticalError& failure) {
        // The exception is caught by hand because its code is examined too.
        EXPECT_STREQ(critical_error_message(failure.code), "Write protected diskette!");
    }
    EXPECT_THROW(check_device_error(EIO, false), CriticalError);
    // A missing file or a refused permission is no device failure, so it does not throw even while
    // installed.
    EXPECT_NO_THROW(check_device_error(ENOENT, false));
    EXPECT_NO_THROW(check_device_error(EACCES, true));
    intceremove();
    EXPECT_NO_THROW(check_device_error(EIO, true));
}

TEST_F(ConfigLayout, APrintWidthNoChartCanBePrintedWithIsTheBuiltInOne) {
    const struct {
        short width, taken;
    } cases[] = {{1, 1}, {299, 299}, {0, 60}, {-5, 60}, {300, 60}, {32767, 60}};
    for (const auto& c : cases) {
        PWID = c.width;
        const std::vector<unsigned char> b = encode_config();
        TearDown();
        // 33 is neither a case nor the built-in 60, so a rejected width that merely left the old
        // value alone would show up here.
        PWID = 33;
        ASSERT_EQ(apply_config(b.data(), b.size()), 1);
        EXPECT_EQ(PWID, c.taken) << c.width;
        TearDown();
    }
}
