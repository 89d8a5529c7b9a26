// Text in the editor's font, the message strip, alerts, and text and number
// prompts.
#pragma once

#include <functional>
#include <vector>

inline short mes_on = 1;  // the Prompts switch: messages are shown
inline short messup = 0;  // 1 while a message is showing
inline short imagex1 = 0, imagex2 = 0;
inline std::vector<unsigned char> mesbuf;  // the screen under the message strip

inline constexpr int NUM_STR_SIZE = 10;
inline char num_str[NUM_STR_SIZE] = "";

inline constexpr int MESSAGE_LIMIT = 78;   // characters the strip holds
inline constexpr int GETRESP_LIMIT = 255;  // characters of a text field at most
inline constexpr short NAME_LIMIT = 255;   // bytes of a typed file name or path
inline constexpr short GETSTR_WIDTH = 30;  // characters the field of getstr shows

// Reserves the screen save of the message strip; false when none can be had.
bool alloc_mesbuf();

void outchar(short x, short y, unsigned char character);
void text(short x, short y, const char* string);
int inchar();
// inchar for text entry: a key without a character gives 0 and its scan code,
// which would otherwise read as a letter, is dropped.
int inchar_text();
// Saves the screen rectangle under a dialogue; empty when no memory is left.
std::vector<unsigned char> save_area(short x1, short y1, short x2, short y2);
// A box opened over the screen, as the colour boxes and panels open: the
// pointer is hidden and the screen under (x1, y1)-(x2, y2) saved, `run` draws
// the box and runs it to its answer, then the screen is put back and the
// pointer shown again (once the buttons are let go, with `until_released`).
// Returns run's answer, or `refused` with nothing drawn when no memory is
// left for the saved screen.
short run_modal_box(short x1, short y1, short x2, short y2, short refused, bool until_released,
                    const std::function<short()>& run);
// A box in `colour` with a two-pixel bevel `inset` pixels inside its edge:
// style 0 raised, 1 sunken, 2 flat; `nofill` non-zero leaves the inside.
short raised_rect(short x1, short y1, short x2, short y2, short colour, short style, short inset,
                  short nofill);
// Fills the rectangle (x1, y1)-(x2, y2) in `colour`.
void fill_area(short colour, short x1, short y1, short x2, short y2);
short in_box(short x, short y, short x1, short y1, short x2, short y2);
// A pointer at or past either edge of a box is put back two pixels inside it.
inline short hold_inside(short value, short low, short high) {
    if (value <= low)
        return static_cast<short>(low + 2);
    if (value >= high)
        return static_cast<short>(high - 2);
    return value;
}
void message(const char* string);
void clear_mes();
// The message strip even while prompts are off (the Prompts switch is set for
// the one call and put back).
void message_forced(const char* string);
void clear_mes_forced();
void clrt();
// The alert box's geometry: its width and left edge, the widths of its two
// buttons and the gap that spaces them.
struct AlertLayout {
    short width, left, first_width, second_width, gap;
};
AlertLayout alert_layout(const char* string, const char* first, const char* second);
short alert(const char* string, const char* first, const char* second);
// The same box for a choice that must not be made by mistake: 1 or 0 only for
// a click on a button or its letter (Enter and Space choose the first), -1
// when Escape, Backspace or the right button put it away.
short alert_or_dismiss(const char* string, const char* first, const char* second);
// The alert of the list commands when nothing is listed.
inline constexpr const char* NO_LIST_ALERT = "There is no list of grid squares to edit!";
void alert_no_list();
// The text prompt: at most `limit` characters (`buffer` holds limit + 1),
// GETSTR_WIDTH of them shown; a longer text shows its end as it is typed.
short getstr(const char* title, const char* label, char* buffer, short limit = GETSTR_WIDTH);
// Edits `buffer` at (x, y): at most `limit` characters, of which the field
// shows `width` (0: limit); a longer text shows its end, the cursor last.
short getresp(char* buffer, short x, short y, short limit, short background, short colour,
              short width = 0);
short getnumber(double* value, const char* title);
