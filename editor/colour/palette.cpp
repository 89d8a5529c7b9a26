// The palette box: the 16 colours and three sliders for red, green and blue.
// A slider changes the chosen colour on the display at once; "OK!" keeps the
// changes, "Cancel" or the right button goes back to the palette confirmed last.
#include "colour/palette.h"

#include <cstring>
#include <vector>

#include "colour/boxes.h"
#include "colour/color.h"
#include "platform/platform.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"

namespace {

constexpr short BOX_LEFT = 238, BOX_TOP = 100, BOX_RIGHT = 402, BOX_BOTTOM = 320;
// The pointer is held above the lower part of the box.
constexpr short POINTER_BOTTOM = 300;
constexpr short BUTTONS_TOP = 120;
constexpr short BOX_TEXT = 4;

// The colour grid: colour 4 * column + row, colours 0 to 3 down the first column.
constexpr short GRID_LEFT = 246, GRID_TOP = 150, GRID_RIGHT = 393, GRID_BOTTOM = 229;
constexpr short SWATCH_WIDTH = 37, SWATCH_HEIGHT = 20;

// The sliders for red, green and blue: their wells, and the bar inside each.
constexpr short WELL_LEFT = 258, WELL_RIGHT = 392, WELL_HEIGHT = 20;
constexpr short WELL_TOP[3] = {240, 262, 284};
constexpr const char* WELL_LABEL[3] = {"R:", "G:", "B:"};
constexpr short SLIDER_X = 262;  // the knob's centre at value 0
constexpr short KNOB_HALF = 3;
constexpr short BAR_LENGTH = 128, BAR_HEIGHT = 16;
constexpr short MAX_COMPONENT = 63;

short component(std::int32_t value, int which) {
    return static_cast<short>(value >> (8 * which) & MAX_COMPONENT);
}

std::int32_t entry_of_rgbcolor() {
    return rgbcolor[0] | rgbcolor[1] << 8 | rgbcolor[2] << 16;
}

void take_entry(short colour) {
    for (int which = 0; which < 3; ++which)
        rgbcolor[which] = static_cast<unsigned char>(component(cur_pal[colour], which));
    rgbcolor[3] = 0;
}

void draw_swatch(short colour, short style) {
    const short x = static_cast<short>(GRID_LEFT + SWATCH_WIDTH * (colour / 4));
    const short y = static_cast<short>(GRID_TOP + SWATCH_HEIGHT * (colour % 4));
    raised_rect(x, y, static_cast<short>(x + SWATCH_WIDTH), static_cast<short>(y + SWATCH_HEIGHT),
                colour, style, 0, 0);
}

void draw_sliders() {
    for (int which = 0; which < 3; ++which)
        sbutton(static_cast<short>(WELL_TOP[which] + 2), SLIDER_X, rgbcolor[which]);
}

void draw_box() {
    raised_rect(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 15, 0, 0, 0);
    _setcolor(BOX_TEXT);
    text(258, 110, "Modify Colors");
    draw_box_buttons(BUTTONS_TOP, BoxButton::none);
    for (int which = 0; which < 3; ++which) {
        const short top = WELL_TOP[which];
        raised_rect(WELL_LEFT, top, WELL_RIGHT, static_cast<short>(top + WELL_HEIGHT), 0, 1, 0, 0);
        _setcolor(BOX_TEXT);
        text(243, static_cast<short>(top + 5), WELL_LABEL[which]);
    }
    for (short colour = 0; colour < COLOURS; ++colour) draw_swatch(colour, 1);
}

// The slider whose knob is under the pointer, or -1.
int knob_at(short x, short y) {
    for (int which = 0; which < 3; ++which) {
        const short centre = static_cast<short>(SLIDER_X + 2 * rgbcolor[which]);
        const short top = WELL_TOP[which];
        if (in_box(x, y, static_cast<short>(centre - KNOB_HALF), top,
                   static_cast<short>(centre + KNOB_HALF), static_cast<short>(top + WELL_HEIGHT)))
            return which;
    }
    return -1;
}

// Drags a knob while the button is held. The drag is relative: the value
// changes by one unit per pixel the pointer moves across, so the knob moves
// twice as far as the pointer, which stays hidden meanwhile.
void drag_knob(short colour, int which) {
    take_entry(colour);
    cursoroff();
    short last_x = mx;
    short state = buttons, x = mx, y = my;
    while (state != 0) {
        mouse(3, &state, &x, &y);
        if (x == last_x)
            continue;
        int value = rgbcolor[which] + (x - last_x);
        last_x = x;
        if (value < 0)
            value = 0;
        if (value > MAX_COMPONENT)
            value = MAX_COMPONENT;
        if (value == rgbcolor[which])
            continue;
        rgbcolor[which] = static_cast<unsigned char>(value);
        cur_pal[colour] = entry_of_rgbcolor();
        sbutton(static_cast<short>(WELL_TOP[which] + 2), SLIDER_X, rgbcolor[which]);
        _remappalette(colour, cur_pal[colour]);
    }
    mx = x;
    my = y;
    cursoron();
}

}  // namespace

void apply_palette() {
    _remapallpalette(cur_pal);
}

void use_palette(const std::int32_t* palette) {
    if (palette != cur_pal)
        std::memcpy(cur_pal, palette, sizeof cur_pal);
    std::memcpy(old_pal, palette, sizeof old_pal);
    apply_palette();
}

void sbutton(short y, short x, short value) {
    const short bar_left = static_cast<short>(x - 2),
                bar_right = static_cast<short>(x + BAR_LENGTH);
    const short bottom = static_cast<short>(y + BAR_HEIGHT);
    _setcolor(0);
    _rectangle(_GFILLINTERIOR, bar_left, y, bar_right, bottom);
    // The knob at either end is cut off at the end of its bar.
    _setcliprgn(bar_left, y, bar_right, bottom);
    const short centre = static_cast<short>(x + 2 * value);
    raised_rect(static_cast<short>(centre - KNOB_HALF), y, static_cast<short>(centre + KNOB_HALF),
                bottom, 15, 0, 0, 0);
    _setcliprgn(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
}

namespace {

// The palette box, drawn and run to its answer: 1 for "OK!", 0 for "Cancel".
short run_palette_box() {
    draw_box();
    short chosen = curr_color;
    draw_swatch(chosen, 0);
    take_entry(chosen);
    draw_sliders();

    clearmouse();
    cursoron();
    const short result =
        run_box_loop(BOX_LEFT, BOX_TOP, BOX_RIGHT, POINTER_BOTTOM, BUTTONS_TOP, [&] {
            if (const int which = knob_at(mx, my); which >= 0) {
                drag_knob(chosen, which);
            } else if (in_box(mx, my, GRID_LEFT, GRID_TOP, GRID_RIGHT, GRID_BOTTOM)) {
                cursoroff();
                draw_swatch(chosen, 1);
                chosen = static_cast<short>(4 * ((mx - GRID_LEFT) / SWATCH_WIDTH) +
                                            (my - GRID_TOP) / SWATCH_HEIGHT);
                draw_swatch(chosen, 0);
                take_entry(chosen);
                draw_sliders();
                cursoron();
                clearmouse();
            }
        });
    if (result == 1) {
        std::memcpy(old_pal, cur_pal, sizeof old_pal);
    } else {
        // Every colour changed since the last confirmation goes back.
        std::memcpy(cur_pal, old_pal, sizeof cur_pal);
        apply_palette();
    }

    return result;
}

}  // namespace

short modcolor() {
    return run_modal_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 0, false, run_palette_box);
}
