// The area fill: the region of squares in the picked square's state, reached
// through edge neighbours, takes the drawing colour, one horizontal run at a
// time, until done or stopped by the user.
//
// The fill is a recursion over runs: fill the run through the seed, start a
// fill in the middle of the region's extent below and above the run, then one
// from every fillable square next to the run in the rows below and above. The
// recursion is kept on an explicit stack of frames, one per pending call, so
// that a large sheet cannot overflow the program's stack; the squares are
// visited in the same order as the recursion would visit them.
#include <cstdint>
#include <vector>

#include "draw/shapes.h"
#include "sheet/dbase.h"
#include "ui/keys.h"
#include "ui/status.h"

namespace {

// The right button alone stops a fill.
constexpr short STOP_BUTTONS = 2;

// A call of the recursion that has filled its run and has calls left to make.
struct FillCall {
    int row;
    int left, right;  // the first squares beside the run that were not filled
    int middle;       // the column of the probes
    int step;         // what the call does next (FillStep)
    int column;       // the next column of the neighbour row being scanned
};

enum FillStep { PROBE_BELOW, PROBE_ABOVE, ROW_BELOW, ROW_ABOVE, FINISHED };

bool fillable(int x, int y, int seed) {
    if (x < 0 || x >= AWID || y < 0 || y >= ALEN) {
        return false;
    }
    const std::uint8_t cell = sheet[static_cast<std::int32_t>(y) * AWID + x];
    if (seed == FILL_EMPTY) {
        return (cell & CELL_OCCUPIED) == 0;
    }
    return (cell & CELL_OCCUPIED) != 0 && (cell & CELL_COLOUR) == seed;
}

short stop_requested() {
    return fill_stop_check ? fill_stop_check() : fill_stop_requested();
}

// The start of one call: the checks and the run through (x, y). False when
// the call gives up, which ends the whole fill.
bool fill_run(int x, int y, int seed, FillCall& call) {
    if (fabort) {
        return false;
    }
    if (stop_requested()) {
        fabort = 1;
        return false;
    }
    if (!on_sheet(x, y) || seed == curr_color) {
        return false;
    }
    // The run's extent first, then the run laid down whole (and noted for
    // undo as one stretch of the row).
    int left = x;
    while (fillable(left, y, seed)) {
        --left;
    }
    int right = x + 1;
    while (fillable(right, y, seed)) {
        ++right;
    }
    add_grid_run(static_cast<short>(left + 1), static_cast<short>(right - 1), static_cast<short>(y),
                 curr_color);
    call = {y, left, right, (left + right) / 2, PROBE_BELOW, left + 1};
    return true;
}

// The middle of the fillable column below (direction -1) or above (+1) the
// run at its middle; true with the square when a call starts there.
bool probe(const FillCall& call, int direction, int seed, int& x, int& y) {
    int v = call.row + direction;
    while (fillable(call.middle, v, seed)) {
        v += direction;
    }
    v = (call.row + v) / 2;
    if (!fillable(call.middle, v, seed)) {
        return false;
    }
    x = call.middle;
    y = v;
    return true;
}

// The next fillable square of the neighbour row beside the run; true with it
// when a call starts there.
bool next_in_row(FillCall& call, int row, int seed, int& x) {
    while (call.column < call.right && call.column < AWID) {
        const int k = call.column++;
        if (fillable(k, row, seed)) {
            x = k;
            return true;
        }
    }
    return false;
}

}  // namespace

short fill_stop_requested() {
    if (bioskey(1)) {
        processkey(0);
    }
    mouse(3, &buttons, &mx, &my);
    return buttons == STOP_BUTTONS;
}

short validfill(short x, short y, short seed) {
    return !fabort && sheet != nullptr && fillable(x, y, seed);
}

short gfill(short x, short y, short seed) {
    if (sheet == nullptr) {
        return 0;
    }
    std::vector<FillCall> calls;
    FillCall first;
    if (!fill_run(x, y, seed, first)) {
        return 0;
    }
    calls.push_back(first);
    while (!calls.empty()) {
        FillCall& call = calls.back();
        int next_x = 0, next_y = 0;
        bool start = false;
        switch (call.step) {
            case PROBE_BELOW:
            case PROBE_ABOVE:
                start = probe(call, call.step == PROBE_BELOW ? -1 : 1, seed, next_x, next_y);
                ++call.step;
                break;
            case ROW_BELOW:
            case ROW_ABOVE:
                next_y = call.row + (call.step == ROW_BELOW ? -1 : 1);
                start = next_in_row(call, next_y, seed, next_x);
                if (!start) {
                    ++call.step;
                    call.column = call.left + 1;
                }
                break;
            default:
                calls.pop_back();
                continue;
        }
        if (start) {
            FillCall inner;
            if (!fill_run(next_x, next_y, seed, inner)) {
                return 0;
            }
            calls.push_back(inner);  // `call` is not used past this point
        }
    }
    return 1;
}
