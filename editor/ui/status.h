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

// Left edges of the buttons.
inline constexpr short PRINT_X = 230, MERGE_X = 248, MODCOL_X = 266, FILTER_X = 284, MES_X = 302,
                       COPIES_X = 320, TRACK_X = 338, GRID_X = 356, COLOUR_X = 374, REDRAW_X = 392,
                       ZOOM_X = 410, PAN_X = 428, FACTOR_X = 446, FULL_X = 464;
// True when (x, y) lies on the button whose left edge is `left`.
bool on_status_button(short x, short y, short left);
