// The drawing's colours: palette, print-symbol numbers and names; the colour
// picker and the colour filter.
#pragma once

#include <cstdint>

inline constexpr int COLOURS = 16;
inline constexpr int COLOUR_NAME_SIZE = 30;

// The standard 16-colour set, 0x00BBGGRR with 6-bit components.
inline constexpr std::int32_t STANDARD_PALETTE[COLOURS] = {
    0x000000, 0x2A0000, 0x002A00, 0x2A2A00, 0x00002A, 0x2A002A, 0x00152A, 0x2A2A2A,
    0x151515, 0x3F1515, 0x153F15, 0x3F3F15, 0x15153F, 0x3F153F, 0x153F3F, 0x3F3F3F};
inline constexpr short STANDARD_PATNO[COLOURS] = {3, 1, 4,  0,  2,  5,  6,  7,
                                                  8, 9, 10, 11, 12, 13, 14, 15};
inline constexpr const char* STANDARD_NAMES[COLOURS] = {
    "BLACK",    "BLUE",         "GREEN",  "CYAN",       "RED",        "MAGENTA",
    "BROWN",    "WHITE",        "GRAY",   "LIGHTBLUE",  "LIGHTGREEN", "LIGHTCYAN",
    "LIGHTRED", "LIGHTMAGENTA", "YELLOW", "BRIGHTWHITE"};

inline std::int32_t cur_pal[COLOURS] = {0x000000, 0x2A0000, 0x002A00, 0x2A2A00, 0x00002A, 0x2A002A,
                                        0x00152A, 0x2A2A2A, 0x151515, 0x3F1515, 0x153F15, 0x3F3F15,
                                        0x15153F, 0x3F153F, 0x153F3F, 0x3F3F3F};
inline std::int32_t old_pal[COLOURS] = {0x000000, 0x2A0000, 0x002A00, 0x2A2A00, 0x00002A, 0x2A002A,
                                        0x00152A, 0x2A2A2A, 0x151515, 0x3F1515, 0x153F15, 0x3F3F15,
                                        0x15153F, 0x3F153F, 0x153F3F, 0x3F3F3F};
inline short patno[COLOURS] = {3, 1, 4, 0, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
inline char colorname[COLOURS][COLOUR_NAME_SIZE] = {
    "BLACK",    "BLUE",         "GREEN",  "CYAN",       "RED",        "MAGENTA",
    "BROWN",    "WHITE",        "GRAY",   "LIGHTBLUE",  "LIGHTGREEN", "LIGHTCYAN",
    "LIGHTRED", "LIGHTMAGENTA", "YELLOW", "BRIGHTWHITE"};

// The colour filter: entry c non-zero when colour c is switched on.
inline unsigned char pcolors[COLOURS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Non-zero when any colour is switched off.
short filter_on();

// Where the picker's grid opens for a pointer at (pointer_x, pointer_y): its
// top-left corner, kept on the screen.
void picker_corner(short pointer_x, short pointer_y, short* x, short* y);
short pickcolor();
short colorfilter();
