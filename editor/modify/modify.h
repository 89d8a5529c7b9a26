// Editing the listed squares: move, copy (once or several times), delete,
// rotate, mirror and scale of the edit list with preview and confirmation,
// and the colour change of the listed squares.
#pragma once

#include <cstdint>

// The kinds of `modify`, as the Edit menu calls them.
inline constexpr short MODIFY_MOVE = 1;
inline constexpr short MODIFY_COPY = 2;
inline constexpr short MODIFY_IMAGE = 3;  // mirror
inline constexpr short MODIFY_ROTATE = 4;
inline constexpr short MODIFY_DELETE = 5;
inline constexpr short MODIFY_SCALE = 6;

// Bounding box of everything a command touches, source and transformed
// squares together: rows minedit..maxedit, columns minedx..maxedx. The rows
// are the only ones redrawn, applied and cleared afterwards.
inline std::int32_t minedit = 0, maxedit = 0;
inline std::int32_t minedx = 0, maxedx = 0;

// Command parameters: displacement of move and copy, angle of rotate and of
// the mirror line, scale factors.
inline double currtransx = 0, currtransy = 0;
inline double currrot = 0;
inline double currscalex = 1, currscaley = 1;

// The last point picked (a square centre): the pointer stands there when the
// preview starts, and the tracking preview moves the result from there.
inline double lastpickx = 0, lastpicky = 0;

// The message of every confirmation.
inline constexpr const char* CONFIRM_PROMPT = "right button = ABORT     left button = OK!";

// The Edit menu commands. modify: 0 when there is no list or a pick was
// cancelled, 2 after a confirmed delete, 1 otherwise. change_colors: 1.
short modify(short kind);
short change_colors();

// Previews the transformed list (count passes of growing displacement when
// multi is set) and waits for a click: 1 confirm, 2 abort, 0 no list.
short show_edit(short multi, short count);
// The same with the result following the pointer square by square from the
// last point picked; 1 or 2.
short show_edit_track();
// show non-zero: computes the transformed list into the scratch image and
// highlights it; zero: restores the screen under it.
short show_trans(short show);
void ClearCurrVars();

// --- The steps the commands are made of ---------------------------------

// Resets the bounding box to nothing (rows ALEN - 1..0, columns AWID - 1..0).
void reset_edit_box();
// One pass over the sheet: every listed square is transformed by `tcur` into
// the scratch image (a later square in index order wins a shared target);
// with highlight, the targets on show are painted in colour 7. Returns the
// number of squares that landed on the sheet.
std::int32_t transform_list(bool highlight);
// The passes of the preview: one, or with multi one for each of count copies,
// the displacement (currtransx, currtransy) composed again after each pass
// so that copy k lands k displacements away.
void transform_copies(short multi, short count, bool highlight);
// Repaints the sheet's squares under the scratch image (rows of the box).
void restore_edit_screen();
// Writes the scratch image into the sheet (rows of the box): occupied, its
// colour, and listed unless in copy mode; painted when `paint` is set.
void apply_edit(short copy_mode, bool paint);
// Gives every square under the scratch image the colour (listed flags kept).
void recolour_edit(short colour, bool paint);

// Build the transformation of a command into `tcur` from its points (lower-
// left corners of the picked squares) and set the command parameters. 0 when
// the points define no transformation (rotate: A on the pivot; scale: the
// handle on the stationary point).
void build_move(double rx, double ry, double nx, double ny);
short build_rotate(double px, double py, double ax, double ay, double bx, double by);
void build_mirror(double ax, double ay, double bx, double by);
short build_scale(double sx, double sy, double hx, double hy, double nx, double ny);
