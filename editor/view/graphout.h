// Drawing the screen: the panels, framed boxes, the squares of the sheet,
// grid lines and the XOR rubber line.
#pragma once

#include <cstdint>

inline short bigbackcolor = 0;  // empty squares of the drawing area
inline short smlbackcolor = 7;  // background of the small window

void Move_Abs(double x, double y);
void Line_Abs(double x, double y);
void Rect(double x1, double y1, double x2, double y2);
void FillRect(double x1, double y1, double x2, double y2);
void fillgridptc(short x, short y, short colour);
short erase_node(short x, short y);
short update_draw();
// Every square of the cells first..last (index order) whose byte has all of
// `flags`, drawn as fillgridptc draws it, in `colour` or, when colour is
// negative, in its own colour; the picture of drawing them one by one.
void fill_squares(std::int64_t first, std::int64_t last, std::uint8_t flags, short colour);
short tline(short x1, short y1, short x2, short y2);
// Composes the screen the editor starts with; the main menu is drawn by
// `draw_main_menu`, which the shell hands in.
short init_display(void (*draw_main_menu)());
