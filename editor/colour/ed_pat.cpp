// The symbol editor: the 16 colours with their symbols in two rows, and the
// chosen colour's symbol magnified, one cell a dot, to be switched dot by dot.
#include <vector>

#include "colour/boxes.h"
#include "colour/color.h"
#include "colour/patterns.h"
#include "platform/platform.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"

namespace {

constexpr short BOX_LEFT = 238, BOX_TOP = 170, BOX_RIGHT = 402, BOX_BOTTOM = 410;
constexpr short BUTTONS_TOP = 190;
constexpr short BOX_TEXT = 4;

// One magnified dot and one colour swatch are cw x ch pixels.
constexpr short cw = 15, ch = 15;
// The swatch grid's left edge (and the dot area's), its top, the dot area's top.
constexpr short cx = 258, cy = 220, ed_area_y = 260;
constexpr short SWATCH_COLUMNS = 8;
constexpr short DOT_ON = 7, DOT_OFF = 0;

// The colour being edited, and its row and column in the swatch grid.
short choice = 0, row = 0, col = 0;

bool valid_symbol(short number) {
    return number >= 0 && number < PATTERN_COUNT;
}

// The symbol the colour prints with; a number no table holds gives none.
short symbol_of(short colour) {
    return valid_symbol(patno[colour]) ? patno[colour] : -1;
}

// The cell of dot column k and dot row r (0 at the top). Each cell keeps to
// its own cw x ch pixels, so that switching a dot never chips its neighbours.
void dot_cell(short k, short r, bool set) {
    const short x = static_cast<short>(cx + k * cw), y = static_cast<short>(ed_area_y + r * ch);
    fill_area(set ? DOT_ON : DOT_OFF, x, y, static_cast<short>(x + cw - 1),
              static_cast<short>(y + ch - 1));
}

// The swatch of `colour` with its symbol, raised (style 0) or sunken (1).
void draw_swatch(short colour, short style) {
    const short x = static_cast<short>(cx + cw * (colour % SWATCH_COLUMNS));
    const short y = static_cast<short>(cy + ch * (colour / SWATCH_COLUMNS));
    raised_rect(x, y, static_cast<short>(x + cw), static_cast<short>(y + ch), colour, style, 0, 0);
    _setcolor(colour == 0 ? 7 : 0);
    outpat(static_cast<short>(x + 4), static_cast<short>(y + 4), patno[colour]);
}

void draw_box() {
    raised_rect(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 15, 0, 0, 0);
    _setcolor(BOX_TEXT);
    text(278, 180, "Edit Pattern");
    draw_box_buttons(BUTTONS_TOP, BoxButton::none);
    raised_rect(253, 255, 383, 385, 0, 1, 0, 0);
    for (short colour = 0; colour < COLOURS; ++colour) draw_swatch(colour, 1);
}

void choose(short colour) {
    choice = colour;
    row = static_cast<short>(choice / SWATCH_COLUMNS);
    col = static_cast<short>(choice % SWATCH_COLUMNS);
    draw_swatch(choice, 0);
    outeditpat(patno[choice]);
}

// Switches the dot under the pointer in the symbol of the chosen colour.
void switch_dot(short x, short y) {
    const short symbol = symbol_of(choice);
    if (symbol < 0)
        return;
    const short k = static_cast<short>((x - cx) / cw), r = static_cast<short>((y - ed_area_y) / ch);
    std::uint8_t& column = pattern[symbol * PATTERN_BYTES + k];
    column = static_cast<std::uint8_t>(column ^ (0x80 >> r));
    dot_cell(k, r, (column & (0x80 >> r)) != 0);
    draw_swatch(choice, 0);
}

}  // namespace

void outpat(short x, short y, short number) {
    if (!valid_symbol(number))
        return;
    for (short k = 0; k < PATTERN_BYTES; ++k) {
        const std::uint8_t column = pattern[number * PATTERN_BYTES + k];
        for (short l = 0; l < 8; ++l)
            if (column & (1 << l))
                _setpixel(static_cast<short>(x + k), static_cast<short>(y + 7 - l));
    }
}

void outeditpat(short number) {
    fill_area(DOT_OFF, cx, ed_area_y, cx + 8 * cw, ed_area_y + 8 * ch);
    if (!valid_symbol(number))
        return;
    for (short k = 0; k < PATTERN_BYTES; ++k)
        for (short r = 0; r < 8; ++r)
            if (pattern[number * PATTERN_BYTES + k] & (0x80 >> r))
                dot_cell(k, r, true);
}

short edit_pattern() {
    patternsav = pattern;
    const short result = run_modal_box(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, 0, false, [] {
        draw_box();
        choose(curr_color);

        clearmouse();
        cursoron();
        const short answer =
            run_box_loop(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BUTTONS_TOP, [] {
                if (in_box(mx, my, cx, ed_area_y, cx + 8 * cw - 1, ed_area_y + 8 * ch - 1)) {
                    cursoroff();
                    switch_dot(mx, my);
                    cursoron();
                    clearmouse();
                } else if (in_box(mx, my, cx, cy, cx + SWATCH_COLUMNS * cw - 1, cy + 2 * ch - 1)) {
                    cursoroff();
                    draw_swatch(choice, 1);
                    choose(static_cast<short>(SWATCH_COLUMNS * ((my - cy) / ch) + (mx - cx) / cw));
                    cursoron();
                    clearmouse();
                }
            });

        if (answer == 0)
            pattern = patternsav;
        return answer;
    });
    // The edited symbols stay for this run whatever the answer.
    if (result == 1 && alert("Save patterns to file?", "Yes", "No") == 1)
        save_patterns();
    return result;
}
