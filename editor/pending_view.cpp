// Weak stand-ins for routines of the pointer, dialogue, status-line and shell
// modules that the screen and sheet code calls, until the real ones land.
#include "morva.h"
#include "shell/menus.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"

#define PENDING __attribute__((weak))

PENDING void cursoroff() {}
PENDING void cursoron() {}
PENDING void movecursor() {
    xo = mx;
    yo = my;
}
PENDING void makecursor() {}
PENDING short mouse(short, short* button_state, short*, short*) {
    *button_state = 0;
    return 0;
}
PENDING void set_spider_shape() {}
PENDING unsigned short bioskey(short) { return 0; }
PENDING short processkey(short) { return 1; }

PENDING short alert(const char*, const char*, const char*) { return 0; }
PENDING void message(const char*) {}
PENDING void clear_mes() {}
PENDING short getnumber(double*, const char*) { return 0; }
PENDING void text(short, short, const char*) {}
PENDING bool alloc_mesbuf() { return true; }

PENDING void draw_status_buttons() {}

PENDING void redisplay() {}
PENDING void display_name() {}
PENDING void displaymain() {}
PENDING short rnd(double value) {
    const short whole = static_cast<short>(value);
    return value < 0 ? static_cast<short>(whole - 1) : whole;
}
