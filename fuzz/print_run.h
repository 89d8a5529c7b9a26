// Printing a chart from a harness: the sheet in force goes to the print file
// "out.prn" in the current directory, as a symbol chart (mode 0) or a block
// chart (mode 1), the prompts answered by a script (the print file's name,
// then rows 1 to 12).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "print/band.h"
#include "print/print.h"
#include "shell/errors.h"
#include "ui/status.h"

namespace fuzz {

inline constexpr const char* kPrintScript = "print-script.txt";
inline constexpr const char* kPrintFile = "out.prn";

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
    std::string reason;
    if (!platform_start({true, kPrintScript}, reason))
        std::abort();
    try {
        printpattern(mode);
    } catch (const EndProgram&) {
    } catch (const CriticalError&) {
    }
    platform_stop();
}

}  // namespace fuzz
