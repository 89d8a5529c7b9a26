// The undo history of the sheet. Every change of a cell byte is noted as it
// is made (the square operations of sheet/dbase.h call history_note), and
// the changes between two step boundaries make one step: a paint stroke, one
// shape, a fill, an editing command. A step keeps the squares it changed with
// their bytes before the change, so its cost follows the squares changed, not
// the size of the sheet. A step that reallocates the sheet (loading, a new
// drawing, a resize) keeps the whole sheet it replaced, unless the new sheet
// has the same dimensions: then only the squares that differ are kept.
// A step also puts back the drawing's colours (its palette, print symbols and
// names) when it changed them, through functions the editor installs.
// A step is made of parts of a kind each (the squares it changed, a whole
// sheet, the colours), and each part puts back its own layer of the drawing
// and counts its own memory; a further layer becomes one more kind of part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CellBlock;  // sheet/dbase.h

// The history keeps at most this many bytes; the oldest steps go first. A
// single step larger than this cannot be undone, and the steps before it go
// too (undoing past it would not give back the sheet as it was).
inline constexpr std::size_t HISTORY_LIMIT = 64u << 20;

// The cell at `index` is about to change from `before` (called by every cell
// write that changes a byte).
void history_note(std::int32_t index, std::uint8_t before);

// The `length` neighbouring cells from `index` on are about to change; their
// bytes now are `before[0]` to `before[length - 1]`. The same as noting each
// of them, at a fraction of the cost (a fill lays a row down this way).
void history_note_run(std::int32_t index, std::int32_t length, const std::uint8_t* before);

// The sheet is being released for a reallocation: `cells` (columns x rows)
// goes into the step being recorded as the sheet to put back.
void history_keep_sheet(CellBlock&& cells, std::int32_t columns, std::int32_t rows);

// The colours and symbols beside the squares, as bytes. `drawing` is what
// the drawing file holds (a change of it leaves the sheet unsaved), `symbols`
// what it does not (the symbol shapes, kept in a file of their own).
// `beside` is what the drawing carries that is neither (the chart it was
// loaded from), held as it is and compared by identity; it counts
// `beside_bytes` of the history's memory.
struct HistorySettings {
    std::vector<std::uint8_t> drawing;
    std::vector<std::uint8_t> symbols;
    std::shared_ptr<const void> beside;
    std::size_t beside_bytes = 0;
    bool operator==(const HistorySettings&) const = default;
};
using TakeSettings = HistorySettings (*)();
using PutSettings = void (*)(const HistorySettings&);
// Installs how the settings are taken and put back, and takes them as they
// stand: the steps from then on compare them at their end and keep them as
// they were before when they changed (a command that changes only them is a
// step too). Null for both: steps hold squares only.
void history_keep_settings(TakeSettings take, PutSettings put);

// Ends the step being recorded; a step that changed nothing is dropped.
void history_end_step();

// What an undo or redo changed, for the repaint.
struct HistoryChange {
    bool done = false;                // false: nothing to undo (or redo)
    bool dimensions_changed = false;  // the sheet took other dimensions
    std::int64_t squares = 0;         // squares put back (whole sheet: its size)
    bool settings_changed = false;    // the colours or symbols were put back
};

// Puts the last step back (or does again the last step undone). `changed`
// is called with the index of every square put back, unless the sheet was
// exchanged whole. The sheet's arrays are exchanged through sheet_exchange.
HistoryChange history_undo(const std::function<void(std::int32_t)>& changed);
HistoryChange history_redo(const std::function<void(std::int32_t)>& changed);

// Forgets every step (and the step being recorded).
void history_clear();

// The sheet as it is now is the one in its file (saved or loaded).
void history_mark_saved();
// The file holds less than the sheet (a save left squares out): no state of
// the sheet, this one or any reached by undo or redo, is the one in the file.
void history_mark_file_differs();
// True while the sheet has changes that are not in its file.
bool history_unsaved();

// Bytes kept by the steps, and the number of steps that can be undone and redone.
std::size_t history_bytes();
std::size_t history_undo_steps();
std::size_t history_redo_steps();
