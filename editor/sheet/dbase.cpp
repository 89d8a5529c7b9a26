// The sheet and its scratch image: allocation, the two square operations the
// pointer and the drawing tools use, the extent of the edit list and the
// whole-sheet emptying routines.
#include "sheet/dbase.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Kept free beside the two arrays for the screen saves and lists the rest of
// the editor takes while it runs.
constexpr std::size_t MEMORY_RESERVE = 10000;

// Blocks of at least this size are offered large pages.
constexpr std::size_t LARGE_PAGE = std::size_t{2} << 20;

// True when both arrays of `size` bytes and the reserve fit into the memory
// of this machine; a sheet that would push the system into swapping for a
// single allocation is refused like a failed allocation.
bool arrays_fit(std::int64_t size) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0) {
        return true;  // unknown: let the allocation decide
    }
    const std::int64_t physical = static_cast<std::int64_t>(pages) * page_size;
    return 2 * size + static_cast<std::int64_t>(MEMORY_RESERVE) <= physical / 2;
}

bool dimensions_sound() {
    return sheet_dimensions_usable(AWID, ALEN) && static_cast<std::int64_t>(AWID) * ALEN == ASIZE;
}

// Both arrays for `size` squares, zero-filled, with the reserve still free
// beside them; false (and nothing taken) when they cannot be had.
bool allocate_arrays(std::int64_t size, CellBlock& cells, CellBlock& scratch) {
    if (!arrays_fit(size)) {
        return false;
    }
    try {
        std::vector<std::uint8_t> reserve(MEMORY_RESERVE);
        if (cells.allocate(static_cast<std::size_t>(size)) &&
            scratch.allocate(static_cast<std::size_t>(size))) {
            return true;  // the reserve goes back as it leaves this block
        }
    } catch (const std::bad_alloc&) {
    }
    cells.release();
    scratch.release();
    return false;
}

void show_memory_alert() {
    if (sheet_screen.no_memory != nullptr)
        sheet_screen.no_memory();
}

bool row_on_show(short y) {
    return sheet_screen.row_on_show == nullptr || sheet_screen.row_on_show(y);
}

void worked(std::uint64_t squares) {
    if (sheet_screen.worked != nullptr)
        sheet_screen.worked(squares);
}

std::uint8_t emptied(std::uint8_t cell) {
    return static_cast<std::uint8_t>(cell & ~(CELL_OCCUPIED | CELL_LISTED | CELL_BIT6));
}

bool listed(std::uint8_t cell) {
    return (cell & (CELL_OCCUPIED | CELL_LISTED)) == (CELL_OCCUPIED | CELL_LISTED);
}

}  // namespace

CellBlock& CellBlock::operator=(CellBlock&& other) noexcept {
    if (this != &other) {
        release();
        std::swap(bytes_, other.bytes_);
        std::swap(count_, other.count_);
        std::swap(mapped_, other.mapped_);
    }
    return *this;
}

bool CellBlock::allocate(std::size_t count) {
    release();
    if (count == 0) {
        return true;
    }
    if (count >= LARGE_PAGE) {
        // Mapped fresh, so zero and faulted in only as squares are stored,
        // and laid on large-page boundaries: storing a whole sheet then takes
        // a fault for each 2 MB instead of one for each 4 KB page, and a
        // block not laid that way would begin and end in small pages.
        const std::size_t size = (count + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
        void* mapping = mmap(nullptr, size + LARGE_PAGE, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) {
            return false;
        }
        const auto start = reinterpret_cast<std::uintptr_t>(mapping);
        const std::uintptr_t first = (start + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
        if (first > start) {
            munmap(mapping, first - start);
        }
        if (start + LARGE_PAGE > first) {
            munmap(reinterpret_cast<void*>(first + size), start + LARGE_PAGE - first);
        }
        bytes_ = reinterpret_cast<std::uint8_t*>(first);
        count_ = count;
        mapped_ = size;
        madvise(bytes_, mapped_, MADV_HUGEPAGE);  // a hint
        return true;
    }
    // A large calloc comes fresh from the system, already zero.
    void* block = std::calloc(count, 1);
    if (block == nullptr) {
        return false;
    }
    bytes_ = static_cast<std::uint8_t*>(block);
    count_ = count;
    return true;
}

void CellBlock::release() {
    if (mapped_ != 0) {
        munmap(bytes_, mapped_);
    } else {
        std::free(bytes_);
    }
    bytes_ = nullptr;
    count_ = 0;
    mapped_ = 0;
}

void release_db() {
    sheet1.release();
    edit_image.release();
    sheet = nullptr;
    edit = nullptr;
}

bool sheet_dimensions_usable(std::int64_t columns, std::int64_t rows) {
    return columns >= 1 && columns <= LARGEST_DIMENSION && rows >= 1 && rows <= LARGEST_DIMENSION;
}

short init_db() {
    release_db();
    if (!dimensions_sound() || !allocate_arrays(ASIZE, sheet1, edit_image)) {
        release_db();
        show_memory_alert();
        return 0;
    }
    sheet = sheet1.data();
    edit = edit_image.data();
    return 1;
}

short replace_db(std::int32_t columns, std::int32_t rows, CellBlock* previous) {
    CellBlock cells;
    CellBlock scratch;
    // The size is judged before anything is taken, so that no header or
    // typed number makes the editor reach for gigabytes.
    if (!sheet_dimensions_usable(columns, rows) ||
        !allocate_arrays(static_cast<std::int64_t>(columns) * rows, cells, scratch)) {
        show_memory_alert();
        return 0;
    }
    if (previous != nullptr) {
        *previous = std::move(sheet1);
    } else {
        history_keep_sheet(std::move(sheet1), AWID, ALEN);
    }
    sheet1 = std::move(cells);
    edit_image = std::move(scratch);
    AWID = columns;
    ALEN = rows;
    ASIZE = columns * rows;
    sheet = sheet1.data();
    edit = edit_image.data();
    // No square of the new sheet is listed; an extent of the old one could
    // reach past it.
    gxmin = gxmax = gymin = gymax = 0;
    return 1;
}

void sheet_exchange(CellBlock& cells, std::int32_t& columns, std::int32_t& rows) {
    std::swap(sheet1, cells);
    std::swap(AWID, columns);
    std::swap(ALEN, rows);
    ASIZE = AWID * ALEN;
    edit_image.release();
    sheet = nullptr;
    edit = nullptr;
    if (!sheet1.empty() && edit_image.allocate(sheet1.size())) {
        sheet = sheet1.data();
        edit = edit_image.data();
    }
    worked(1);
}

short addgridpt(short x, short y, short colour) {
    if (sheet == nullptr || !on_sheet(x, y)) {
        return 0;
    }
    const std::int32_t index = cell_index(x, y);
    set_cell(index, static_cast<std::uint8_t>((sheet[index] & ~(CELL_COLOUR | CELL_LISTED)) |
                                              CELL_OCCUPIED | (colour & CELL_COLOUR)));
    worked(1);
    if (!row_on_show(y)) {
        return 0;
    }
    if (show_add != 0 && sheet_screen.painted != nullptr) {
        sheet_screen.painted(x, y, colour & CELL_COLOUR);
    }
    return 1;
}

void add_grid_run(short left, short right, short y, short colour) {
    if (sheet == nullptr || left > right) {
        return;
    }
    const std::int32_t first = cell_index(left, y);
    const std::int32_t length = right - left + 1;
    std::uint8_t* cells = sheet + first;
    history_note_run(first, length, cells);
    const auto painted = static_cast<std::uint8_t>(CELL_OCCUPIED | (colour & CELL_COLOUR));
    for (std::int32_t k = 0; k < length; ++k) {
        cells[k] = static_cast<std::uint8_t>((cells[k] & ~(CELL_COLOUR | CELL_LISTED)) | painted);
    }
    worked(static_cast<std::uint64_t>(length));
    if (show_add == 0 || sheet_screen.painted == nullptr || !row_on_show(y)) {
        return;
    }
    for (short x = left; x <= right; ++x) {
        sheet_screen.painted(x, y, colour & CELL_COLOUR);
    }
}

short removegridpt(short x, short y) {
    if (sheet == nullptr || !on_sheet(x, y)) {
        return 0;
    }
    const std::int32_t index = cell_index(x, y);
    if ((sheet[index] & CELL_OCCUPIED) == 0) {
        return 0;
    }
    set_cell(index, emptied(sheet[index]));
    worked(1);
    if (!row_on_show(y)) {
        return 0;
    }
    if (sheet_screen.emptied != nullptr) {
        sheet_screen.emptied(x, y);
    }
    return 1;
}

void setgmaxmin() {
    if (sheet == nullptr) {
        return;
    }
    std::int32_t index = 0;
    while (index < ASIZE && !listed(sheet[index])) {
        ++index;
    }
    if (index == ASIZE) {
        return;  // no list: the extent stays as it was
    }
    gxmin = gxmax = static_cast<short>(index % AWID);
    gymin = gymax = static_cast<short>(index / AWID);
    for (; index < ASIZE; ++index) {
        if (!listed(sheet[index])) {
            continue;
        }
        const short x = static_cast<short>(index % AWID);
        const short y = static_cast<short>(index / AWID);
        gxmin = std::min(gxmin, x);
        gxmax = std::max(gxmax, x);
        gymin = std::min(gymin, y);
        gymax = std::max(gymax, y);
    }
}

short islist() {
    if (sheet == nullptr) {
        return 0;
    }
    for (std::int32_t i = 0; i < ASIZE; ++i) {
        if (listed(sheet[i])) {
            return 1;
        }
    }
    return 0;
}

void del_gp() {
    if (sheet == nullptr) {
        return;
    }
    if (sheet_screen.deleting != nullptr) {
        sheet_screen.deleting();
    }
    for (std::int32_t index = 0; index < ASIZE; ++index) {
        const std::uint8_t cell = sheet[index];
        if (!listed(cell)) {
            continue;
        }
        set_cell(index, static_cast<std::uint8_t>(cell & ~(CELL_OCCUPIED | CELL_LISTED)));
        if (sheet_screen.deleted != nullptr) {
            sheet_screen.deleted(static_cast<short>(index % AWID),
                                 static_cast<short>(index / AWID));
        }
    }
}

void del_all_nodes() {
    if (sheet == nullptr) {
        return;
    }
    for (std::int32_t index = 0; index < ASIZE; ++index) {
        set_cell(index, emptied(sheet[index]));
    }
}
