// The colour picker, a 4 x 4 grid of the palette opened beside the pointer,
// and the colour filter, which switches colours on and off for the commands
// that honour it.
#include "colour/color.h"

#include "colour/boxes.h"
#include "platform/platform.h"
#include "ui/font.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"

namespace {

constexpr short SWATCH = 20;     // picker swatch pitch
constexpr short GRID_SPAN = 80;  // the picker grid is four swatches square

// The grid holds colour 4 * column + row: colours 0 to 3 run down the first column.
short picker_colour_at(short x, short y, short grid_x, short grid_y) {
    // A point 45 right and 25 down from the grid's corner gives 4 * 2 + 1 = 9, and picker_swatch
    // puts colour 9 back at column 2, row 1.
    return static_cast<short>(4 * ((x - grid_x) / SWATCH) + (y - grid_y) / SWATCH);
}

void picker_swatch(short grid_x, short grid_y, short colour, short style) {
    const short x = static_cast<short>(grid_x + SWATCH * (colour / 4));
    const short y = static_cast<short>(grid_y + SWATCH * (colour % 4));
    raised_rect(x, y, static_cast<short>(x + SWATCH), static_cast<short>(y + SWATCH), colour, style,
                0, 0);
}

// The colour filter box.
constexpr short FILTER_LEFT = 240, FILTER_TOP = 200, FILTER_RIGHT = 400, FILTER_BOTTOM = 337;
constexpr short FILTER_TEXT = 4;
constexpr short BUTTONS_TOP = 220, BUTTONS_BOTTOM = 240;
constexpr short ALL_LEFT = 254, ALL_RIGHT = 306, OK_LEFT = 334, OK_RIGHT = 386;
// (395 - 248) / 37 and (329 - 250) / 20 both give 3, so a click inside these bounds yields colour
// 15 at most and stays within pcolors.
constexpr short GRID_LEFT = 248, GRID_TOP = 250, GRID_RIGHT = 395, GRID_BOTTOM = 329;
constexpr short COLUMN_PITCH = 37, ROW_PITCH = 20;

// The mark sits right of its swatch, which ends at 266 in the first column while the mark starts
// at 269. The square is filled first, so a colour switched off loses its old sun.
void filter_mark(short colour) {
    const short i = static_cast<short>(colour / 4), j = static_cast<short>(colour % 4);
    const short x = static_cast<short>(269 + COLUMN_PITCH * i),
                y = static_cast<short>(255 + ROW_PITCH * j);
    _setcolor(0);
    _rectangle(_GFILLINTERIOR, x, y, static_cast<short>(x + 10), static_cast<short>(y + 10));
    if (pcolors[colour] != 0) {
        _setcolor(15);
        outchar(static_cast<short>(x + 1), static_cast<short>(y + 1), ICON_SUN);
    }
}

void filter_button(short left, const char* label, bool lit, short lit_text_colour) {
    // Both buttons take the width of "All", 306 - 254 = 52, which equals OK_RIGHT - OK_LEFT. The
    // widths must stay equal, or the "OK!" drawn and the area that answers a click would differ.
    raised_rect(left, BUTTONS_TOP, static_cast<short>(left + (ALL_RIGHT - ALL_LEFT)),
                BUTTONS_BOTTOM, lit ? 0 : 7, lit ? 0 : 1, 0, 0);
    _setcolor(lit ? lit_text_colour : FILTER_TEXT);
    text(static_cast<short>(left + 13), 228, label);
}

}  // namespace

// The grid opens 40 left of and 25 below the pointer. At (600, 400) that is 560 and 425, held to
// 548 and 380, so the 80-pixel grid ends at 628 and 460.
void picker_corner(short pointer_x, short pointer_y, short* x, short* y) {
    short left = static_cast<short>(pointer_x - 40);
    if (left < 10)
        left = 10;
    if (left + 90 > 630)
        left = 548;
    short top = static_cast<short>(pointer_y + 25);
    if (top > 380)
        top = 380;
    *x = left;
    *y = top;
}

short filter_on() {
    for (unsigned char on : pcolors)
        if (on == 0)
            return 1;
    return 0;
}

// Gives the clicked colour, or -1 for the right button or when there is no memory for the box. The
// loop inside the callback runs while the answer is -2, a value that neither a click nor the right
// button produces.
short pickcolor() {
    short x = 0, y = 0;
    picker_corner(mx, my, &x, &y);
    mx = x;
    my = y;

    constexpr short NO_MEMORY = -3;
    const short result = run_modal_box(
        static_cast<short>(x - 1), static_cast<short>(y - 1), static_cast<short>(x + GRID_SPAN + 1),
        static_cast<short>(y + GRID_SPAN + 1), NO_MEMORY, true, [x, y] {
            for (short colour = 0; colour < COLOURS; ++colour) picker_swatch(x, y, colour, 1);
            // The drawing colour's swatch is raised before the message shows the
            // pointer again, so that the pointer image never mixes with it.
            short raised = curr_color;
            picker_swatch(x, y, raised, 0);
            message("Click on the desired color");
            // The pointer is shown over the grid also when prompts are off.
            cursoron();

            clearmouse();
            short answer = -2;
            while (answer == -2) {
                read_pointer_inside(x, y, static_cast<short>(x + GRID_SPAN),
                                    static_cast<short>(y + GRID_SPAN));
                if (buttons == 1) {
                    answer = picker_colour_at(mx, my, x, y);
                } else if (buttons == 2) {
                    answer = -1;
                } else if (buttons == 0 && (mx != xo || my != yo)) {
                    cursoroff();
                    const short under = picker_colour_at(mx, my, x, y);
                    // Only the swatch left and the one entered are redrawn, and raised must
                    // follow, or the old swatch would stay raised at the next move.
                    if (under != raised) {
                        picker_swatch(x, y, raised, 1);
                        picker_swatch(x, y, under, 0);
                        raised = under;
                    }
                    movecursor();
                    cursoron();
                }
            }

            return answer;
        });
    if (result == NO_MEMORY)
        return -1;  // no memory for the box: nothing picked
    clear_mes();
    return result;
}

// Changes go straight into pcolors, so "OK!" and the right button both close the box with them
// kept. The result is 0 on every path, also when memory runs out, and tells the caller nothing.
short colorfilter() {
    std::vector<unsigned char> saved;
    {
        // The pointer is hidden while the area is saved, or its image would be saved too and come
        // back when the box closes.
        const short was_shown = hide_pointer();
        saved = save_area(FILTER_LEFT, FILTER_TOP, FILTER_RIGHT, FILTER_BOTTOM);
        restore_pointer(was_shown);
    }
    // The box is not drawn yet, so there is nothing to put back.
    if (saved.empty()) {
        message("Out of memory! (hit a key...)");
        waitforkey();
        clear_mes();
        return 0;
    }

    cursoroff();
    raised_rect(FILTER_LEFT, FILTER_TOP, FILTER_RIGHT, FILTER_BOTTOM, 15, 0, 0, 0);
    _setcolor(FILTER_TEXT);
    text(254, 210, "Colors to use [*]");
    filter_button(ALL_LEFT, "All", false, 7);
    filter_button(OK_LEFT, "OK!", false, 15);
    for (short colour = 0; colour < COLOURS; ++colour) {
        const short i = static_cast<short>(colour / 4), j = static_cast<short>(colour % 4);
        const short sx = static_cast<short>(GRID_LEFT + COLUMN_PITCH * i);
        const short sy = static_cast<short>(GRID_TOP + ROW_PITCH * j);
        raised_rect(sx, sy, static_cast<short>(sx + 18), static_cast<short>(sy + 20), colour, 0, 0,
                    0);
        filter_mark(colour);
    }
    cursoron();

    enum Lit { NONE_LIT, ALL_LIT, OK_LIT } lit = NONE_LIT;
    clearmouse();
    bool open = true;
    while (open) {
        if (bioskey(1) != 0)
            processkey(0);
        mouse(3, &buttons, &mx, &my);
        if (mx < 242)
            mx = 242;
        if (mx > 398)
            mx = 398;
        if (my < 202)
            my = 202;
        if (my > 398)
            my = 398;
        const bool on_all = in_box(mx, my, ALL_LEFT, BUTTONS_TOP, ALL_RIGHT, BUTTONS_BOTTOM) != 0;
        const bool on_ok = in_box(mx, my, OK_LEFT, BUTTONS_TOP, OK_RIGHT, BUTTONS_BOTTOM) != 0;
        if (buttons == 1) {
            if (on_all) {
                cursoroff();
                for (short colour = 0; colour < COLOURS; ++colour) {
                    // Colours already on are passed over, which saves redrawing marks that do not
                    // change.
                    if (pcolors[colour] != 0)
                        continue;
                    pcolors[colour] = 1;
                    filter_mark(colour);
                }
                cursoron();
            } else if (on_ok) {
                open = false;
            } else if (in_box(mx, my, GRID_LEFT, GRID_TOP, GRID_RIGHT, GRID_BOTTOM)) {
                // Each cell is a whole pitch wide, so the swatch, its mark and the gap between
                // them all switch the colour: (300, 275) gives 4 * 1 + 1 = 5.
                const short colour = static_cast<short>(4 * ((mx - GRID_LEFT) / COLUMN_PITCH) +
                                                        (my - GRID_TOP) / ROW_PITCH);
                pcolors[colour] = pcolors[colour] != 0 ? 0 : 1;
                cursoroff();
                filter_mark(colour);
                cursoron();
                clearmouse();
            }
        } else if (buttons == 2) {
            open = false;
        } else if (buttons == 0 && (mx != xo || my != yo)) {
            cursoroff();
            const Lit under = on_all ? ALL_LIT : on_ok ? OK_LIT : NONE_LIT;
            // Both buttons are redrawn, so the one the pointer left loses its light in the same
            // step. Moves that stay within one button redraw neither.
            if (under != lit) {
                filter_button(ALL_LEFT, "All", under == ALL_LIT, 7);
                filter_button(OK_LEFT, "OK!", under == OK_LIT, 15);
                lit = under;
            }
            movecursor();
            cursoron();
        }
    }

    // The pointer is hidden first, so that the saved pixels do not go over its image.
    cursoroff();
    _putimage(FILTER_LEFT, FILTER_TOP, saved.data(), _GPSET);
    cursoron();
    return 0;
}
