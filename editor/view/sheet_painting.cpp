// The screen's side of the sheet's store (SheetScreen of sheet/dbase.h): a
// square stored or emptied on a row on show is painted in the drawing area
// and the small window, a deleted list square erased, and the alert of a
// sheet that cannot be had shown. Set as the program starts.
#include <cmath>
#include <cstdint>

#include "platform/platform.h"
#include "sheet/dbase.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/graphout.h"

namespace {

// Rows outside [whole part of Wyb, whole part of Wyt + 1] are not on show.
bool row_on_show(short y) {
    return !(y < std::trunc(Wyb) || y > std::trunc(Wyt) + 1);
}

void painted(short x, short y, short colour) {
    fillgridptc(x, y, colour);
    set_small_win(x, y, colour);
}

void emptied(short x, short y) {
    _setcolor(bigbackcolor);
    clipon();
    FillRect(x, y, x + 1 - Wxpix, y + 1 - Wypix);
    _setcolor(8);
    if (gridlines != 0) {
        Rect(x, y, x + 1, y + 1);
    }
    clipoff();
    set_small_win(x, y, smlbackcolor);
}

void deleted(short x, short y) {
    set_small_win(x, y, smlbackcolor);
    erase_node(x, y);
}

void no_memory() {
    alert("Not enough memory... resize for a smaller sheet", "Hit ESC to", "Continue");
}

void worked(std::uint64_t squares) {
    editor_work_done += squares;
}

const bool installed =
    (sheet_screen = {row_on_show, painted, emptied, cursoroff, deleted, no_memory, worked}, true);

}  // namespace
