// The file picker box and the listing behind it.
//
// Every name of a directory is listed, whatever its length: a row shows as
// much of it as fits the list and the name field as much as fits the field,
// and choosing it gives the whole name. Hidden names (a leading full stop)
// are left out, except "..". Directories come first, then the files, each
// sorted by name; a listing has no limit on its length. A typed name may be
// a path: a directory is entered, a file is chosen (its directory becomes
// the current one).
#include "ui/file_picker.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/font.h"
#include "ui/io.h"
#include "ui/keys.h"

namespace fs = std::filesystem;

namespace {

constexpr short BOX_LEFT = 230, BOX_TOP = 100, BOX_RIGHT = 410, BOX_BOTTOM = 302;
constexpr short BOX_COLOUR = 15, PATH_COLOUR = 4, PANEL_COLOUR = 7;
constexpr short FOLDER_COLOUR = 9, FILE_COLOUR = 1, LIT_TEXT = 15;
constexpr std::size_t PATH_CHARS = 21;

// The name field and the typed name.
constexpr short FIELD_LEFT = 240, FIELD_TOP = 120, FIELD_RIGHT = 400, FIELD_BOTTOM = 140;
constexpr short NAME_X = 245, NAME_Y = 127;
constexpr std::size_t FIELD_CHARS = 18;

// The list: ten rows of ten pixels.
constexpr short LIST_LEFT = 238, LIST_TOP = 150, LIST_RIGHT = 364, LIST_BOTTOM = 260;
constexpr short LIST_PICK_RIGHT = 358;
constexpr short ROWS = 10, ROW_HEIGHT = 10;
constexpr short ROW_X = 248, ROW_TEXT_TOP = 155, BAR_LEFT = 241, BAR_RIGHT = 361, BAR_TOP = 153;
constexpr short INSIDE_BOTTOM = 257;  // the list's inside ends here
constexpr std::size_t ROW_CHARS = 14;

// Scroll buttons and the page label between them.
constexpr short SCROLL_X = 374, UP_Y = 150, DOWN_Y = 240, SCROLL_SIZE = 20;
constexpr short PAGE_PATCH_LEFT = 365, PAGE_PATCH_RIGHT = 405, PAGE_Y = 200, PAGE_X = 370;

// OK and Cancel.
constexpr short BUTTON_TOP = 270, BUTTON_BOTTOM = 290, BUTTON_TEXT_Y = 278, BUTTON_TEXT = 4;
constexpr short OK_LEFT = 243, OK_RIGHT = 295, CANCEL_LEFT = 321, CANCEL_RIGHT = 397;
constexpr short OK_LIT_TEXT = 7, CANCEL_LIT_TEXT = 15;

constexpr short SCAN_PGUP = 73, SCAN_PGDN = 81;
constexpr short NOT_READY = 0x80;

void read_curpath() {
    std::error_code error;
    const fs::path here = fs::current_path(error);
    if (!error)
        curpath = here.string();
}

bool enter_directory(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code error;
    fs::current_path(path, error);
    if (error)
        return false;
    read_curpath();
    return true;
}

// A key that starts a typed name: a letter or a punctuation character.
bool starts_name(int key) {
    return key > 32 && key < 127 && (std::isalpha(key) || std::ispunct(key));
}

void draw_button(short left, short right, const char* label, bool lit, short lit_text) {
    raised_rect(left, BUTTON_TOP, right, BUTTON_BOTTOM, lit ? 0 : PANEL_COLOUR, lit ? 0 : 1, 0, 0);
    _setcolor(lit ? lit_text : BUTTON_TEXT);
    text(static_cast<short>(left + 13), BUTTON_TEXT_Y, label);
}

enum class Lit { none, ok, cancel };

// One showing of the box.
struct Gadget {
    std::vector<std::string>& table;
    int count;
    int folders;
    int page = 0;   // index of the page's first entry
    short row = 0;  // the highlighted row of the page (10 is the next page's first)

    int highlighted() const { return page + row; }
    short colour_of(int index) const { return index < folders ? FOLDER_COLOUR : FILE_COLOUR; }

    // A row drawn plain or highlighted, kept inside the list.
    void draw_row(short r, bool lit) const {
        const int index = page + r;
        if (index >= count)
            return;
        _setcliprgn(BAR_LEFT, BAR_TOP, BAR_RIGHT, INSIDE_BOTTOM);
        const short top = static_cast<short>(BAR_TOP + ROW_HEIGHT * r);
        fill_area(lit ? colour_of(index) : PANEL_COLOUR, BAR_LEFT, top, BAR_RIGHT,
                  static_cast<short>(top + ROW_HEIGHT));
        _setcolor(lit ? LIT_TEXT : colour_of(index));
        text(ROW_X, static_cast<short>(ROW_TEXT_TOP + ROW_HEIGHT * r),
             shortened_name(table[index], ROW_CHARS).c_str());
        _setcliprgn(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    }

    void show_name(int index) const {
        fill_area(PANEL_COLOUR, 244, 126, 396, 136);
        if (index >= count)
            return;
        _setcolor(colour_of(index));
        text(NAME_X, NAME_Y, shortened_name(table[index], FIELD_CHARS).c_str());
    }

    void draw_page() const {
        for (short r = 0; r < ROWS; ++r) draw_row(r, false);
        draw_row(row, true);
        show_name(highlighted());
    }

    void draw_box() const {
        raised_rect(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_COLOUR, 0, 0, 0);
        _setcolor(PATH_COLOUR);
        text(240, 110, shown_name(curpath, PATH_CHARS).c_str());
        raised_rect(FIELD_LEFT, FIELD_TOP, FIELD_RIGHT, FIELD_BOTTOM, PANEL_COLOUR, 1, 0, 0);
        raised_rect(LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, PANEL_COLOUR, 1, 0, 0);
        draw_button(OK_LEFT, OK_RIGHT, "OK", false, OK_LIT_TEXT);
        draw_button(CANCEL_LEFT, CANCEL_RIGHT, "Cancel", false, CANCEL_LIT_TEXT);
        filegad(SCROLL_X, UP_Y, ICON_UP);
        filegad(SCROLL_X, DOWN_Y, ICON_DOWN);
        draw_page();
    }

    // A page back (-1) or on (+1); the list is drawn again either way.
    void scroll(int direction) {
        if (direction < 0 && page > 0)
            page -= ROWS;
        if (direction > 0 && count - page >= ROWS + 1)
            page += ROWS;
        row = 0;
        cursoroff();
        fill_area(PANEL_COLOUR, BAR_LEFT, BAR_TOP, BAR_RIGHT, INSIDE_BOTTOM);
        char label[16];
        std::snprintf(label, sizeof label, "(%d)", page / ROWS + 1);
        // Long page numbers move left so that they stay inside the box.
        const short width = static_cast<short>(8 * std::char_traits<char>::length(label));
        const short x = width > PAGE_PATCH_RIGHT + 1 - PAGE_X
                            ? static_cast<short>(PAGE_PATCH_RIGHT + 1 - width)
                            : PAGE_X;
        fill_area(BOX_COLOUR, x < PAGE_PATCH_LEFT ? static_cast<short>(x - 1) : PAGE_PATCH_LEFT,
                  PAGE_Y, PAGE_PATCH_RIGHT, static_cast<short>(PAGE_Y + 10));
        _setcolor(0);
        text(x, PAGE_Y, label);
        draw_page();
        cursoron();
    }

    // A click in the list at height y highlights the row there.
    void pick_row(short y) {
        short r = static_cast<short>((y - LIST_TOP) / ROW_HEIGHT);
        if (r < 0)
            r = 0;
        if (page + r >= count)
            r = static_cast<short>((count - 1) % ROWS);
        cursoroff();
        draw_row(row, false);
        row = r;
        draw_row(row, true);
        show_name(highlighted());
        cursoron();
    }

    // The name field: the typed entry goes after the last entry while it is
    // edited. True when it was ended with Enter.
    bool type_name() {
        table.resize(static_cast<std::size_t>(count));
        table.emplace_back();
        cursoroff();
        fill_area(PANEL_COLOUR, 244, 126, 396, 136);
        char buffer[GETRESP_LIMIT + 1] = "";
        const short done = getresp(buffer, NAME_X, NAME_Y, NAME_LIMIT, PANEL_COLOUR, 0,
                                   static_cast<short>(FIELD_CHARS));
        if (done != 0) {
            table[static_cast<std::size_t>(count)] = buffer;
        } else {
            table.resize(static_cast<std::size_t>(count));
            show_name(highlighted());
        }
        cursoron();
        return done != 0;
    }
};

// Makes the listing of the current directory after the drive entries;
// returns the number of drive and directory entries.
int make_listing(const std::string& pattern) {
    files.resize(static_cast<std::size_t>(ndrives));
    std::vector<std::string> directories, plain;
    list_picker_directory(".", pattern, directories, plain);
    files.insert(files.end(), directories.begin(), directories.end());
    files.insert(files.end(), plain.begin(), plain.end());
    return ndrives + static_cast<int>(directories.size());
}

// The directory part of a typed name ("" when it has none) and its last part.
void split_path(const std::string& path, std::string& directory, std::string& name) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        directory.clear();
        name = path;
        return;
    }
    directory = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
}

char* choose(const std::string& name) {
    std::snprintf(filename, sizeof filename, "%s", name.c_str());
    files.resize(static_cast<std::size_t>(ndrives));
    return filename;
}

}  // namespace

std::string shortened_name(const std::string& name, std::size_t width) {
    constexpr std::size_t MARK = 3;  // "..."
    if (name.size() <= width || width <= MARK + 1)
        return shown_name(name, width);
    const std::size_t head = (width - MARK) / 2;
    const std::size_t tail = width - MARK - head;
    return shown_name(name.substr(0, head), head) + "..." +
           shown_name(name.substr(name.size() - tail), tail);
}

std::string shown_name(const std::string& name, std::size_t width) {
    std::string shown = name.substr(0, width);
    for (char& character : shown) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 32 || byte >= 127)
            character = '?';
    }
    return shown;
}

void filegad(short x, short y, char character) {
    const short right = static_cast<short>(x + 16), bottom = static_cast<short>(y + 20);
    fill_area(FILE_COLOUR, x, y, right, bottom);
    for (short ring = 0; ring < 2; ++ring) {
        _setcolor(7);
        _moveto(static_cast<short>(x + ring), static_cast<short>(bottom - ring));
        _lineto(static_cast<short>(x + ring), static_cast<short>(y + ring));
        _lineto(static_cast<short>(right - ring), static_cast<short>(y + ring));
        _setcolor(8);
        _lineto(static_cast<short>(right - ring), static_cast<short>(bottom - ring));
        _lineto(static_cast<short>(x + ring + 1), static_cast<short>(bottom - ring));
    }
    _setcolor(15);
    outchar(static_cast<short>(x + 5), static_cast<short>(y + 7),
            static_cast<unsigned char>(character));
}

short readdrives() {
    files.clear();
    const unsigned before = _getdrive();
    for (int drive = 1; drive <= 26; ++drive) {
        if (_chdrive(drive) != 0)
            continue;
        char entry[4];
        std::snprintf(entry, sizeof entry, "%c:", 'A' + drive - 1);
        files.emplace_back(entry);
    }
    _chdrive(static_cast<int>(before));
    ndrives = static_cast<short>(files.size());
    return ndrives;
}

int filegadget(std::vector<std::string>& table, int count, int folders) {
    cursoroff();
    std::vector<unsigned char> saved = save_area(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
    if (saved.empty()) {
        cursoron();
        message("Out of memory! (hit a key...)");
        waitforkey();
        clear_mes();
        return -1;
    }
    Gadget gadget{table, count, folders};
    gadget.draw_box();
    cursoron();
    clearmouse();

    Lit lit = Lit::none;
    int result = -2;
    while (result == -2) {
        // Each PgUp and PgDn turns a page, also when several were typed
        // ahead (the key loop below takes every waiting pointer key at once).
        if (const unsigned short waiting = bioskey(1);
            (waiting & 0xFF) == 0 && ((waiting >> 8) == SCAN_PGUP || (waiting >> 8) == SCAN_PGDN)) {
            bioskey(0);
            check_move_keys(static_cast<short>(waiting >> 8));
            gadget.scroll(func_key == SCAN_PGUP ? -1 : 1);
            continue;
        }
        if (bioskey(1) != 0) {
            func_key = 0;
            const short key = processkey(0);
            if (func_key == SCAN_PGUP || func_key == SCAN_PGDN)
                gadget.scroll(func_key == SCAN_PGUP ? -1 : 1);
            if (starts_name(key)) {
                ungetch(key);
                if (gadget.type_name()) {
                    result = count;
                    break;
                }
                continue;
            }
        }
        mouse(3, &buttons, &mx, &my);
        mx = hold_inside(mx, BOX_LEFT, BOX_RIGHT);
        my = hold_inside(my, BOX_TOP, BOX_BOTTOM);
        const bool on_ok = in_box(mx, my, OK_LEFT, BUTTON_TOP, OK_RIGHT, BUTTON_BOTTOM) != 0;
        const bool on_cancel =
            in_box(mx, my, CANCEL_LEFT, BUTTON_TOP, CANCEL_RIGHT, BUTTON_BOTTOM) != 0;
        if (buttons == 1) {
            if (on_ok) {
                result = gadget.highlighted();
            } else if (on_cancel) {
                result = -1;
            } else if (in_box(mx, my, SCROLL_X, UP_Y, SCROLL_X + SCROLL_SIZE, UP_Y + SCROLL_SIZE)) {
                gadget.scroll(-1);
                clearmouse();
            } else if (in_box(mx, my, SCROLL_X, DOWN_Y, SCROLL_X + SCROLL_SIZE,
                              DOWN_Y + SCROLL_SIZE)) {
                gadget.scroll(1);
                clearmouse();
            } else if (in_box(mx, my, FIELD_LEFT, FIELD_TOP, FIELD_RIGHT, FIELD_BOTTOM)) {
                if (gadget.type_name())
                    result = count;
            } else if (in_box(mx, my, LIST_LEFT, LIST_TOP, LIST_PICK_RIGHT, LIST_BOTTOM)) {
                gadget.pick_row(my);
                clearmouse();
            }
        } else if (buttons == 2) {
            result = -1;
        } else if (buttons == 0 && (mx != xo || my != yo)) {
            cursoroff();
            const Lit under = on_ok ? Lit::ok : on_cancel ? Lit::cancel : Lit::none;
            if (under != lit) {
                draw_button(OK_LEFT, OK_RIGHT, "OK", under == Lit::ok, OK_LIT_TEXT);
                draw_button(CANCEL_LEFT, CANCEL_RIGHT, "Cancel", under == Lit::cancel,
                            CANCEL_LIT_TEXT);
                lit = under;
            }
            movecursor();
            cursoron();
        }
    }

    cursoroff();
    _putimage(BOX_LEFT, BOX_TOP, saved.data(), _GPSET);
    cursoron();
    return result;
}

char* get_file() {
    std::string pattern = "*.*";
    std::error_code error;
    const fs::path saved_directory = fs::current_path(error);
    read_curpath();
    orig_dr = _getdrive();

    for (;;) {
        const int folders = make_listing(pattern);
        if (folders == 0) {
            message("No Directories found!!!");
            waitforkey();
            clear_mes();
            files.resize(static_cast<std::size_t>(ndrives));
            return nullptr;
        }
        const int count = static_cast<int>(files.size());
        const int choice = filegadget(files, count, folders);
        if (choice < 0) {
            files.resize(static_cast<std::size_t>(ndrives));
            _chdrive(static_cast<int>(orig_dr));
            if (!saved_directory.empty())
                fs::current_path(saved_directory, error);
            read_curpath();
            return nullptr;
        }
        if (choice < ndrives) {
            if ((_bios_disk_verify(static_cast<unsigned>(choice)) & NOT_READY) != 0) {
                alert("Can't find the disk!", "Continue", "Continue");
            } else {
                _chdrive(files[static_cast<std::size_t>(choice)][0] - 'A' + 1);
                read_curpath();
            }
            continue;
        }
        if (choice < folders) {
            enter_directory(files[static_cast<std::size_t>(choice)]);
            continue;
        }
        if (choice < count)
            return choose(files[static_cast<std::size_t>(choice)]);

        // A typed name: a file is chosen; a name with no file that matches
        // files becomes the pattern; a directory is entered.
        const std::string typed = files[static_cast<std::size_t>(count)];
        std::string directory, name;
        split_path(typed, directory, name);
        if (plain_file_opens(typed)) {
            if (directory.empty())
                return choose(typed);
            return choose(enter_directory(directory) ? name : typed);
        }
        std::vector<std::string> directories, matching;
        if (!name.empty() &&
            list_picker_directory(directory.empty() ? "." : directory, name, directories,
                                  matching) &&
            !matching.empty()) {
            pattern = name;
            if (!directory.empty())
                enter_directory(directory);
        }
        enter_directory(typed);
    }
}
