// The pointer in the colour boxes, and the "Cancel" and "OK!" buttons of the
// palette box and the symbol editor.
#include "colour/boxes.h"

#include "platform/platform.h"
#include "ui/io.h"
#include "ui/keys.h"

namespace {

constexpr short BUTTON_HEIGHT = 20;
constexpr short CANCEL_LEFT = 247, CANCEL_RIGHT = 323, OK_LEFT = 341, OK_RIGHT = 393;
constexpr short BUTTON_COLOUR = 7, TEXT_COLOUR = 4;
// Lit as in the alert: filled with colour 0, raised, the text light.
constexpr short LIT_COLOUR = 0, CANCEL_LIT_TEXT = 7, OK_LIT_TEXT = 15;

void draw_button(short left, short right, short top, const char* label, bool lit,
                 short lit_text_colour) {
    raised_rect(left, top, right, static_cast<short>(top + BUTTON_HEIGHT),
                lit ? LIT_COLOUR : BUTTON_COLOUR, lit ? 0 : 1, 0, 0);
    _setcolor(lit ? lit_text_colour : TEXT_COLOUR);
    text(static_cast<short>(left + 13), static_cast<short>(top + 8), label);
}

}  // namespace

void draw_box_buttons(short top, BoxButton lit) {
    draw_button(CANCEL_LEFT, CANCEL_RIGHT, top, "Cancel", lit == BoxButton::cancel,
                CANCEL_LIT_TEXT);
    draw_button(OK_LEFT, OK_RIGHT, top, "OK!", lit == BoxButton::ok, OK_LIT_TEXT);
}

BoxButton box_button_at(short x, short y, short top) {
    const short bottom = static_cast<short>(top + BUTTON_HEIGHT);
    if (in_box(x, y, CANCEL_LEFT, top, CANCEL_RIGHT, bottom))
        return BoxButton::cancel;
    if (in_box(x, y, OK_LEFT, top, OK_RIGHT, bottom))
        return BoxButton::ok;
    return BoxButton::none;
}

namespace {

void follow_box_buttons(short top, BoxButton& lit) {
    if (mx == xo && my == yo)
        return;
    // The pointer is hidden while the buttons change so that its image does
    // not mix with them.
    cursoroff();
    const BoxButton under = box_button_at(mx, my, top);
    if (under != lit) {
        draw_box_buttons(top, under);
        lit = under;
    }
    movecursor();
    cursoron();
}

}  // namespace

void read_pointer_inside(short left, short top, short right, short bottom) {
    if (bioskey(1) != 0)
        processkey(0);
    mouse(3, &buttons, &mx, &my);
    mx = hold_inside(mx, left, right);
    my = hold_inside(my, top, bottom);
}

short run_box_loop(short left, short top, short right, short bottom, short buttons_top,
                   const std::function<void()>& press) {
    BoxButton lit = BoxButton::none;
    for (;;) {
        read_pointer_inside(left, top, right, bottom);
        if (buttons == 1) {
            const BoxButton button = box_button_at(mx, my, buttons_top);
            if (button != BoxButton::none)
                return button == BoxButton::ok ? 1 : 0;
            press();
        } else if (buttons == 2) {
            return 0;
        } else if (buttons == 0) {
            follow_box_buttons(buttons_top, lit);
        }
    }
}
