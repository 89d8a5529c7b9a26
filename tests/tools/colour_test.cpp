// Colour differences, palette rounding, the standard numbering and thread
// tables, as the converters and charts rely on them.
#include "common/colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>

#include "common/threads.h"

namespace {

using morva::colour::ciede2000;
using morva::colour::Lab;
using morva::colour::Rgb8;

// The expected differences are given to four decimals, so a tolerance of 1e-4 is about as tight as
// this table allows.
TEST(Colour, Ciede2000MatchesThePublishedPairs) {
    struct Pair {
        Lab x, y;
        double difference;
    };
    // Pairs from the published CIEDE2000 test data: blues, greys, a hue
    // wrapping round zero, a large difference, a near-black pair.
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.4900, -0.0010}, {50, -2.4900, 0.0009}, 7.1792},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    // Each pair is tried in both orders. The formula works with signed chroma and hue differences,
    // and swapping the colours flips those signs without changing the distance, so a slip in the
    // mean hue or the rotation term can show in one order alone.
    for (const Pair& pair : pairs) {
        EXPECT_NEAR(ciede2000(pair.x, pair.y), pair.difference, 1e-4);
        EXPECT_NEAR(ciede2000(pair.y, pair.x), pair.difference, 1e-4);
    }
}

// White gives L 100 and a and b of 0 only if the reference white matches the white of the RGB
// matrix. A mismatch would tint every grey.
TEST(Colour, LabOfWhiteAndRed) {
    const Lab white = morva::colour::lab_from_rgb8({255, 255, 255});
    EXPECT_NEAR(white.l, 100.0, 0.01);
    EXPECT_NEAR(white.a, 0.0, 0.01);
    EXPECT_NEAR(white.b, 0.0, 0.01);
    const Lab red = morva::colour::lab_from_rgb8({255, 0, 0});
    EXPECT_NEAR(red.l, 53.24, 0.05);
    EXPECT_NEAR(red.a, 80.09, 0.05);
    EXPECT_NEAR(red.b, 67.20, 0.05);
}

// Every 8-bit colour on a coarse grid comes back from its CIELAB exactly;
// a colour beyond what sRGB shows is held at the edge.
TEST(Colour, LabBackToRgb8) {
    // Steps of 15 hit both ends, since 255 is 17 * 15, so each channel takes 18 values and 5832
    // colours are tried.
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 15) {
            for (int b = 0; b < 256; b += 15) {
                const Rgb8 c{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                             static_cast<std::uint8_t>(b)};
                const Rgb8 back = morva::colour::rgb8_from_lab(morva::colour::lab_from_rgb8(c));
                // Packing the channels into one integer lets a single assertion compare all three.
                // The 8-bit values widen to int before the multiplication, so nothing overflows.
                ASSERT_EQ(back.r * 65536 + back.g * 256 + back.b, r * 65536 + g * 256 + b);
            }
        }
    }
    // This colour needs a negative amount of green and more blue than full, so green has to stop
    // at 0 and blue at 255 instead of wrapping round in eight bits.
    const Rgb8 beyond = morva::colour::rgb8_from_lab({50, 120, -120});
    EXPECT_EQ(beyond.g, 0);
    EXPECT_EQ(beyond.b, 255);
}

TEST(Colour, PaletteEntriesRoundBothWaysAndSurviveTheTrip) {
    for (int v = 0; v < 64; ++v) {
        // An entry holds red in the low byte, then green, then blue, each from 0 to 63. For v = 10
        // it is 0x05350A: red 10, green 53, blue 5. Unequal channels make a swapped order show.
        const std::int32_t entry = v | ((63 - v) << 8) | ((v / 2) << 16);
        // The trip starts from the coarser scale because only that direction can be exact.
        // Rounding to 8 bits is off by at most half a step, about 0.12 of a 6-bit step, so
        // rounding back finds the same entry.
        EXPECT_EQ(
            morva::colour::palette_entry_from_rgb8(morva::colour::rgb8_from_palette_entry(entry)),
            entry);
    }
    // Rounded, not cut: 4/255 is nearer 1/63 than 0.
    EXPECT_EQ(morva::colour::palette_entry_from_rgb8({4, 255, 0}), 0x003F01);
    // Each channel is scaled by 255/63: 1 gives 4.05, rounded to 4; 42 gives exactly 170; 63 gives
    // 255.
    const Rgb8 eight = morva::colour::rgb8_from_palette_entry(0x3F2A01);
    EXPECT_EQ(eight.r, 4);
    EXPECT_EQ(eight.g, 170);
    EXPECT_EQ(eight.b, 255);
}

// The colour goes through 8 bits, the same way a caller's own colours reach CIELAB. The number
// indexes the palette unchecked, so it must be a valid one.
Lab standard(int number) {
    return morva::colour::lab_from_rgb8(
        morva::colour::rgb8_from_palette_entry(morva::colour::kStandardPalette[number]));
}

TEST(Colour, TheStandardColoursTakeTheirOwnNumbers) {
    std::vector<int> order(16);
    std::iota(order.begin(), order.end(), 0);
    std::reverse(order.begin(), order.end());
    // Reversed, the list holds 12 at index 3 and 6 at index 9; the swap exchanges them. The order
    // is then neither rising nor falling, so returning positions or sorted numbers would not pass.
    std::swap(order[3], order[9]);
    std::vector<Lab> colours;
    for (int number : order) {
        colours.push_back(standard(number));
    }
    // The result is parallel to the input: element i is the number for colours[i].
    EXPECT_EQ(morva::colour::numbers_for_standard_palette(colours), order);
}

TEST(Colour, AFewColoursTakeTheNearestNumbersDarkestBlackLightestWhite) {
    const std::vector<Lab> colours = {
        morva::colour::lab_from_rgb8({250, 245, 240}),  // off-white
        morva::colour::lab_from_rgb8({20, 10, 12}),     // near black
        morva::colour::lab_from_rgb8({200, 30, 30}),    // a red
    };
    const std::vector<int> numbers = morva::colour::numbers_for_standard_palette(colours);
    // The answers stay in input order: 15 for the off-white, 0 for the near black, 4 for the red.
    EXPECT_EQ(numbers, (std::vector<int>{15, 0, 4}));
    EXPECT_TRUE(morva::colour::numbers_for_standard_palette({}).empty());
}

TEST(Threads, TheBuiltInTableLabelsAndFindsItsThreads) {
    const morva::threads::Table& dmc = morva::threads::dmc();
    ASSERT_EQ(dmc.threads.size(), 454u);
    const morva::threads::Thread* red = morva::threads::named_thread(dmc, "DMC 321");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(morva::threads::label(dmc, *red), "DMC 321 Red");
    // Addresses are compared, so nearest() has to return the table's own element, not a copy. The
    // thread is at distance zero from its own colour.
    EXPECT_EQ(&morva::threads::nearest(dmc, red->lab), red);

    struct Case {
        const char* name;
        const char* number;  // null: no thread
    };
    // The cases fix the lookup rules: a leading brand is optional and its case and extra blanks do
    // not matter, the number must come next as a whole word, and words after it are ignored. So
    // "3210" does not find 321, "Red 321" finds nothing, and "WHITE" without the brand is no
    // thread although "DMC White" is.
    const Case cases[] = {
        {"DMC 321 Red", "321"}, {"dmc 321", "321"},    {"321 Red", "321"},      {"321", "321"},
        {"DMC White", "White"}, {"DMC  ecru", "Ecru"}, {"B5200 snow", "B5200"}, {"WHITE", nullptr},
        {"3210", nullptr},      {"Red 321", nullptr},  {"", nullptr},           {"DMC", nullptr},
    };
    for (const Case& c : cases) {
        const morva::threads::Thread* thread = morva::threads::named_thread(dmc, c.name);
        if (c.number == nullptr) {
            EXPECT_EQ(thread, nullptr) << c.name;
        } else {
            ASSERT_NE(thread, nullptr) << c.name;
            EXPECT_EQ(thread->number, c.number) << c.name;
        }
    }
}

TEST(Threads, AnOwnTableIsReadOrRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* error;  // null: read
    };
    const Case cases[] = {
        {"number,name,r,g,b\r\nA1,Moss Green,40,90,30\r\n\r\nA2,Sky,120,180,250\r\n", nullptr},
        {"number,name,r,g,b\nA1,Moss,40,90\n", "mine.csv line 2: expected number,name,r,g,b"},
        {"number,name,r,g,b\nA1,Moss,40,90,30\nA2,Sky,120,256,250\n",
         "mine.csv line 3: expected number,name,r,g,b"},
        {"number,name,r,g,b\n,Moss,40,90,30\n", "mine.csv line 2: expected number,name,r,g,b"},
        {"number,name,r,g,b\n", "mine.csv: no threads in the table"},
    };
    for (const Case& c : cases) {
        morva::threads::Table table;
        std::string error;
        const bool read = morva::threads::parse_table(c.text, "mine.csv", table, error);
        if (c.error == nullptr) {
            ASSERT_TRUE(read) << error;
            ASSERT_EQ(table.threads.size(), 2u);
            EXPECT_EQ(morva::threads::label(table, table.threads[0]), "A1 Moss Green");
            // The table has no brand, so the text starts with the number. It matches despite its
            // lower case, and "my sky" is not compared with the name.
            EXPECT_EQ(morva::threads::named_thread(table, "a2 my sky")->name, "Sky");
        } else {
            EXPECT_FALSE(read);
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(Threads, TheOptionNamesTheBuiltInTableOrAFile) {
    // One table serves all the calls, so each successful call must replace the earlier contents;
    // the checks after the file is read would otherwise still see Anchor's brand and threads.
    morva::threads::Table table;
    std::string error;
    ASSERT_TRUE(morva::threads::table_from_option("DMC", table, error));
    EXPECT_EQ(table.brand, "DMC");
    ASSERT_TRUE(morva::threads::table_from_option("anchor", table, error));
    EXPECT_EQ(table.brand, "Anchor");
    EXPECT_EQ(table.threads.size(), 444u);
    EXPECT_FALSE(morva::threads::table_from_option("no-such-table.csv", table, error));
    EXPECT_EQ(error, "no-such-table.csv: No such file or directory");
    const std::string path = testing::TempDir() + "threads_option.csv";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(path) << "number,name,r,g,b\n7,Seven,7,7,7\n";
    ASSERT_TRUE(morva::threads::table_from_option(path, table, error)) << error;
    EXPECT_EQ(table.brand, "");
    EXPECT_EQ(table.threads.at(0).number, "7");
    std::remove(path.c_str());
}

// Anchor's threads by the words charts use for them, and a table whose
// brand column gives each thread its brand.
TEST(Threads, AnchorAndTablesOfSeveralBrands) {
    const morva::threads::Table& anchor = morva::threads::anchor();
    // "ANC" stands for the brand as well as "Anchor" does. The label ends after the number even
    // when the text searched for added a name.
    for (const char* name : {"Anchor 403", "ANC 403 Black", "anc  403", "403"}) {
        const morva::threads::Thread* thread = morva::threads::named_thread(anchor, name);
        ASSERT_NE(thread, nullptr) << name;
        EXPECT_EQ(morva::threads::label(anchor, *thread), "Anchor 403") << name;
    }
    // A foreign brand word is not skipped: the number 403 exists here, but not as a DMC thread.
    EXPECT_EQ(morva::threads::named_thread(anchor, "DMC 403"), nullptr);
    EXPECT_EQ(morva::threads::named_thread(morva::threads::dmc(), "ANC 310"), nullptr);

    morva::threads::Table table;
    std::string error;
    ASSERT_TRUE(morva::threads::parse_table(
        "brand,number,name,r,g,b\nDMC,310,Black,0,0,0\nAnchor,403,,1,1,1\n,X1,Mine,2,2,2\n",
        "mixed.csv", table, error))
        << error;
    std::vector<std::string> labels;
    for (const morva::threads::Thread& thread : table.threads)
        labels.push_back(morva::threads::label(table, thread));
    // Empty fields leave no stray blanks: the Anchor row has no name and the X1 row has no brand,
    // and each label is just the parts that are there.
    EXPECT_EQ(labels, (std::vector<std::string>{"DMC 310 Black", "Anchor 403", "X1 Mine"}));
    EXPECT_EQ(morva::threads::named_thread(table, "ANC 403"), &table.threads[1]);
    EXPECT_EQ(morva::threads::named_thread(table, "DMC 403"), nullptr);
    // The row has seven fields under a header of six, and the error quotes the header form with
    // the brand column.
    EXPECT_FALSE(morva::threads::parse_table("brand,number,name,r,g,b\n310,Black,0,0,0,0,0\n",
                                             "mixed.csv", table, error));
    EXPECT_EQ(error, "mixed.csv line 2: expected brand,number,name,r,g,b");
}

}  // namespace
