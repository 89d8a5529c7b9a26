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
