// The symbol-swapping grid, opened beside the pointer, and the colour-name
// panel, in which the 16 names are edited one after the other.
#include "print/symbol_panels.h"

#include <cstring>
#include <vector>

#include "colour/boxes.h"
#include "colour/color.h"
#include "colour/patterns.h"
#include "platform/platform.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "view/graphout.h"

namespace {

// The swapping grid: 4 x 4 boxes of 20 pixels, colour 4 * column + row.
constexpr short BOX = 20;
constexpr short GRID_SPAN = 4 * BOX;

// Whole boxes across count four colours each and whole boxes down count one: a pointer 45 pixels
// right and 70 down of the corner gives 45 / 20 * 4 + 70 / 20 = 2 * 4 + 3 = 11.
short box_at(short x, short y, short x0, short y0) {
    return static_cast<short>((x - x0) / BOX * 4 + (y - y0) / BOX);
}

// The box of `colour` with a frame and the colour's symbol, raised (style 0)
// or sunken (1).
void draw_box(short x0, short y0, short colour, short style) {
    // The reverse of box_at: colour 11 lies in column 2, row 3, so its box starts 40 pixels right
    // and 60 down of the corner.
    const short x = static_cast<short>(x0 + BOX * (colour / 4));
    const short y = static_cast<short>(y0 + BOX * (colour % 4));
    raised_rect(x, y, static_cast<short>(x + BOX), static_cast<short>(y + BOX), colour, style, 0,
                0);
    // Frame and symbol are set in colour 0, which would not show on the box of colour 0 itself;
    // that one takes 7.
    _setcolor(colour == 0 ? 7 : 0);
    _rectangle(_GBORDER, static_cast<short>(x + 5), static_cast<short>(y + 5),
               static_cast<short>(x + 14), static_cast<short>(y + 14));
    outpat(static_cast<short>(x + 6), static_cast<short>(y + 6), patno[colour]);
}

void read_pointer_in_grid(short x0, short y0) {
    read_pointer_inside(x0, y0, static_cast<short>(x0 + GRID_SPAN),
                        static_cast<short>(y0 + GRID_SPAN));
}

// Redraws the pointer only after a real move, so the polling loops can call this on each pass.
void move_pointer_if_moved() {
    if (mx == xo && my == yo)
        return;
    cursoroff();
    movecursor();
    cursoron();
}

// The colour-name panel.
constexpr short PANEL_LEFT = 180, PANEL_TOP = 100, PANEL_RIGHT = 460, PANEL_BOTTOM = 370;
constexpr short LIST_TOP = 120, ROW_HEIGHT = 15;
constexpr short NAME_X = 215;
constexpr short NAME_BACKGROUND = 0, NAME_COLOUR = 4;

// Edits the name of `colour` in place; false when left with Escape. The
// name is edited as terminated text and put back into its 30-byte field
// terminated and padded with zeros, whatever its length.
bool edit_name(short colour, short top) {
    char name[GETRESP_LIMIT + 1] = {};
    // One byte less than the field is copied into a zeroed buffer, so the text is terminated even
    // when the field is full.
    std::memcpy(name, colorname[colour], COLOUR_NAME_SIZE - 1);
    if (getresp(name, NAME_X, static_cast<short>(top + 7), COLOUR_NAME_LIMIT, NAME_BACKGROUND,
                NAME_COLOUR) == 0)
        return false;
    std::memset(colorname[colour], 0, COLOUR_NAME_SIZE);
    std::memcpy(colorname[colour], name, strnlen(name, COLOUR_NAME_SIZE - 1));
    return true;
}

}  // namespace

// Works on the shared symbol table at once, with nothing kept to take a swap back; equal colours
// leave it unchanged.
void swappattern(short first, short second) {
    const short symbol = patno[first];
    patno[first] = patno[second];
    patno[second] = symbol;
}

short modpattern() {
    short x0 = 0, y0 = 0;
    picker_corner(mx, my, &x0, &y0);
    cursoroff();
    // The pointer starts on the grid's corner, in the box of colour 0, whatever colour is current.
    mx = x0;
    my = y0;
    const short opened = run_modal_box(
        static_cast<short>(x0 - 1), static_cast<short>(y0 - 1),
        static_cast<short>(x0 + GRID_SPAN + 1), static_cast<short>(y0 + GRID_SPAN + 1), 0, true,
        [x0, y0] {
            for (short colour = 0; colour < COLOURS; ++colour) draw_box(x0, y0, colour, 1);
            // From here on exactly one box is raised, and `lit` names it; each change sinks the
            // old box before raising the new one.
            short lit = curr_color;
            draw_box(x0, y0, lit, 0);
            message("Hold left button down while swapping, click right button to exit");
            cursoron();
            clearmouse();

            for (;;) {
                read_pointer_in_grid(x0, y0);
                if (buttons == 2)
                    break;
                if (buttons == 0) {
                    const short under = box_at(mx, my, x0, y0);
                    // Without the test for a move, the current colour's box would lose its
                    // highlight on the first pass, as the pointer starts over colour 0.
                    if (under != lit && (mx != xo || my != yo)) {
                        cursoroff();
                        draw_box(x0, y0, lit, 1);
                        draw_box(x0, y0, under, 0);
                        lit = under;
                        cursoron();
                    }
                    move_pointer_if_moved();
                    continue;
                }
                if (buttons != 1)
                    continue;
                // The source is the box pressed on, the target the box the button
                // is released over.
                const short source = box_at(mx, my, x0, y0);
                cursoroff();
                // A press can come before the highlight has followed the pointer, for example when
                // the pointer has not moved since the panel opened.
                if (source != lit) {
                    draw_box(x0, y0, lit, 1);
                    draw_box(x0, y0, source, 0);
                }
                cursoron();
                short target = source;
                // The target is taken anew after each reading, including the one that finds the
                // button up, so the place of release counts.
                while (buttons != 0) {
                    read_pointer_in_grid(x0, y0);
                    target = box_at(mx, my, x0, y0);
                    move_pointer_if_moved();
                }
                cursoroff();
                // The swap comes before the drawing because draw_box reads the symbols from the
                // table. Pressed on 2 and released over 9, the two trade symbols and 9 stays
                // raised; released over the same box, the last call leaves it raised.
                swappattern(source, target);
                draw_box(x0, y0, source, 1);
                draw_box(x0, y0, target, 0);
                lit = target;
                cursoron();
            }

            return 1;
        });
    // The help message is put up inside the box's routine, so there is one to clear only if the
    // box opened.
    if (opened != 0)
        clear_mes();
    return -1;
}

short setcolornames() {
    clearkey();
    cursoroff();
    std::vector<unsigned char> saved = save_area(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
    if (saved.empty()) {
        alert("Out of memory!", "Continue", "Continue");
        cursoron();
        return 0;
    }
    raised_rect(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, 15, 0, 0, 0);
    const char* const title = "Edit the color names";
    _setcolor(4);
    // Centred at 8 pixels a character: 20 characters take 160 of the panel's 280 pixels, which
    // leaves 60 on each side and starts the title at 240.
    text(static_cast<short>(PANEL_LEFT + (PANEL_RIGHT - PANEL_LEFT - 8 * std::strlen(title)) / 2),
         PANEL_TOP + 8, title);
    raised_rect(210, LIST_TOP, 450, 364, 0, 1, 0, 0);

    short result = 1;
    for (short colour = 0; colour < COLOURS; ++colour) {
        // Rows are 15 pixels apart and so are the swatch's edges, so the swatches touch; the last
        // row starts at 345 and its swatch ends at 362, inside the list frame.
        const short top = static_cast<short>(LIST_TOP + ROW_HEIGHT * colour);
        raised_rect(190, static_cast<short>(top + 2), 205, static_cast<short>(top + 17), colour, 0,
                    0, 0);
        _setcolor(colour == 0 ? 7 : 0);
        outpat(194, static_cast<short>(top + 6), patno[colour]);
        // Escape drops only the name being edited; those passed before it are already stored and
        // stay changed.
        if (!edit_name(colour, top)) {
            result = 0;
            break;
        }
    }

    // Reached after the last name and after Escape alike, so the screen under the panel comes back
    // either way.
    _putimage(PANEL_LEFT, PANEL_TOP, saved.data(), _GPSET);
    cursoron();
    return result;
}
