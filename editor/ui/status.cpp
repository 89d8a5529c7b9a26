// The fifteen buttons of the status line: each shows its switch or command
// with a small icon (what a click on one does is the shell's, see
// shell/status_clicks.cpp).
#include "ui/status.h"

#include "platform/platform.h"
#include "ui/font.h"
#include "ui/io.h"
#include "ui/keys.h"

namespace {

// Paints the status-line buttons, each from scratch: the face first, then the icon over it. The
// switches diskprint, mes_on, copies and tracking are read at the moment of painting, so whoever
// changes one must call its painter for the button to show it. The painters of those four buttons
// and of the colour button hide the pointer while they draw; the others leave that to the caller.
// Many icon positions are absolute screen coordinates, so moving a left edge in ui/status.h means
// moving the icon here as well.
constexpr short BUTTON_TOP = 3, BUTTON_BOTTOM = 17;
constexpr short BUTTON_WIDTH = 16;  // right edge minus left edge
constexpr short BUTTON_COLOUR = 9;
constexpr short ICON_COLOUR = 15;

// Leaves ICON_COLOUR as the current colour for the icon that follows. It has to be set after
// raised_rect, which ends with a bevel colour.
void button_face(short x, short colour = BUTTON_COLOUR) {
    raised_rect(x, BUTTON_TOP, static_cast<short>(x + BUTTON_WIDTH), BUTTON_BOTTOM, colour, 0, 0,
                0);
    _setcolor(ICON_COLOUR);
}

void icon_character(short x, short y, char character) {
    outchar(x, y, static_cast<unsigned char>(character));
}

void character_button(short x, char character) {
    button_face(x);
    icon_character(static_cast<short>(x + 5), 7, character);
}

}  // namespace

// Both edges count as inside. The print button takes columns 230 to 246 and the merge button
// starts at 248, so column 247 belongs to neither.
bool on_status_button(short x, short y, short left) {
    return in_box(x, y, left, BUTTON_TOP, static_cast<short>(left + BUTTON_WIDTH), BUTTON_BOTTOM) !=
           0;
}

void status_line_print() {
    const short was_shown = hide_pointer();
    button_face(PRINT_X);
    icon_character(235, 7, diskprint != 0 ? 'D' : 'P');
    restore_pointer(was_shown);
}

void status_line_merge() {
    button_face(MERGE_X);
    icon_character(251, 5, 'M');
    icon_character(255, 9, 'M');
}

void status_line_modcol() {
    button_face(MODCOL_X);
    const short colours[4] = {0, 4, 2, 14};
    // Every letter lies one pixel right of and below the one before. outchar paints no background,
    // so the edges of the earlier colours stay visible.
    for (short i = 0; i < 4; ++i) {
        _setcolor(colours[i]);
        icon_character(static_cast<short>(269 + i), static_cast<short>(4 + i), 'c');
    }
}

void status_line_colorfilter() {
    button_face(FILTER_X);
    icon_character(289, 7, ICON_FILTER);
}

void status_line_mes() {
    const short was_shown = hide_pointer();
    button_face(MES_X);
    _setcolor(14);
    // The fill is solid because raised_rect has just reset the fill mask.
    _ellipse(_GFILLINTERIOR, 306, 6, 315, 14);
    // Eyes and mouth take the button's own colour, so they look cut out of the face.
    _setcolor(9);
    _setpixel(309, 9);
    _setpixel(312, 9);
    if (mes_on != 0) {
        const short smile[6][2] = {{308, 11}, {309, 12}, {310, 13},
                                   {311, 13}, {312, 12}, {313, 11}};
        for (const auto& pixel : smile) _setpixel(pixel[0], pixel[1]);
    } else {
        _moveto(308, 12);
        _lineto(312, 12);
    }
    restore_pointer(was_shown);
}

void status_line_copies() {
    const short was_shown = hide_pointer();
    button_face(COPIES_X);
    _ellipse(_GBORDER, 324, 6, 329, 11);
    if (copies != 0)
        _ellipse(_GBORDER, 329, 11, 334, 16);
    restore_pointer(was_shown);
}

void status_line_track() {
    const short was_shown = hide_pointer();
    button_face(TRACK_X);
    icon_character(343, 7, tracking != 0 ? ICON_TRACKING_ON : ICON_TRACKING_OFF);
    restore_pointer(was_shown);
}

void status_line_grid() {
    button_face(GRID_X);
    _setcolor(7);
    const short lines[4][4] = {
        {362, 5, 362, 15}, {366, 5, 366, 15}, {358, 8, 370, 8}, {358, 12, 370, 12}};
    for (const auto& line : lines) {
        _moveto(line[0], line[1]);
        _lineto(line[2], line[3]);
    }
}

// Paints the face in the given colour without touching curr_color; a caller that changes the
// drawing colour has to set that itself.
void status_line_color(short colour) {
    const short was_shown = hide_pointer();
    button_face(COLOUR_X, colour);
    icon_character(379, 7, 'C');
    restore_pointer(was_shown);
}

void status_line_redraw() {
    character_button(REDRAW_X, ICON_REDRAW);
}

void status_line_zoom() {
    character_button(ZOOM_X, ICON_ZOOM);
}

void status_line_pan() {
    character_button(PAN_X, ICON_PAN);
}

void status_line_factor() {
    character_button(FACTOR_X, '%');
}

void status_line_full() {
    character_button(FULL_X, ICON_SUN);
}

// No two buttons share a pixel, so the order does not affect the finished picture.
void draw_status_buttons() {
    status_line_redraw();
    status_line_grid();
    status_line_track();
    status_line_copies();
    status_line_modcol();
    status_line_merge();
    status_line_print();
    status_line_colorfilter();
    status_line_mes();
    status_line_zoom();
    status_line_pan();
    status_line_factor();
    status_line_full();
    status_line_color(curr_color);
}
