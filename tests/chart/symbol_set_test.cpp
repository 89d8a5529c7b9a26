// The symbols of the squares: characters of the font that is found, each
// one told apart from every other when printed 2 mm high.
#include "common/chart/symbol_set.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace morva::chart;

TEST(SymbolSet, HasEnoughDistinctCharactersWithGlyphsInTheFontFound) {
    ASSERT_GE(kSymbolSetSize, 100);
    const SymbolFont font = find_symbol_font();
    EXPECT_EQ(font.family, kSymbolFamily) << font.file;
    EXPECT_TRUE(font.missing.empty()) << font.missing.size() << " symbols have no glyph, first "
                                      << (font.missing.empty() ? 0 : font.missing.front());

    // The glyphs cairo draws them with: none is the font's "missing" glyph,
    // and no two characters share one.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, kSymbolFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    const std::set<char32_t> latin_page_beyond_latin1 = {
        0x152,  0x153,  0x160,  0x161,  0x178,  0x17D,  0x17E,  0x192,  0x2C6,
        0x2DC,  0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
        0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x20AC, 0x2122};
    std::set<unsigned long> glyphs;
    std::set<char32_t> codes;
    for (int i = 0; i < kSymbolSetSize; ++i) {
        const char32_t code = symbol_code(i);
        EXPECT_TRUE(codes.insert(code).second) << "symbol " << i << " repeats";
        EXPECT_GT(code, U' ') << "symbol " << i;
        EXPECT_FALSE(code == 0xA0 || (code >= 0x2000 && code <= 0x200F) || code == 0x3000)
            << "symbol " << i << " is a space";
        // A PDF puts the characters of the Latin code page (ASCII, Latin-1 and
        // a few more) in a font of their own: the symbols would stand in two
        // fonts, and the text of a row of squares would switch between them.
        EXPECT_TRUE(code >= 0x100 && !latin_page_beyond_latin1.count(code))
            << "symbol " << i << " is on the Latin code page";
        cairo_glyph_t* glyph = nullptr;
        int count = 0;
        const std::string text = symbol_utf8(i);
        ASSERT_EQ(cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, text.data(),
                                                   static_cast<int>(text.size()), &glyph, &count,
                                                   nullptr, nullptr, nullptr),
                  CAIRO_STATUS_SUCCESS);
        ASSERT_EQ(count, 1) << "symbol " << i;
        EXPECT_NE(glyph[0].index, 0u) << "symbol " << i << " has no glyph";
        EXPECT_TRUE(glyphs.insert(glyph[0].index).second) << "symbol " << i << " shares a glyph";
        cairo_glyph_free(glyph);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// The 16 print symbols have one advance in the font: drawn at one size each
// is one square wide, and a row of squares is a line of text without a move
// between its glyphs (a symbol of another width makes charts half as slow
// again).
TEST(SymbolSet, ThePrintSymbolsShareOneAdvance) {
    release_font_caches_at_exit();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_select_font_face(cr, kSymbolFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 1000);
    std::vector<double> advances;
    for (int i = 0; i < kPrintSymbols; ++i) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, symbol_utf8(i).c_str(), &extents);
        advances.push_back(extents.x_advance);
    }
    for (int i = 1; i < kPrintSymbols; ++i) {
        EXPECT_NEAR(advances[i], advances[0], 0.5) << "print symbol " << i;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Each symbol drawn in a 2 mm square at 600 dpi, centred on its ink: no two
// may differ in only a few dots (a small detail blurs away on paper).
TEST(SymbolSet, NoTwoSymbolsLookAlikeAt2Mm) {
    release_font_caches_at_exit();
    constexpr int kSide = 48;  // 2 mm at 600 dpi
    std::vector<std::vector<unsigned char>> pictures;
    for (int i = 0; i < kSymbolSetSize; ++i) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kSide, kSide);
        cairo_t* cr = cairo_create(surface);
        cairo_select_font_face(cr, kSymbolFamily, CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, kSide * 0.8);
        const std::string text = symbol_utf8(i);
        cairo_text_extents_t ink;
        cairo_text_extents(cr, text.c_str(), &ink);
        cairo_move_to(cr, (kSide - ink.width) / 2 - ink.x_bearing,
                      (kSide - ink.height) / 2 - ink.y_bearing);
        cairo_show_text(cr, text.c_str());
        cairo_surface_flush(surface);
        std::vector<unsigned char> dots(kSide * kSide);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                dots[y * kSide + x] = data[y * cairo_image_surface_get_stride(surface) + x] > 127;
            }
        }
        pictures.push_back(dots);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    int closest = kSide * kSide, first = 0, second = 0;
    for (int a = 0; a < kSymbolSetSize; ++a) {
        for (int b = a + 1; b < kSymbolSetSize; ++b) {
            int differ = 0;
            for (int k = 0; k < kSide * kSide; ++k) {
                differ += pictures[a][k] != pictures[b][k];
            }
            if (differ < closest) {
                closest = differ, first = a, second = b;
            }
        }
    }
    // At least 100 of the 2304 dots: more than a stroke across two thirds of
    // the square.
    EXPECT_GE(closest, 100) << "symbols " << first << " and " << second << " differ in " << closest
                            << " of " << kSide * kSide << " dots";
}

}  // namespace
