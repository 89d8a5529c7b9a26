// Start-up, the main loop and shutdown of the chart editor.
#pragma once

// Nothing of the editor below the top file includes this; main.cpp and the
// test and fuzzing programs that run the editor do. (The repaint and title
// calls once declared here are in view/screen.h, the drawing's name in
// sheet/dbase.h; they come along for those programs.)
#include "sheet/dbase.h"
#include "view/screen.h"

int morva_main(int argc, char** argv);
void init_all();
short init_mouse();
void closethings();
