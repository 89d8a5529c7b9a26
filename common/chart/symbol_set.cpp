/*
 * Turns symbol numbers into UTF-8 text and asks fontconfig which font stands in for kSymbolFamily
 * and which symbols it lacks. The search first registers the release of the font caches, because
 * it is itself a user of them.
 */
#include "common/chart/symbol_set.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace morva::chart {

void release_font_caches_at_exit() {
    // A local static is initialised once, so repeated calls register one handler. Cairo is reset
    // first, as its cached fonts may still hold fontconfig objects when FcFini runs.
    static const bool registered = std::atexit([] {
                                       cairo_debug_reset_static_data();
                                       FcFini();
                                   }) == 0;
    (void)registered;
}

std::string symbol_utf8(int index) {
    // The index is not checked. Symbol 0, 0x26AB, takes the three-byte branch and gives E2 9A AB;
    // 0x0393 takes two bytes, CE 93.
    const char32_t code = symbol_code(index);
    std::string text;
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text;
}

SymbolFont find_symbol_font() {
    release_font_caches_at_exit();
    SymbolFont found;
    // The pattern cairo asks fontconfig for when it selects the family.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kSymbolFamily));
    if (pattern == nullptr) {
        return found;
    }
    // FcFontMatch needs both substitutions done beforehand. It returns the nearest font even when
    // the family is not installed, hence the check of each character below.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcCharSet* charset = nullptr;
    if (match != nullptr) {
        FcChar8* text = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch) {
            found.family = reinterpret_cast<const char*>(text);
        }
        if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) {
            found.file = reinterpret_cast<const char*>(text);
        }
        FcPatternGetCharSet(match, FC_CHARSET, 0, &charset);
    }
    for (int index = 0; index < kSymbolSetSize; ++index) {
        // Without a character set every symbol counts as missing.
        if (charset == nullptr || !FcCharSetHasChar(charset, symbol_code(index))) {
            found.missing.push_back(index);
        }
    }
    if (match != nullptr) {
        // The strings were copied, but the character set still belongs to the match, so this must
        // follow the loop.
        FcPatternDestroy(match);
    }
    return found;
}

}  // namespace morva::chart
