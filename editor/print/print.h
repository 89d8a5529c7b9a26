// The print commands of the PRINT menu and the print settings of SETUP.
#pragma once

inline short PWID = 60;                 // print width: columns of squares in one printed strip
inline constexpr short MAX_PWID = 300;  // squares per strip stay below this

// "Pattern gr" (mode 0: symbols and a legend) and "Block gr" (mode 1: solid
// blocks); non-zero when the chart was printed.
short printpattern(short mode);
// The title lines of a chart; 0 when the printer is not ready.
short headerinfo();
// "Header gr": one dot per occupied square, rows across the paper.
short printheader();
// "Output set": the print quality and the strip width; the new width, or 0.
short setprintwidth();
