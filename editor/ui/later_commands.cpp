// Not built yet: these buttons do nothing until their commands exist.
#include "ui/later_commands.h"

void open_palette_box() {}

void merge_drawing() {}
