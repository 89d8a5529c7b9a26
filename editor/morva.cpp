// The chart editor: start-up, the main loop with its recovery point, and the
// end of the run.
#include "morva.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "colour/patterns.h"
#include "commands/file_commands.h"
#include "common/atomic_file.h"
#include "platform/platform.h"
#include "print/printer.h"
#include "sheet/dbase.h"
#include "sheet/history.h"
#include "shell/config.h"
#include "shell/errors.h"
#include "shell/menus.h"
#include "shell/recovery.h"
#include "shell/undo.h"
#include "ui/file_picker.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/drawing_area.h"
#include "view/graphout.h"

namespace {

// Ends the program from inside start-up with an exit status.
struct StartupExit {
    int status;
};

constexpr int STATUS_NO_MOUSE = -88;
constexpr int STATUS_NO_SHEET = -99;
constexpr int STATUS_BAD_OPTION = 2;
constexpr int STATUS_NO_WINDOW = 1;

const char* const usage_text =
    "Usage: morva [--script FILE] [DRAWING]\n"
    "\n"
    "The colour-chart editor. Without options it opens a window; with DRAWING\n"
    "it starts with that drawing loaded.\n"
    "\n"
    "  --script FILE  run without a window, reading the pointer and keys from\n"
    "                 FILE, one command a line ('-' reads standard input)\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n"
    "\n"
    "In the window, F11 switches full screen on and off, a drawing dropped on it\n"
    "is loaded, and the mouse wheel scrolls the chart (Shift: sideways, Ctrl:\n"
    "zooms about the pointer).\n"
    "\n"
    "Environment:\n"
    "  MORVA_LPT1..3, MORVA_COM1..3  the device, file or |command a port prints to\n"
    "  MORVA_PAPER, MORVA_SQUARE, MORVA_OVERLAP, MORVA_FABRIC, MORVA_THREADS\n"
    "                 the paper, square, overlap, fabric and threads of PDF charts\n"
    "  PATH           where the settings files are looked for\n"
    "  XDG_CONFIG_HOME, HOME  where the settings directory is\n"
    "  XDG_STATE_HOME where the recovery copies are kept\n"
    "  SOURCE_DATE_EPOCH  the date and time charts and listings carry\n"
    "  DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER  where the window opens\n"
    "\n"
    "More in the manual: man morva\n";

[[noreturn]] void end_startup(const char* text, int status) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    throw StartupExit{status};
}

// Writes the sheet for the script's `dump`: AWID and ALEN as little-endian
// 32-bit numbers, then the cell bytes, completely or not at all.
bool dump_sheet(const std::string& path) {
    std::vector<unsigned char> bytes;
    for (std::int32_t value : {AWID, ALEN}) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(bits >> shift));
    }
    if (sheet != nullptr && ASIZE > 0)
        bytes.insert(bytes.end(), sheet, sheet + ASIZE);
    return morva::write_file_atomically(path, bytes.data(), bytes.size());
}

// The start directory and drive, put back at the end because the file
// picker changes both. The whole path is kept: a Linux path may be longer
// than the 66 characters a DOS directory had.
std::filesystem::path start_directory;
unsigned start_drive = 0;

void save_start_directory() {
    std::error_code error;
    start_directory = std::filesystem::current_path(error);
    start_drive = _getdrive();
}

void restore_start_directory() {
    _chdrive(static_cast<int>(start_drive));
    std::error_code error;
    if (!start_directory.empty())
        std::filesystem::current_path(start_directory, error);
}

// Options of the command line and the drawing it names (empty when none);
// returns -1 to go on, else the exit status.
int parse_options(int argc, char** argv, PlatformOptions& options, std::string& drawing) {
    for (int index = 1; index < argc; ++index) {
        const std::string option = argv[index];
        if (option == "--help" || option == "-h") {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (option == "--version") {
            std::printf("morva %s\n", MORVA_VERSION);
            return 0;
        }
        if (option == "--script") {
            if (index + 1 >= argc) {
                std::fputs("morva: --script needs a file name ('-' for standard input)\n", stderr);
                std::fputs(usage_text, stderr);
                return STATUS_BAD_OPTION;
            }
            options.scripted = true;
            options.script_path = argv[++index];
            continue;
        }
        if (!option.empty() && option[0] != '-') {
            if (!drawing.empty()) {
                std::fprintf(stderr, "morva: one drawing at a time ('%s' and '%s')\n",
                             drawing.c_str(), option.c_str());
                std::fputs(usage_text, stderr);
                return STATUS_BAD_OPTION;
            }
            drawing = option;
            continue;
        }
        std::fprintf(stderr, "morva: unknown option '%s'\n", option.c_str());
        std::fputs(usage_text, stderr);
        return STATUS_BAD_OPTION;
    }
    return -1;
}

// Step 9 of the start-up: the loop. A device failure abandons the command
// that met it; its alert is shown and the loop asks for the next event.
void run_main_loop() {
    for (;;) {
        short menu = NO_SELECTION;
        short item = NO_SELECTION;
        try {
            if (get_event(&menu, &item) == 0)
                return;
            if (process_event(menu, item) == 0)
                return;
        } catch (const CriticalError& failure) {
            // Leave no rubber-band mode or clip region of the abandoned command behind.
            _setwritemode(_GPSET);
            _setfillmask(nullptr);
            clipoff();
            // What the command changed before it failed is one step.
            end_step();
            report_critical_error(failure.code);
        }
    }
}

// The drawing named on the command line, loaded as "Load draw" loads a
// picked file; when it cannot be, the load's alert shows and the empty
// sheet stays.
void load_start_drawing(const std::string& name) {
    try {
        load_drawing(name);
    } catch (const CriticalError& failure) {
        report_critical_error(failure.code);
    }
    // The drawing the editor starts with is no step to undo.
    history_clear();
    clearmouse();
}

}  // namespace

void closethings() {
    _setvideomode(_DEFAULTMODE);
    intceremove();
}

short init_mouse() {
    if (!mouse_driver_installed())
        end_startup("\n\nMouse driver not installed.\n\n", STATUS_NO_MOUSE);
    short state = 0, x = 0, y = 0;
    if (mouse(0, &state, &x, &y) == 0)
        end_startup("\n\nMouse not found.\n\n", STATUS_NO_MOUSE);
    mouse(3, &buttons, &mx, &my);
    xo = mx;
    yo = my;
    return 1;
}

void init_all() {
    readdrives();
    drawname = "untitled.pat";
    init_mouse();
    if (!init_db())
        end_startup("\n\nIllegal starting argument\n", STATUS_NO_SHEET);
    if (!init_display(displaymain))
        end_startup("\n\nNot enough memory for the screen\n", STATUS_NO_SHEET);
}

int morva_main(int argc, char** argv) {
    PlatformOptions options;
    std::string start_drawing;
    if (const int status = parse_options(argc, argv, options, start_drawing); status >= 0)
        return status;

    std::string reason;
    if (!platform_start(options, reason)) {
        std::fprintf(stderr, "morva: %s\n", reason.c_str());
        if (!options.scripted)
            std::fputs(
                "morva: without a display the editor can still run a script: morva --script FILE\n",
                stderr);
        return STATUS_NO_WINDOW;
    }

    int status = 0;
    int ended_by = 0;  // the signal that ended the editor
    try {
        _setvideomode(_VRES16COLOR);
        if (!load_config()) {
            ALEN = 200;
            AWID = 100;
            ASIZE = 20000;
        }
        read_patterns();
        set_up_printer();
        init_all();
        keep_colours_in_history();
        intceinstall();
        save_start_directory();
        // A scripted run keeps no copy and is offered none, unless asked
        // to (tests, and users who script long work).
        const char* keep = std::getenv("MORVA_RECOVERY");
        recovery_start(!options.scripted || (keep != nullptr && std::strcmp(keep, "1") == 0));
        // The sheet is there: a script's `dump` may write it from now on.
        script_dump_handler = dump_sheet;
        try {
            // Work an editor left unsaved comes first; restored, it takes
            // the place of the drawing named on the command line.
            if (!recovery_offer_copies()) {
                if (!start_drawing.empty())
                    load_start_drawing(start_drawing);
            } else if (!start_drawing.empty()) {
                std::fprintf(stderr, "morva: %s is not loaded: restored work took its place\n",
                             start_drawing.c_str());
            }
            run_main_loop();
        } catch (const EndProgram&) {
            // The window was closed a second time, the script has ended, or
            // a signal asks the editor to end.
        }
        ended_by = recovery_finish();
        restore_start_directory();
        closethings();
    } catch (const StartupExit& exit) {
        status = exit.status;
    } catch (const EndProgram&) {
        // Closed before the editor was up.
    }
    script_dump_handler = nullptr;
    platform_stop();
    if (display_lost) {
        std::fputs("morva: the window is gone (its display went away or it was destroyed)\n",
                   stderr);
        status = 1;
    }
    if (ended_by != 0) {
        // Ended by the signal's own default action, as the sender expects.
        std::signal(ended_by, SIG_DFL);
        std::raise(ended_by);
    }
    return status;
}
