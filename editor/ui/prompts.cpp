// The text prompt, the number prompt and the text field they share with the
// file picker and the colour-name editor. Both prompts use the keyboard only.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "ui/io.h"
#include "ui/keys.h"

namespace {

// Draws modal prompt boxes and reads one line of typing into them. Both prompts hide the pointer,
// save the pixels the box will cover, draw it, read keys until the entry ends, then put the pixels
// back and show the pointer. getstr leaves the editing to getresp, which works in a field its
// caller has drawn; getnumber runs a simpler key loop of its own on num_str. A result of 1 means
// an accepted entry.
constexpr short BOX_TOP = 200, BOX_BOTTOM = 260;
constexpr short FIELD_TOP = 220, FIELD_BOTTOM = 250;
constexpr short BOX_COLOUR = 15, TITLE_COLOUR = 1, FIELD_COLOUR = 0, ENTRY_COLOUR = 7;
constexpr short NUMBER_LIMIT = 9;  // characters of a number
constexpr short NUMBER_TEXT_Y = 230;

// A prompt box of the given width, centred across the screen, with its title.
void draw_prompt_box(short x0, short width, const char* title) {
    raised_rect(x0, BOX_TOP, static_cast<short>(x0 + width), BOX_BOTTOM, BOX_COLOUR, 0, 0, 0);
    _setcolor(TITLE_COLOUR);
    text(static_cast<short>(x0 + (width - 8 * static_cast<short>(std::strlen(title))) / 2), 208,
         title);
}

// Called after cursoroff, so the pointer is shown again here. The 0 is the same answer as for
// Escape.
short out_of_memory() {
    alert("Out of memory!", "Continue", "Continue");
    cursoron();
    return 0;
}

// Judges a character without regard to its place, so a sign or point may come anywhere in the
// entry.
bool number_character(int key) {
    return (key >= '0' && key <= '9') || key == '+' || key == '-' || key == '.';
}

}  // namespace

// The buffer needs room for limit characters and a terminator. It is emptied before typing starts,
// because getresp begins with the text it finds there, so Escape leaves an empty string.
short getstr(const char* title, const char* label, char* buffer, short limit) {
    clearkey();
    cursoroff();
    const short label_length = static_cast<short>(std::strlen(label));
    short width = static_cast<short>(8 * (std::strlen(title) + 5));
    const short label_width = static_cast<short>(8 * (label_length + GETSTR_WIDTH));
    // The title sets the width unless label and field need more. The 40 added pixels then make g
    // 10, so the field is 20 pixels wider than its GETSTR_WIDTH characters, 10 at each end.
    if (label_width > width)
        width = static_cast<short>(label_width + 40);
    const short x0 = static_cast<short>(320 - width / 2);
    const short g = static_cast<short>((width - label_width) / 4);

    std::vector<unsigned char> saved =
        save_area(static_cast<short>(x0 - 1), BOX_TOP - 1, static_cast<short>(x0 + width + 1),
                  BOX_BOTTOM + 1);
    if (saved.empty())
        return out_of_memory();

    draw_prompt_box(x0, width, title);
    text(static_cast<short>(x0 + 10), 230, label);
    const short fx = static_cast<short>(x0 + 8 * label_length + g);
    raised_rect(fx, FIELD_TOP, static_cast<short>(x0 + width - g), FIELD_BOTTOM, FIELD_COLOUR, 1, 0,
                0);

    buffer[0] = '\0';
    const short result = getresp(buffer, static_cast<short>(fx + 10), 230, limit, FIELD_COLOUR,
                                 ENTRY_COLOUR, GETSTR_WIDTH);
    _putimage(static_cast<short>(x0 - 1), BOX_TOP - 1, saved.data(), _GPSET);
    cursoron();
    return result;
}

// Edits a private copy and writes it back only on Enter, so Escape leaves the caller's text as it
// was. n is both the length and the cursor's place, since the cursor stays after the last
// character. A width of 0, or one not below limit, turns scrolling off.
short getresp(char* buffer, short x, short y, short limit, short background, short colour,
              short width) {
    // entry holds GETRESP_LIMIT characters and a terminator; a larger limit would let typing run
    // past its end.
    if (limit > GETRESP_LIMIT)
        limit = GETRESP_LIMIT;
    char entry[GETRESP_LIMIT + 1];
    std::strncpy(entry, buffer, GETRESP_LIMIT);
    entry[GETRESP_LIMIT] = '\0';
    short n = static_cast<short>(std::strlen(entry));

    // A field narrower than the text it may hold scrolls: from `width`
    // characters on it shows the last width - 1 of them and the cursor after.
    const bool scrolls = width > 0 && width < limit;
    const short shown = scrolls ? width : limit;
    auto long_text = [&] { return scrolls && n >= shown; };
    auto show_end = [&] {
        fill_area(background, x, y, static_cast<short>(x + 8 * shown + 1),
                  static_cast<short>(y + 9));
        // One cell is kept for the cursor: with width 10 and n = 12, first is 3, so characters 3
        // to 11 fill nine cells and the cursor takes the tenth.
        const short first = static_cast<short>(n - (shown - 1));
        const std::string end(entry + first, entry + n);
        _setcolor(colour);
        text(x, y, end.c_str());
    };
    auto cursor_cell = [&] { return static_cast<short>(x + 8 * (long_text() ? shown - 1 : n)); };

    if (long_text()) {
        show_end();
    } else {
        fill_area(background, x, y, static_cast<short>(x + 8 * shown + 1),
                  static_cast<short>(y + 9));
        _setcolor(colour);
        text(x, y, entry);
    }

    for (;;) {
        short cell = cursor_cell();
        fill_area(colour, cell, y, static_cast<short>(cell + 7), static_cast<short>(y + 7));
        const int key = inchar_text();
        if (key == 13) {
            fill_area(background, cell, y, static_cast<short>(cell + 8), static_cast<short>(y + 8));
            // Typing does not keep entry terminated, so this must come before the copy.
            entry[n] = '\0';
            std::strcpy(buffer, entry);
            return 1;
        }
        if (n >= limit && key != 8)
            continue;
        if (key == 27)
            return 0;
        if (key == 8) {
            if (n > 0 && scrolls && n >= shown) {
                --n;
                show_end();  // the character before the shown ones comes in
            } else if (n > 0) {
                --n;
                cell = static_cast<short>(x + 8 * n);
                // Covers two cells: the removed character and the cursor block that stood after
                // it.
                fill_area(background, cell, y, static_cast<short>(cell + 18),
                          static_cast<short>(y + 9));
            }
            continue;
        }
        // Only printable characters are text: a key without a character, a
        // control character (Ctrl and a letter, Tab) or a code above 126 is
        // ignored.
        if (key < 32 || key > 126)
            continue;
        entry[n] = static_cast<char>(key);
        // With width 10 the tenth character is the first to scroll: n goes from 9 to 10 and
        // show_end starts at character 1.
        if (scrolls && n + 1 >= shown) {
            ++n;
            show_end();  // the text moves left by one character
            continue;
        }
        // The cursor block must be erased first, because outchar sets only the glyph's own pixels.
        fill_area(background, cell, y, static_cast<short>(cell + 18), static_cast<short>(y + 9));
        fill_area(colour, static_cast<short>(cell + 8), y, static_cast<short>(cell + 15),
                  static_cast<short>(y + 7));
        _setcolor(colour);
        outchar(cell, y, static_cast<unsigned char>(key));
        ++n;
    }
}

// Cancelling or running out of memory leaves *value alone. num_str must hold ten characters, nine
// typed and the terminator.
short getnumber(double* value, const char* title) {
    clearkey();
    cursoroff();
    const short width = static_cast<short>(8 * (std::strlen(title) + 5));
    const short x0 = static_cast<short>(320 - width / 2);

    std::vector<unsigned char> saved =
        save_area(static_cast<short>(x0 - 1), BOX_TOP - 1, static_cast<short>(x0 + width + 1),
                  BOX_BOTTOM + 1);
    if (saved.empty())
        return out_of_memory();

    draw_prompt_box(x0, width, title);
    raised_rect(static_cast<short>(x0 + 20), FIELD_TOP, static_cast<short>(x0 + width - 20),
                FIELD_BOTTOM, FIELD_COLOUR, 1, 0, 0);

    short k = 0;
    num_str[0] = '\0';
    bool cancelled = false;
    for (;;) {
        const int key = inchar_text();
        if (k == NUMBER_LIMIT || key == 13)
            break;  // Enter, or one key more than the field holds
        if (key == 27) {
            cancelled = true;
            break;
        }
        if (key == 8) {
            if (k > 0) {
                const short cell = static_cast<short>(x0 + 30 + 8 * (k - 1));
                fill_area(FIELD_COLOUR, cell, NUMBER_TEXT_Y, static_cast<short>(cell + 9),
                          NUMBER_TEXT_Y + 10);
                --k;
            }
            continue;
        }
        if (!number_character(key))
            continue;
        const short cell = static_cast<short>(x0 + 30 + 8 * k);
        fill_area(FIELD_COLOUR, cell, NUMBER_TEXT_Y, static_cast<short>(cell + 9),
                  NUMBER_TEXT_Y + 10);
        _setcolor(ENTRY_COLOUR);
        outchar(cell, NUMBER_TEXT_Y, static_cast<unsigned char>(key));
        num_str[k++] = static_cast<char>(key);
    }
    num_str[k] = '\0';
    // strtod takes the number at the front and ignores the rest: "5-3" gives 5, and an empty entry
    // gives 0.
    if (!cancelled)
        *value = std::strtod(num_str, nullptr);

    _putimage(static_cast<short>(x0 - 1), BOX_TOP - 1, saved.data(), _GPSET);
    cursoron();
    if (cancelled)
        return 0;
    // One to eight characters count as an answer; an empty entry or one of nine returns 0,
    // although *value has been written.
    return k >= 1 && k <= NUMBER_LIMIT - 1 ? 1 : 0;
}
