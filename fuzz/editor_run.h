// Editor commands run from a harness in the scripted mode, their prompts and
// alerts answered by a script; and printing a chart: the sheet in force goes
// to the print file "out.prn" in the current directory, as a symbol chart
// (mode 0) or a block chart (mode 1), the prompts answered by a script (the
// print file's name, then rows 1 to 12).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "morva.h"
#include "platform/platform.h"
#include "print/band.h"
#include "print/print.h"
#include "sheet/dbase.h"
#include "shell/errors.h"
#include "ui/status.h"
#include "view/drawing_area.h"

namespace fuzz {

inline constexpr const char* kPrintScript = "print-script.txt";
inline constexpr const char* kPrintFile = "out.prn";

// Runs `command` with its input read from the script file `script`; the
// command ends early when the script runs out or a device fails.
inline void run_scripted(const char* script, const std::function<void()>& command) {
    std::string reason;
    if (!platform_start({true, script}, reason))
        std::abort();
    try {
        command();
    } catch (const EndProgram&) {
    } catch (const CriticalError&) {
    }
    platform_stop();
}

// The editor's start: the default 100 x 200 sheet, empty, in its base view,
// under the default drawing name.
inline void fresh_default_sheet() {
    AWID = 100;
    ALEN = 200;
    ASIZE = AWID * ALEN;
    if (!init_db())
        std::abort();
    set_fwindowviewport();
    drawname = "untitled.pat";
}

// Once, in the directory the charts are printed in.
inline void prepare_printing() {
    std::ofstream(kPrintScript) << "type " << kPrintFile << "\nkey Enter\n"
                                << "type 1\nkey Enter\ntype 12\nkey Enter\nmove 1 1\nmove 1 1\n";
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    diskprint = 1;
}

inline void print_chart(short mode) {
    laser_rows = MAX_BAND_ROWS;
    pcount = lcount = 0;
    std::remove(kPrintFile);
    run_scripted(kPrintScript, [mode] { printpattern(mode); });
}

}  // namespace fuzz
