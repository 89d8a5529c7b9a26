// Weak stand-ins for routines of the other engineers that the shell calls,
// until their own definitions land (a strong definition always wins).
#include "colour/color.h"
#include "draw/shapes.h"
#include "modify/modify.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"
#include "ui/tablet.h"

#define PENDING __attribute__((weak))

// ui/keys.h
PENDING void cursoroff() {}
PENDING void cursoron() {}
PENDING short mouse(short, short*, short*, short*) { return -1; }
PENDING unsigned short bioskey(short) { return 0; }
PENDING short processkey(short) { return 1; }
PENDING void clearmouse() {}
PENDING void movecursor() {}
PENDING unsigned short waitforkey() { return 0; }

// ui/io.h
PENDING void text(short, short, const char*) {}
PENDING short alert(const char*, const char*, const char*) { return 0; }
PENDING void message(const char*) {}
PENDING void clear_mes() {}
PENDING void clrt() {}

// ui/status.h, ui/tablet.h, colour/color.h
PENDING void status_line_color(short) {}
PENDING void status_line_track() {}
PENDING void status_line_copies() {}
PENDING void status_line_mes() {}
PENDING void status_line_print() {}
PENDING void check_buttons(short, short) {}
PENDING short setup_tablet() { return 0; }
PENDING short pickcolor() { return -1; }
PENDING short colorfilter() { return 0; }

// modify/modify.h, draw/shapes.h
PENDING short modify(short) { return 0; }
PENDING short change_colors() { return 1; }
PENDING short draw(short) { return 0; }
PENDING short draw_text() { return 0; }
