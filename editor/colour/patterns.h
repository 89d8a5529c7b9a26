// The print symbols in use: the table the symbol charts print from and the
// symbol editor changes, and its saved copy.
#pragma once

#include <array>
#include <cstdint>

#include "common/symbols.h"

inline constexpr int PATTERN_COUNT = morva::symbols::kSymbolCount;
inline constexpr int PATTERN_BYTES = morva::symbols::kSymbolBytes;
inline constexpr int PATTERN_TABLE_SIZE = PATTERN_COUNT * PATTERN_BYTES;  // 128

using PatternTable = std::array<std::uint8_t, PATTERN_TABLE_SIZE>;

// The built-in symbols as one table of 128 bytes.
constexpr PatternTable default_pattern_table() {
    PatternTable table{};
    for (int p = 0; p < PATTERN_COUNT; ++p)
        for (int k = 0; k < PATTERN_BYTES; ++k)
            table[p * PATTERN_BYTES + k] = morva::symbols::kDefaultTable[p][k];
    return table;
}

// Symbol p is bytes 8p to 8p + 7: one byte per dot column from the left, bit 7
// the top dot. The built-in symbols until the symbol file replaces them.
inline PatternTable pattern = default_pattern_table();
// The copy read from the symbol file, and the copy kept while the editor runs.
inline PatternTable patternsav = {};

// Reads "morvpat.cfg" from the current directory, else along PATH (then
// path), else from the user's settings directory: 1 when its 128 bytes
// replaced the symbols, 0 when they stay.
short read_patterns();
// Writes the symbols into "morvpat.cfg" in the current directory (in the
// user's settings directory when that is the home directory), completely or
// not at all; 0 after telling the user that it failed.
short save_patterns();
// Draws symbol `number` at its natural size in the current colour: bit l of
// byte k is the pixel (x + k, y + 7 - l); 0-bits leave the screen as it was.
void outpat(short x, short y, short number);
// Shows symbol `number` magnified in the symbol editor's dot area.
void outeditpat(short number);
// The symbol editor ("Edit patrn"): 1 when left with "OK!", else 0.
short edit_pattern();
