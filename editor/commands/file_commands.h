// The FILE menu's drawing commands (new, load, merge, save, save as, save
// part, palette, offset), SETUP's "Resize drw" and "File name", and the
// loading of a drawing named on the command line.
#pragma once

#include <cstdint>
#include <string>

#include "common/drawing_file.h"

// Added to every record position by the next load or merge, then set back to 0.
inline double x_offset = 0;
inline double y_offset = 0;

// The loader's two modes.
inline constexpr short LOAD_MERGE = 0;
inline constexpr short LOAD_REPLACE = 1;

short newfile();
// mode LOAD_REPLACE: load a drawing in place of the sheet; LOAD_MERGE: lay
// one onto it at a picked square. 0 when cancelled or failed.
short loadfile(short mode);
// mode 0: save under the drawing's name; 1: ask for a name first.
short savefile(short mode);
short save_part();
short loadpalette();
short load_offset();
short renamedrawing();
// -1 when cancelled, 0 when the new sheet cannot be had, 1 when done.
short resize();

// A file's header for the drawing in use: its colours, symbols and colour
// names, and `rows` by `columns`.
morva::drawing::Header current_header(std::int32_t rows, std::int32_t columns);

// Reads the 5-byte tag of the open drawing: 1 when it starts with "MV1",
// else 0 after the alert naming the file.
short check_tag(morva::drawing::Reader& reader, const std::string& name);

// Loads the drawing `path` as "Load draw" does once the file is picked (the
// start-up's drawing from the command line): 0 after the load's alert when it
// cannot be loaded, with the sheet and its name kept.
short load_drawing(const std::string& path);
