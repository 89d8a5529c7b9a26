// Start-up, the main loop and shutdown of the chart editor.
#pragma once

// Only main.cpp includes this. (The repaint and title calls once declared
// here are in view/screen.h, the drawing's name in sheet/dbase.h.)
#include "sheet/dbase.h"
#include "view/screen.h"

int morva_main(int argc, char** argv);
void init_all();
short init_mouse();
void closethings();
