// The sheet to and from a drawing file: one load that reads a drawing in
// place of the sheet, one save that writes the sheet (or a part of it) as a
// drawing. Nothing here touches the screen; the FILE commands
// (commands/file_commands.h) say to the user what happened.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "common/drawing_file.h"

// How a load or a save ended.
enum class FileResult {
    done,
    not_opened,     // the file could not be opened or created (see `error`)
    not_a_drawing,  // its first bytes are not a drawing's tag
    cut_short,      // its header ends early
    too_large,      // no sheet of the file's size could be had
    failed,         // a write failed; the old file is left as it was
};

struct FileOutcome {
    FileResult result;
    int error = 0;  // the system's reason (errno) for not_opened
};

// Reads the drawing `path` up to its first record: the reader left there and
// `header` read. `tag_accepted` is called once the tag is a drawing's, before
// the rest of the header is read (the commands show their wait text then).
FileOutcome open_drawing_file(morva::drawing::Reader& reader, const std::string& path,
                              morva::drawing::Header& header,
                              const std::function<void()>& tag_accepted = {});

// Loads the drawing `path` in place of the sheet: a new sheet of the file's
// size (the old one goes into the undo history), the file's squares stored
// moved by `across` and `down` (the sum truncated; squares that land off the
// sheet are left out). `header` gets the file's header. Unless done, the
// sheet and its size are as they were. `tag_accepted` as for
// open_drawing_file().
FileOutcome load_sheet(const std::string& path, morva::drawing::Header& header, double across = 0,
                       double down = 0, const std::function<void()>& tag_accepted = {});

// The squares a save writes: columns left..right and rows bottom..top of the
// sheet, of the colours that pass.
struct SavedArea {
    std::int32_t left, bottom, right, top;
    std::array<bool, morva::drawing::kColourCount> passes;
};

// Every square of the sheet, every colour.
SavedArea whole_sheet();

// Writes the occupied squares of `area` as the drawing `path` (header as
// given), positions counted from the area's lower-left square, row by row;
// the file is built beside `path` and put in its place only when written
// whole. `created` is called once the new file is there, before the squares
// are written.
FileOutcome save_sheet(const std::string& path, const morva::drawing::Header& header,
                       const SavedArea& area, const std::function<void()>& created = {});

// Whether a save lays out sixteen occupied squares at a time where the
// processor can (the tests turn it off to check the plain way).
inline bool use_byte_shuffles = true;
