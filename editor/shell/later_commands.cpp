// The commands of later work, doing nothing for now. Whoever brings one of
// them deletes its line here and defines it in its own file.
#include "shell/later_commands.h"

short loadrowcol(short) {
    return 1;
}

short printrowcol() {
    return 0;
}
