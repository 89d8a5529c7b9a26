// Repainting the screen and naming the drawing on it: what a command calls
// once it has changed the sheet, the window or the drawing's name.
#pragma once

// Paints the chart and the small window again from the sheet.
void redisplay();
// Shows the drawing's name and size in the status line and the window title.
void display_name();
// The window title: the drawing's name, with a "*" after it while the sheet
// has changes that are not saved.
void show_title();
