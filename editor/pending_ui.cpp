// Stand-ins for routines of the shell that the status line and the keys call,
// until they exist.
#include "morva.h"
#include "shell/menus.h"

__attribute__((weak)) void redisplay() {}
__attribute__((weak)) short check_char_key(short) { return 1; }
