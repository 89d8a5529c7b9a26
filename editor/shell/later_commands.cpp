// The commands of later work, doing nothing for now. Whoever brings one of
// them deletes its line here and defines it in its own file.
#include "shell/later_commands.h"


short newfile() {
    return 1;
}
short loadfile(short) {
    return 1;
}
short savefile(short) {
    return 1;
}
short save_part() {
    return 1;
}
short loadpalette() {
    return 1;
}
short loadrowcol(short) {
    return 1;
}
short load_offset() {
    return 1;
}

short printrowcol() {
    return 0;
}

// Reports success so that "Resize drw" does not repeat itself.
short resize() {
    return 1;
}
short renamedrawing() {
    return 1;
}
