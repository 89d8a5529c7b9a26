// The edit list's flags: the listed bit of each occupied cell, and the
// occupied bit of the scratch image `edit` (sheet/dbase.h).
#pragma once

#include <cstdint>

// Sets (include) or clears the listed flag of the occupied squares of the
// inclusive rectangle whose colour `passes` (16 flags, non-zero: passes),
// then recomputes the extent. Positions off the sheet are skipped.
void mark_listed(short x0, short y0, short x1, short y1, bool include, const unsigned char* passes);

// Takes every square out of the list; nothing is repainted.
void clear_gp();

// Clears the occupied flag of the scratch image in rows first..last (limited to
// the rows of the sheet); the colour fields stay.
void clear_edit(std::int32_t first, std::int32_t last);
