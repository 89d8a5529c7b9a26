// The two-button alert: a message in a box across the middle of the screen,
// answered by the pointer or by a key.
#include <cctype>
#include <cstring>

#include "platform/platform.h"
#include "ui/io.h"
#include "ui/keys.h"

namespace {

// The rows are fixed; only the horizontal layout depends on the texts.
constexpr short BOX_TOP = 200, BOX_BOTTOM = 280;
constexpr short BUTTON_TOP = 240, BUTTON_BOTTOM = 270;
constexpr short BOX_COLOUR = 15, TEXT_COLOUR = 1, BUTTON_COLOUR = 7;
constexpr short LIT_COLOUR = 0;
constexpr short FIRST_LIT_TEXT = 7, SECOND_LIT_TEXT = 15;

enum Lit { NONE_LIT, FIRST_LIT, SECOND_LIT };

// Holds columns only, as both buttons share the same rows. The label is borrowed and must outlive
// the button.
struct Button {
    short x1, x2;
    const char* label;
};

void draw_button(const Button& button, bool lit, short lit_text_colour) {
    raised_rect(button.x1, BUTTON_TOP, button.x2, BUTTON_BOTTOM, lit ? LIT_COLOUR : BUTTON_COLOUR,
                lit ? 0 : 1, 0, 0);
    _setcolor(lit ? lit_text_colour : TEXT_COLOUR);
    // Starting 10 pixels in centres the label, since the width is 8 per character plus 20: "OK"
    // gets 36 pixels, 10 + 16 + 10.
    text(static_cast<short>(button.x1 + 10), 250, button.label);
}

int lower(int character) {
    return character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
}

// Escape, Backspace or the right button: the box put away without either
// button chosen, which an ordinary alert takes as its second button.
constexpr short DISMISSED = 2;

// The answer a key gives: 1, 0, DISMISSED, or -1 when it answers nothing.
short key_answer(int key, const char* first, const char* second) {
    // Enter, line feed and space choose the first button whatever the labels say.
    if (key == 13 || key == 10 || key == 32)
        return 1;
    if (key == 8 || key == 27)
        return DISMISSED;
    // Must come before the letter tests: an empty label's first character is also 0 and would
    // match.
    if (key == 0)
        return -1;  // a key without a character
    key = lower(key);
    // The first button wins when both labels start with the same letter. Case is ignored on both
    // sides, so "y" and "Y" both answer "Yes".
    if (key == lower(static_cast<unsigned char>(first[0])))
        return 1;
    if (key == lower(static_cast<unsigned char>(second[0])))
        return 0;
    return -1;
}

}  // namespace

AlertLayout alert_layout(const char* string, const char* first, const char* second) {
    AlertLayout layout{};
    // The five extra characters are 40 pixels, and the message is drawn 20 from the left edge,
    // which leaves 20 on the right.
    short message_width = static_cast<short>(8 * (std::strlen(string) + 5));
    if (message_width < 200)
        message_width = 200;
    layout.first_width = static_cast<short>(8 * std::strlen(first) + 20);
    layout.second_width = static_cast<short>(8 * std::strlen(second) + 20);
    // The 40 spare pixels keep the gap at 10 or more, even when the buttons and not the message
    // set the box's width.
    const short buttons_width = static_cast<short>(layout.first_width + layout.second_width + 40);
    layout.width = message_width > buttons_width ? message_width : buttons_width;
    layout.left = static_cast<short>(320 - layout.width / 2);
    // A quarter of the spare width: one gap before the first button, two between them and one
    // after the second. With width 200, "Yes" (44) and "No" (36), the gap is 30; the box starts at
    // 220, so the buttons span 250 to 294 and 354 to 390, and 30 remain before 420.
    layout.gap = static_cast<short>((layout.width - layout.first_width - layout.second_width) / 4);
    return layout;
}

namespace {

// Runs the box until it is answered and gives 1, 0 or DISMISSED; the two public functions differ
// only in what they make of DISMISSED.
short ask(const char* string, const char* first, const char* second) {
    const AlertLayout layout = alert_layout(string, first, second);
    const short x0 = layout.left, width = layout.width, g = layout.gap;

    cursoroff();
    // Taken while the pointer is hidden, so that its image is not saved with the background. The
    // area reaches one pixel past the box on each side.
    std::vector<unsigned char> saved =
        save_area(static_cast<short>(x0 - 1), BOX_TOP - 1, static_cast<short>(x0 + width + 1),
                  BOX_BOTTOM + 1);
    // Without the saved background the box could not be taken away again, so the question is not
    // asked and counts as dismissed.
    if (saved.empty()) {
        cursoron();
        message("Out of memory! (hit a key...)");
        waitforkey();
        clear_mes();
        return DISMISSED;
    }

    raised_rect(x0, BOX_TOP, static_cast<short>(x0 + width), BOX_BOTTOM, BOX_COLOUR, 0, 0, 0);
    _setcolor(TEXT_COLOUR);
    text(static_cast<short>(x0 + 20), 220, string);
    const Button first_button{static_cast<short>(x0 + g),
                              static_cast<short>(x0 + g + layout.first_width), first};
    const short second_left = static_cast<short>(x0 + 3 * g + layout.first_width);
    const Button second_button{second_left, static_cast<short>(second_left + layout.second_width),
                               second};
    draw_button(first_button, false, FIRST_LIT_TEXT);
    draw_button(second_button, false, SECOND_LIT_TEXT);
    cursoron();
    clearmouse();

    Lit lit = NONE_LIT;
    // Negative means not answered yet; a key that answers nothing leaves it so and the loop goes
    // on to the pointer.
    short result = -1;
    while (result < 0) {
        if (kbhit()) {
            result = key_answer(inchar_text(), first, second);
            if (result >= 0)
                break;
        }
        mouse(3, &buttons, &mx, &my);
        // Holds the pointer inside the box: with x0 at 220, a position of 220 or less becomes 222.
        if (mx <= x0)
            mx = static_cast<short>(x0 + 2);
        if (mx >= x0 + width)
            mx = static_cast<short>(x0 + width - 2);
        if (my <= BOX_TOP)
            my = BOX_TOP + 2;
        if (my >= BOX_BOTTOM)
            my = BOX_BOTTOM - 2;

        const bool on_first =
            in_box(mx, my, first_button.x1, BUTTON_TOP, first_button.x2, BUTTON_BOTTOM);
        const bool on_second =
            in_box(mx, my, second_button.x1, BUTTON_TOP, second_button.x2, BUTTON_BOTTOM);
        // A left press beside both buttons leaves the result negative, so the box stays up.
        if (buttons == 1) {
            if (on_first)
                result = 1;
            else if (on_second)
                result = 0;
        } else if (buttons == 2) {
            result = DISMISSED;
        } else if (mx != xo || my != yo) {
            const Lit under = on_first ? FIRST_LIT : on_second ? SECOND_LIT : NONE_LIT;
            // The pointer is hidden while the buttons change so that its
            // image does not mix with them.
            cursoroff();
            // The buttons are drawn again only when the pointer enters or leaves one; other moves
            // just move the pointer.
            if (under != lit) {
                draw_button(first_button, under == FIRST_LIT, FIRST_LIT_TEXT);
                draw_button(second_button, under == SECOND_LIT, SECOND_LIT_TEXT);
                lit = under;
            }
            movecursor();
            cursoron();
        }
    }

    cursoroff();
    // The corner must be the one given to save_area, or the background would come back shifted.
    _putimage(static_cast<short>(x0 - 1), BOX_TOP - 1, saved.data(), _GPSET);
    cursoron();
    return result;
}

}  // namespace

short alert(const char* string, const char* first, const char* second) {
    const short answer = ask(string, first, second);
    return answer == DISMISSED ? 0 : answer;
}

// Keeps a dismissal (-1) apart from the second button (0), for callers that must not take one for
// the other.
short alert_or_dismiss(const char* string, const char* first, const char* second) {
    const short answer = ask(string, first, second);
    return answer == DISMISSED ? -1 : answer;
}

// Both labels are the same and the answer is dropped, so whichever way the box is closed has the
// same effect.
void alert_no_list() {
    alert(NO_LIST_ALERT, "Continue", "Continue");
}
