// The VIEW commands that change which part of the sheet the drawing area
// shows; the base and full views are in view/drawing_area.h.
#pragma once

struct RubberBand;

// Asks for the printed square's horizontal and vertical scale, sets wratio
// and goes back to the base view.
short set_aspect_ratio();
// Shows the area between two picked corners.
short zoom();
// Moves the window by a picked reference and its new place, the line
// between them shown as the caller's rubber band draws it.
short pan(const RubberBand& line);
// Scales the window about its centre by a typed factor.
short factorwindow();

// The mouse wheel. Scrolls the window by an eighth of its width for each
// notch across (to the right when positive) and of its height for each notch
// up (upwards when positive).
short scroll_window(int across, int up);
// Zooms in (notches > 0) or out by 1.25 a notch, keeping the world point
// (x, y) where it is on the screen; 0 when the window would grow wider than
// 32 sheets or narrower than 2 squares, and is left alone.
short zoom_window_about(int notches, double x, double y);
