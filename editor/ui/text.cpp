// Text in the editor's own font and the one-line message strip at the top of
// the screen.
#include <cstring>
#include <new>

#include "platform/platform.h"
#include "ui/font.h"
#include "ui/io.h"
#include "ui/keys.h"

namespace {

// Draws text glyph by glyph, frames boxes, and saves and restores the pixels beneath them.
// alloc_mesbuf must succeed before message can show anything; message then keeps the covered strip
// in mesbuf and its left edge in imagex1, and clear_mes puts it back. messup is 1 while a message
// is up, and a second one is dropped until the first is cleared. mes_on switches both showing and
// clearing.
constexpr short STRIP_TOP = 0, STRIP_BOTTOM = 20;
constexpr short STRIP_COLOUR = 9;
constexpr short MESSAGE_COLOUR = 15;
constexpr short LAST_COLUMN = SCREEN_WIDTH - 1;

}  // namespace

bool alloc_mesbuf() {
    try {
        // Sized for the strip across the whole screen, so the image under a shorter message fits
        // too.
        mesbuf.assign(static_cast<std::size_t>(_imagesize(0, STRIP_TOP, LAST_COLUMN, STRIP_BOTTOM)),
                      0);
    } catch (const std::bad_alloc&) {
        mesbuf.clear();
        return false;
    }
    return true;
}

// An empty result is the sign of failure; callers must test for it before drawing over the area.
std::vector<unsigned char> save_area(short x1, short y1, short x2, short y2) {
    std::vector<unsigned char> image;
    try {
        image.assign(static_cast<std::size_t>(_imagesize(x1, y1, x2, y2)), 0);
    } catch (const std::bad_alloc&) {
        image.clear();
        return image;
    }
    _getimage(x1, y1, x2, y2, image.data());
    return image;
}

short run_modal_box(short x1, short y1, short x2, short y2, short refused, bool until_released,
                    const std::function<short()>& run) {
    cursoroff();
    const std::vector<unsigned char> saved = save_area(x1, y1, x2, y2);
    if (saved.empty()) {
        cursoron();
        return refused;
    }
    const short answer = run();
    // run may have shown the pointer again, and it must be hidden while the pixels go back.
    cursoroff();
    _putimage(x1, y1, saved.data(), _GPSET);
    if (until_released)
        clearmouse();
    cursoron();
    return answer;
}

// Style 0 looks raised, 1 sunken with light and dark swapped, and 2 is flat in one colour. A
// nonzero nofill leaves the interior alone. Style 2 with filling stops after the fill and returns
// 0; other calls return 1.
short raised_rect(short x1, short y1, short x2, short y2, short colour, short style, short inset,
                  short nofill) {
    _setfillmask(nullptr);
    _setcolor(colour);
    if (nofill == 0) {
        _rectangle(_GFILLINTERIOR, x1, y1, x2, y2);
        if (style == 2) {
            return 0;
        }
    }
    _setcolor(style == 2 ? colour : 0);
    _rectangle(_GBORDER, x1, y1, x2, y2);
    if (style == 2) {
        // The second line lies one row below y2, outside the given rectangle, so a saved area has
        // to include it.
        _moveto(x1, y2);
        _lineto(x2, y2);
        _moveto(x1, static_cast<short>(y2 + 1));
        _lineto(x2, static_cast<short>(y2 + 1));
    }
    short light = 7, dark = 8;
    if (style == 1) {
        light = 8;
        dark = 7;
    } else if (style == 2) {
        light = dark = colour;
    }
    for (short ring = 1; ring <= 2; ++ring) {
        const short d = static_cast<short>(inset + ring);
        const short left = static_cast<short>(x1 + d), right = static_cast<short>(x2 - d);
        const short top = static_cast<short>(y1 + d), bottom = static_cast<short>(y2 - d);
        _setcolor(light);
        _moveto(left, bottom);
        _lineto(left, top);
        _lineto(right, top);
        _setcolor(dark);
        _lineto(right, bottom);
        _lineto(left, bottom);
    }
    return 1;
}

// The high bit is the leftmost pixel: 0x81 sets columns 0 and 7. Clear bits draw nothing, so an
// old character must be blanked before a new one replaces it.
void outchar(short x, short y, unsigned char character) {
    if (character >= FONT_CHARACTERS)
        return;
    for (short row = 0; row < 8; ++row) {
        const unsigned char bits = ascii[character][row];
        for (short column = 0; column < 8; ++column)
            if (bits & (0x80 >> column))
                _setpixel(static_cast<short>(x + column), static_cast<short>(y + row));
    }
}

void text(short x, short y, const char* string) {
    for (; *string != '\0'; ++string, x = static_cast<short>(x + 8))
        outchar(x, y, static_cast<unsigned char>(*string));
}

int inchar() {
    return getch();
}

int inchar_text() {
    const int character = inchar();
    // Without this second read the scan code would arrive as the next character: up arrow sends 0,
    // then 72, which is H.
    if (character == 0)
        inchar();  // the scan code of a key without a character
    return character;
}

void fill_area(short colour, short x1, short y1, short x2, short y2) {
    _setcolor(colour);
    _rectangle(_GFILLINTERIOR, x1, y1, x2, y2);
}

short in_box(short x, short y, short x1, short y1, short x2, short y2) {
    return x1 <= x && x <= x2 && y1 <= y && y <= y2 ? 1 : 0;
}

void message(const char* string) {
    if (mes_on == 0 || messup == 1 || mesbuf.empty())
        return;
    // A longer text is cut to what the strip holds.
    char shown[MESSAGE_LIMIT + 1];
    std::strncpy(shown, string, MESSAGE_LIMIT);
    shown[MESSAGE_LIMIT] = '\0';
    const short width = static_cast<short>(8 * (std::strlen(shown) + 2));
    imagex1 = static_cast<short>((SCREEN_WIDTH - width) / 2);
    imagex2 = static_cast<short>(imagex1 + width);
    cursoroff();
    // The strip of the longest message ends one pixel beyond the screen.
    _getimage(imagex1, STRIP_TOP, imagex2 < LAST_COLUMN ? imagex2 : LAST_COLUMN, STRIP_BOTTOM,
              mesbuf.data());
    raised_rect(imagex1, STRIP_TOP, imagex2, STRIP_BOTTOM, STRIP_COLOUR, 0, 0, 0);
    _setcolor(MESSAGE_COLOUR);
    text(static_cast<short>(imagex1 + 8), 6, shown);
    messup = 1;
    cursoron();
}

void clear_mes() {
    if (mes_on == 0 || messup == 0)
        return;
    // The pointer image can reach into the strip's bottom rows.
    const short was_shown = hide_pointer();
    _putimage(imagex1, STRIP_TOP, mesbuf.data(), _GPSET);
    messup = 0;
    restore_pointer(was_shown);
}

// message does nothing while mes_on is 0, so it is set for the call and then put back. With
// prompts off, only clear_mes_forced removes the text, since clear_mes obeys the switch too.
void message_forced(const char* string) {
    const short prompts = mes_on;
    mes_on = 1;
    message(string);
    mes_on = prompts;
}

void clear_mes_forced() {
    const short prompts = mes_on;
    mes_on = 1;
    clear_mes();
    mes_on = prompts;
}

// Stops at 229, one pixel short of the status button at PRINT_X, and leaves 0 as the current
// colour.
void clrt() {
    _setcolor(1);
    _rectangle(_GFILLINTERIOR, 10, 5, 229, 15);
    _setcolor(0);
}
