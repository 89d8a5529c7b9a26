// The Edit menu's colour command: every listed square takes the drawing
// colour, after the same preview and confirmation as the other edit commands
// (the dispatcher has reset the transformation, so each square maps onto
// itself). The squares stay listed.
#include "modify/modify.h"
#include "sheet/dbase.h"
#include "sheet/list_flags.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "ui/status.h"

short change_colors() {
    message(CONFIRM_PROMPT);
    // The box is not reset: the rows are those of the last edit command
    // widened to the list.
    const short result = show_edit(0, 0);
    clear_mes();
    show_add = 1;
    movecursor();
    cursoroff();
    // Only a confirmed preview recolours: after an abort or without a list
    // the scratch image is not this command's.
    if (result == 1) {
        recolour_edit(curr_color, true);
    }
    cursoron();
    clear_edit(minedit, maxedit);
    ClearCurrVars();
    clearmouse();
    return 1;
}
