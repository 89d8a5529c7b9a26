// The file picker: a small box that lists the drives, the directories of the
// current directory and the files that match a pattern, for the commands that
// read a file. Choosing a drive or a directory moves there and lists again;
// choosing a file returns its name; Cancel goes back to the drive and
// directory of before.
#pragma once

#include <string>
#include <vector>

// A Linux name is at most 255 bytes and a path at most 4095.
inline constexpr int FILENAME_SIZE = 4096;
inline char filename[FILENAME_SIZE] = "";  // the chosen file's name
inline std::string curpath;                // the current directory's full path

// One listing: the drive entries ("C:"), then the directories, then the
// files, and while a name is typed one more entry for it. The first `ndrives`
// entries are made once at start-up and stay.
inline std::vector<std::string> files;
inline short ndrives = 0;
inline unsigned orig_dr = 0;  // the drive current when the picker opened

// Finds the drives (A: to Z:) that can be made current; returns how many.
short readdrives();

// Runs the picker. Returns `filename` holding the chosen file's name,
// relative to the directory current on return, or nullptr when the user
// cancelled or there was nothing to list.
char* get_file();

// Shows the box once over `table` (`count` entries, the first `folders` of
// them drives and directories). Returns the index of the entry chosen with
// OK, `count` when a name was typed and ended with Enter (the typed text is
// then table[count]), or -1 for Cancel.
int filegadget(std::vector<std::string>& table, int count, int folders);

// A small scroll button at (x, y) with a character on it.
void filegad(short x, short y, char character);

// A name as the editor's font can show it: at most `width` characters, each
// byte without a glyph as '?'.
std::string shown_name(const std::string& name, std::size_t width);
// A name in `width` characters for the picker's list and name field: a
// longer one shows its beginning and its end around "...", so that names
// alike at the start still differ (shown as by shown_name).
std::string shortened_name(const std::string& name, std::size_t width);
