// Repainting the chart and the small window, and the drawing's name in the
// status line and the window title.
#include "view/screen.h"

#include <string>

#include "platform/platform.h"
#include "sheet/dbase.h"
#include "sheet/history.h"
#include "ui/file_picker.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/graphout.h"

void redisplay() {
    cursoroff();
    update_draw();
    update_small_win();
    cursoron();
}

void show_title() {
    static std::string shown;
    std::string title = drawname;
    if (history_unsaved())
        title += '*';
    if (title != shown) {
        platform_set_title(title);
        shown = title;
    }
}

void display_name() {
    show_title();
    // The file's name without its directory (a drawing opened from the
    // desktop comes as a whole path, blanks and all), cut at its first blank.
    std::string name = drawname.substr(drawname.rfind('/') + 1);
    name = name.substr(0, name.find(' '));
    const std::string size = " (" + std::to_string(ALEN) + " * " + std::to_string(AWID) + ")";
    // The field ends where the status buttons begin: a long name (a path)
    // shows its end, after "...".
    constexpr std::size_t FIELD_CHARACTERS = 27;
    if (name.size() + size.size() > FIELD_CHARACTERS && size.size() + 4 <= FIELD_CHARACTERS)
        name = "..." + name.substr(name.size() - (FIELD_CHARACTERS - size.size() - 3));
    // Bytes the font has no glyph for show as "?", as in the file picker.
    name = shown_name(name + size, FIELD_CHARACTERS);
    clrt();
    _setcolor(7);
    text(10, 6, name.c_str());
}
