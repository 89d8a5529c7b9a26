// The status line: the fifteen buttons along the top and the switches they show.
#pragma once

inline short tracking = 1;    // edit commands show the list following the pointer
inline short copies = 1;      // Copy asks for the number of copies
inline short diskprint = 0;   // printing goes to a file
inline short curr_color = 1;  // the drawing colour

void status_line_print();
void status_line_merge();
void status_line_modcol();
void status_line_colorfilter();
void status_line_mes();
void status_line_copies();
void status_line_track();
void status_line_grid();
void status_line_color(short colour);
void status_line_redraw();
void status_line_zoom();
void status_line_pan();
void status_line_factor();
void status_line_full();
// Draws all the buttons in start-up order.
void draw_status_buttons();
void check_buttons(short x, short y);
