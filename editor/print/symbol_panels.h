// The panels that set up how a symbol chart tells the colours apart: the
// symbol-swapping grid and the colour names of the legend.
#pragma once

// Exchanges the print symbols of two colours.
void swappattern(short first, short second);
// The symbol-swapping panel ("Swap patrn", "swap Patrn"); always -1.
short modpattern();
// The colour-name panel ("Color name"): 1 when all 16 names were passed, 0
// when left with Escape or when no memory was left for the screen under it.
short setcolornames();

// The longest name the panel takes; the name fields hold 30 bytes.
inline constexpr short COLOUR_NAME_LIMIT = 27;
