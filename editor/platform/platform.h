// The services the editor runs on: a 16-colour graphics library, the mouse
// driver, the BIOS keyboard, printer, serial and disk services and the DOS
// services, offered on Linux by a software display with two back ends (an
// SDL window and the scripted mode). Nothing above this header sees SDL.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Graphics library. Every rectangle is given by two corners, both included.
// ---------------------------------------------------------------------------

inline constexpr short SCREEN_WIDTH = 640;
inline constexpr short SCREEN_HEIGHT = 480;

inline constexpr short _VRES16COLOR = 18;   // 640 x 480 in 16 colours
inline constexpr short _DEFAULTMODE = -1;   // the mode in force at start-up
inline constexpr short _GBORDER = 2;        // outline only
inline constexpr short _GFILLINTERIOR = 3;  // filled
inline constexpr short _GPSET = 3;          // plain write / plain put
inline constexpr short _GXOR = 4;           // exclusive-or write / put
inline constexpr short _GCLEARSCREEN = 0;

short _setvideomode(short mode);
short _setvisualpage(short page);
short _setactivepage(short page);
long _setbkcolor(long colour);
void _setviewport(short x1, short y1, short x2, short y2);
void _setcliprgn(short x1, short y1, short x2, short y2);
short _setcolor(short colour);
short _getcolor();
// 8 bytes, one 8-pixel row each, bit 7 leftmost; null for solid fills.
void _setfillmask(const unsigned char* mask);
short _setwritemode(short mode);
void _moveto(short x, short y);
short _lineto(short x, short y);
short _rectangle(short control, short x1, short y1, short x2, short y2);
short _ellipse(short control, short x1, short y1, short x2, short y2);
short _setpixel(short x, short y);
short _getpixel(short x, short y);
// Byte size of the saved image of a rectangle; _getimage fills a buffer of
// that size, _putimage puts it back with its top-left corner at (x, y).
long _imagesize(short x1, short y1, short x2, short y2);
void _getimage(short x1, short y1, short x2, short y2, unsigned char* image);
void _putimage(short x, short y, const unsigned char* image, short action);
void _clearscreen(short area);
// Palette values are 0x00BBGGRR with 6-bit components.
short _remapallpalette(const std::int32_t* colours);
std::int32_t _remappalette(short colour, std::int32_t value);

// For pictures composed outside the drawing operations (the chart's
// squares): whether a fill mask is set, the write mode, the clip region in
// the coordinates the operations take (empty when x1 > x2 or y1 > y2), and
// one row of count pixels from (x, y) to the right written plainly in the
// given colours (0 to 15), within the clip region.
bool display_fill_masked();
short display_write_mode();
void display_clip_region(short* x1, short* y1, short* x2, short* y2);
void display_put_row(short x, short y, short count, const std::uint8_t* colours);

// Read-only views of the software display, for screenshots and tests:
// 640 x 480 palette indices, row by row from the top.
const std::uint8_t* display_page(short page);
short display_visual_page();
const std::int32_t* display_palette();

// ---------------------------------------------------------------------------
// Mouse driver (interrupt 33h). Functions 0 reset, 1 show, 2 hide, 3 read,
// 4 move, 9 pointer shape (bx, cx hot spot; shape = 16 screen-mask words then
// 16 pointer-mask words). Returns AX; bx, cx, dx are in and out.
// ---------------------------------------------------------------------------

bool mouse_driver_installed();
short mouse_interrupt(short function, short& bx, short& cx, short& dx,
                      const std::uint16_t* shape = nullptr);

// ---------------------------------------------------------------------------
// Keyboard. Key codes: BIOS scan code in the high byte, character in the low.
// ---------------------------------------------------------------------------

inline constexpr unsigned _KEYBRD_READ = 0;   // wait for a key and take it
inline constexpr unsigned _KEYBRD_READY = 1;  // key waiting? (0 when none)

unsigned short _bios_keybrd(unsigned service);
int kbhit();
// Unechoed read: a key without a character arrives as 0, then its scan code.
int getch();
// One character of push-back, returned first by the next getch.
int ungetch(int character);
// Drops the keys already delivered; not a read of the input.
void drop_waiting_keys();

// ---------------------------------------------------------------------------
// BIOS printer, serial and disk services. LPT1-LPT3 and COM1-COM3 are device
// paths, by default /dev/lp0-2 and /dev/ttyS0-2, set by MORVA_LPT1..3 and
// MORVA_COM1..3.
// ---------------------------------------------------------------------------

inline constexpr unsigned _PRINTER_WRITE = 0;
inline constexpr unsigned _PRINTER_STATUS = 2;
inline constexpr unsigned _COM_SEND = 1;

unsigned short _bios_printer(unsigned service, unsigned port, unsigned data);
// The device path of port 0-5 (LPT1-LPT3, COM1-COM3), as the variables set it.
std::string port_device_path(unsigned port);
unsigned short _bios_serialcom(unsigned service, unsigned port, unsigned data);
// Disk verify of a drive (0 = A); bit 0x80 of the result: not ready.
unsigned short _bios_disk_verify(unsigned drive);

// ---------------------------------------------------------------------------
// DOS and run-time services.
// ---------------------------------------------------------------------------

unsigned _getdrive();     // 1 = A, 2 = B, 3 = C, ...
int _chdrive(int drive);  // 0 when the drive exists
std::string _fullpath(const std::string& path);

inline constexpr unsigned _A_NORMAL = 0x00;
inline constexpr unsigned _A_SUBDIR = 0x10;
struct find_t {
    char name[13];
    unsigned attrib;
    long size;
    int handle;  // our search state; -1 when none
};
unsigned _dos_findfirst(const char* pattern, unsigned attributes, find_t* found);
unsigned _dos_findnext(find_t* found);

// The file picker's own listing of a directory, which has no name limit:
// its sub-directories (".." first, unless it is the root) and its regular
// files whose names match the pattern as a DOS search does, each sorted by
// name. Hidden names (starting with a full stop) are left out; symbolic
// links count as what they point to. False when the directory cannot be read.
bool list_picker_directory(const std::string& directory, const std::string& pattern,
                           std::vector<std::string>& directories, std::vector<std::string>& files);
// A regular file that opens for reading; a directory, a device or a pipe is
// never opened (a pipe would wait for a writer).
bool plain_file_opens(const std::string& path);

// Opens an existing file read-only, as DOS does: a directory does not open.
// 0 on success, else the DOS error (2 file not found, 5 access denied).
inline constexpr unsigned _O_RDONLY = 0;
unsigned _dos_open(const char* path, unsigned mode, int* handle);
unsigned _dos_close(int handle);

// The file found in the current directory, then in each directory of the
// environment variable; empty when absent.
std::string _searchenv(const std::string& name, const std::string& variable);
// Line reads of a file opened as text, as DOS reads one: a carriage return
// before a line feed is dropped, so a file with DOS line ends (CR LF) reads
// as one with Linux line ends. dos_fgets reads at most size - 1 characters up
// to and including the line feed, as fgets does (null at the end of the
// file); dos_getline reads a whole line of any length without its line feed
// (false at the end of the file).
char* dos_fgets(char* buffer, int size, std::FILE* file);
bool dos_getline(std::FILE* file, std::string& line);
// A settings file: found by _searchenv along "PATH", then "path", then in
// the user's settings directory; empty when absent.
std::string find_settings_file(const std::string& name);
// Removes a file without a command interpreter; true when it is gone.
bool remove_file(const std::string& path);
// "mm/dd/yy" and "hh:mm:ss", 9 bytes each with the terminator.
char* _strdate(char* buffer);
char* _strtime(char* buffer);

// The critical-error code (0-15) a failed file or printer operation stands
// for, or -1 when it is an ordinary failure (missing file, no permission).
int device_error_code(int errno_value, bool writing);

// ---------------------------------------------------------------------------
// Back ends.
// ---------------------------------------------------------------------------

struct PlatformOptions {
    bool scripted = false;
    std::string script_path;  // "-" for standard input
};

// Opens the window or the script; false with a reason when it cannot.
bool platform_start(const PlatformOptions& options, std::string& reason);
void platform_stop();
void platform_set_title(const std::string& drawing_name);

// Input of today's desktop beside the DOS machine's: a notch of the mouse
// wheel and a file dropped on the window. The main loop takes them.
struct DesktopEvent {
    enum class Kind { wheel, drop };
    Kind kind = Kind::wheel;
    int across = 0, up = 0;  // wheel notches: to the right, upwards (away from the user)
    bool shift = false, control = false;  // keys held with the wheel
    std::string path;                     // the dropped file
};
// The oldest desktop event not yet taken; false when there is none.
bool platform_desktop_event(DesktopEvent& event);

// The user closed the window once: the main loop asks the quit question.
bool platform_close_pending();
void platform_clear_close();

// Grows whenever a command changes the sheet. A command that polls the
// pointer between units of work that show nothing on the screen (a fill far
// outside the window) is then not taken for an editor waiting for input.
inline std::uint64_t editor_work_done = 0;

// Thrown by an input read when the program must end at once (a second close
// of the window, or a script without lines left, or the window gone).
struct EndProgram {};

// The window or its display went away (the X server ended or its connection
// broke, the window was destroyed, the desktop asked every program to
// quit): the editor ends, keeping its work in the recovery copy, with status 1.
inline bool display_lost = false;
// Called when the display is gone and the program must end at once, from
// inside the window system's call, before it exits: the editor puts what it
// must keep on the disk.
inline void (*display_lost_hook)() = nullptr;

// Writes the sheet for the script's `dump` command; set by the editor.
inline std::function<bool(const std::string& path)> script_dump_handler;

// Called at every read of the pointer or the keyboard, before the back end
// reads: the editor's own work that goes on while the user pauses (the
// recovery copy of unsaved work). It may end the program (EndProgram).
inline void (*input_read_hook)() = nullptr;
// The editor wants a read by this time even when no input comes; a back end
// that sleeps while the editor waits wakes up by then at the latest.
inline std::chrono::steady_clock::time_point input_wanted_by =
    std::chrono::steady_clock::time_point::max();
