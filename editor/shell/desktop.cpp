// The mouse wheel and files dropped on the window, taken by the main loop.
#include "shell/desktop.h"

#include "commands/file_commands.h"
#include "commands/view_commands.h"
#include "platform/platform.h"
#include "sheet/history.h"
#include "shell/undo.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "world/window.h"

namespace {

bool over_drawing_area(short x, short y) {
    return x > 102 && x < 637 && y > 26 && y < 477;
}

void wheel(const DesktopEvent& notch) {
    if (notch.control) {
        // About the square under the pointer, or the middle of the view
        // when the pointer is elsewhere.
        double x = (Wxl + Wxr) / 2, y = (Wyb + Wyt) / 2;
        if (over_drawing_area(mx, my))
            Screen_To_World(mx, my, &x, &y);
        zoom_window_about(notch.up + notch.across, x, y);
    } else if (notch.shift) {
        scroll_window(notch.across - notch.up, 0);  // a notch down goes right
    } else {
        scroll_window(notch.across, notch.up);
    }
}

void drop(const DesktopEvent& dropped) {
    if (history_unsaved() && alert("This will erase any current work...", "Ok", "Cancel") == 0)
        return;
    load_drawing(dropped.path);
}

}  // namespace

void take_desktop_input() {
    DesktopEvent event;
    while (platform_desktop_event(event)) {
        setswindow();
        cursoroff();
        if (event.kind == DesktopEvent::Kind::wheel)
            wheel(event);
        else
            drop(event);
        end_step();
        cursoron();
    }
}
