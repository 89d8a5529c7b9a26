// Undo and redo: the history of sheet/history.h put back into the sheet, the
// squares it changed repainted on the screen and in the small window, the
// drawing's colours and the symbols put back with them.
#include "shell/undo.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "colour/color.h"
#include "colour/palette.h"
#include "colour/patterns.h"
#include "files/carried_chart.h"
#include "sheet/dbase.h"
#include "sheet/history.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/graphout.h"
#include "view/screen.h"

namespace {

// Past this many squares the whole drawing area is redrawn instead.
constexpr std::size_t SQUARES_REPAINTED_ONE_BY_ONE = 20000;

bool message_waits = false;  // "Nothing to undo" (or redo) is showing

// The palette, the symbol numbers and the colour names (what a drawing file
// holds beside its squares), the symbol shapes, and the chart carried
// beside the sheet.
HistorySettings take_colours() {
    HistorySettings settings;
    settings.drawing.resize(sizeof cur_pal + sizeof patno + sizeof colorname);
    std::uint8_t* to = settings.drawing.data();
    std::memcpy(to, cur_pal, sizeof cur_pal);
    std::memcpy(to + sizeof cur_pal, patno, sizeof patno);
    std::memcpy(to + sizeof cur_pal + sizeof patno, colorname, sizeof colorname);
    settings.symbols.assign(pattern.begin(), pattern.end());
    settings.beside = carried_chart();
    settings.beside_bytes = carried_chart() ? carried_chart_bytes(*carried_chart()) : 0;
    return settings;
}

void put_colours(const HistorySettings& settings) {
    if (settings.drawing.size() != sizeof cur_pal + sizeof patno + sizeof colorname ||
        settings.symbols.size() != pattern.size())
        return;  // cannot happen: every step's settings were taken by take_colours
    const std::uint8_t* from = settings.drawing.data();
    std::memcpy(cur_pal, from, sizeof cur_pal);
    std::memcpy(patno, from + sizeof cur_pal, sizeof patno);
    std::memcpy(colorname, from + sizeof cur_pal + sizeof patno, sizeof colorname);
    std::memcpy(pattern.data(), settings.symbols.data(), pattern.size());
    set_carried_chart(std::static_pointer_cast<const CarriedChart>(settings.beside));
    use_palette(cur_pal);  // the confirmed palette too, on the screen at once
}

void repaint_square(std::int32_t index) {
    const short x = static_cast<short>(index % AWID);
    const short y = static_cast<short>(index / AWID);
    const std::uint8_t cell = sheet[index];
    if (cell & CELL_OCCUPIED) {
        fillgridptc(x, y, cell & CELL_COLOUR);
        set_small_win(x, y, cell & CELL_COLOUR);
    } else {
        erase_node(x, y);
        set_small_win(x, y, smlbackcolor);
    }
}

short put_back(bool undoing) {
    clear_waiting_message();
    std::vector<std::int32_t> changed;
    bool redraw_all = false;
    auto note = [&](std::int32_t index) {
        if (changed.size() < SQUARES_REPAINTED_ONE_BY_ONE) {
            changed.push_back(index);
        } else {
            redraw_all = true;
        }
    };
    cursoroff();
    const HistoryChange change = undoing ? history_undo(note) : history_redo(note);
    if (!change.done) {
        message_forced(undoing ? "Nothing to undo" : "Nothing to redo");
        message_waits = true;
        cursoron();
        return 0;
    }
    // The list may lie outside the extent the last command left.
    setgmaxmin();
    if (change.dimensions_changed) {
        set_fwindowviewport();
        reset_small_win();
        redisplay();
        display_name();
    } else if (redraw_all || (change.squares > 0 && changed.empty())) {
        redisplay();
    } else {
        for (std::int32_t index : changed) {
            repaint_square(index);
        }
    }
    show_title();
    cursoron();
    return 1;
}

}  // namespace

void keep_colours_in_history() {
    history_keep_settings(take_colours, put_colours);
}

short undo_command() {
    return put_back(true);
}

short redo_command() {
    return put_back(false);
}

void end_step() {
    history_end_step();
    show_title();
}

void clear_waiting_message() {
    if (message_waits) {
        message_waits = false;
        clear_mes_forced();
    }
}
