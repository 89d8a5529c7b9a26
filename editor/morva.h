// Start-up, the main loop and shutdown of the chart editor.
#pragma once

#include <string>

inline constexpr int DRAWNAME_SIZE = 80;
inline std::string drawname = "untitled.pat";  // the current drawing's name

int morva_main(int argc, char** argv);
void init_all();
short init_mouse();
void redisplay();
void closethings();
// Shows the drawing's name and size in the status line and the window title.
void display_name();
// The window title: the drawing's name, with a "*" after it while the sheet
// has changes that are not saved.
void show_title();
