// The sheet: one byte per grid square, AWID columns by ALEN rows, stored row
// by row from the bottom row up; beside it the scratch image `edit` of the
// same size, used while the edit list is transformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "sheet/history.h"

// Cell byte.
inline constexpr std::uint8_t CELL_COLOUR = 0x0F;    // palette index 0-15
inline constexpr std::uint8_t CELL_LISTED = 0x10;    // in the edit list
inline constexpr std::uint8_t CELL_OCCUPIED = 0x20;  // the square holds a colour
inline constexpr std::uint8_t CELL_BIT6 = 0x40;      // always cleared on emptying

// The current drawing's name: the file it was loaded from or is saved to.
inline std::string drawname = "untitled.pat";

// Sheet dimensions; whoever sets AWID or ALEN recomputes ASIZE and calls init_db.
inline std::int32_t AWID = 100;     // columns
inline std::int32_t ALEN = 200;     // rows
inline std::int32_t ASIZE = 20000;  // AWID * ALEN

// A zero-filled block of cell bytes taken straight from the system: pages
// that nothing touches cost nothing, and a large sheet comes in whole large
// pages (a 2000 x 2000 sheet is two of them).
class CellBlock {
  public:
    CellBlock() = default;
    ~CellBlock() { release(); }
    CellBlock(CellBlock&& other) noexcept { *this = std::move(other); }
    CellBlock& operator=(CellBlock&& other) noexcept;
    CellBlock(const CellBlock&) = delete;
    CellBlock& operator=(const CellBlock&) = delete;

    // Takes `count` zero bytes in place of the block held; false (and
    // nothing held) when they cannot be had.
    bool allocate(std::size_t count);
    void release();
    std::uint8_t* data() const { return bytes_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

  private:
    std::uint8_t* bytes_ = nullptr;
    std::size_t count_ = 0;
    std::size_t mapped_ = 0;  // bytes mapped for a large block; 0 when taken from calloc
};

// Storage. `sheet` and `edit` point into the blocks (null while none is held).
inline CellBlock sheet1;
inline CellBlock edit_image;
inline std::uint8_t* sheet = nullptr;
inline std::uint8_t* edit = nullptr;

// Extent of the edit list (may enclose more than the list).
inline short gxmin = 0, gxmax = 0, gymin = 0, gymax = 0;

// When non-zero, addgridpt paints the square it stores.
inline short show_add = 1;

// What the screen does as squares change: the store tells it through these,
// and paints nothing itself. The view sets them as the program starts
// (view/sheet_painting.cpp); without it (a program of the sheet's data alone)
// squares change unseen and every row counts as on show.
struct SheetScreen {
    bool (*row_on_show)(short y);                     // rows whose squares are painted
    void (*painted)(short x, short y, short colour);  // a square stored on a row on show
    void (*emptied)(short x, short y);                // a square emptied on a row on show
    void (*deleting)();                               // before del_gp empties the list
    void (*deleted)(short x, short y);                // a listed square del_gp emptied
    void (*no_memory)();                              // a sheet could not be had
    void (*worked)(std::uint64_t squares);            // squares changed (or a sheet exchanged)
};
inline SheetScreen sheet_screen{};

// Columns and rows of a sheet: square positions are signed 16-bit numbers
// (0 to 32767), in the drawing file as on the screen.
inline constexpr std::int32_t LARGEST_DIMENSION = 32768;

// True for a sheet of 1 to LARGEST_DIMENSION columns and rows.
bool sheet_dimensions_usable(std::int64_t columns, std::int64_t rows);

// Releases both arrays (before a reallocation).
void release_db();
// Exchanges the sheet with `cells` of columns x rows (the undo history puts
// a whole sheet back this way, the arrays of a load or resize undone); the
// scratch image is allocated anew, empty.
void sheet_exchange(CellBlock& cells, std::int32_t& columns, std::int32_t& rows);
short init_db();
// Takes an empty sheet of `columns` by `rows` squares in place of the one in
// use: 1 when done (AWID, ALEN and ASIZE set; the old cells moved into
// `previous` when given, else into the undo history), else 0 after the alert
// of a failed allocation, with the sheet in use, its size and its squares
// kept as they were. Loading, resizing and undoing them change the sheet's
// size only through here.
short replace_db(std::int32_t columns, std::int32_t rows, CellBlock* previous = nullptr);
short addgridpt(short x, short y, short colour);
// The squares `left` to `right` of row y, all on the sheet, stored and
// painted as addgridpt stores and paints each (a fill lays its runs down here).
void add_grid_run(short left, short right, short y, short colour);
short removegridpt(short x, short y);
void setgmaxmin();
// 1 when at least one square is both occupied and listed.
short islist();
void del_gp();
void del_all_nodes();

// Every change of a cell byte goes through here, so that the undo history
// sees it.
inline void set_cell(std::int32_t index, std::uint8_t value) {
    std::uint8_t& cell = sheet[index];
    if (cell != value) {
        history_note(index, cell);
        cell = value;
    }
}

inline std::int32_t cell_index(std::int32_t x, std::int32_t y) {
    return y * AWID + x;
}
inline bool on_sheet(std::int32_t x, std::int32_t y) {
    return x >= 0 && x < AWID && y >= 0 && y < ALEN;
}
