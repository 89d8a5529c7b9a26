// The printer set-up file "mvprint.cfg" on any bytes: the set-up is read over
// the built-in one, then a small chart is printed to a print file with it (a
// symbol chart or a block chart, by the file's length), the prompts answered
// by a script.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "colour/color.h"
#include "editor_run.h"
#include "fuzz_support.h"
#include "morva.h"
#include "platform/platform.h"
#include "print/print.h"
#include "print/printer.h"
#include "sheet/dbase.h"
#include "view/drawing_area.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (chdir(fuzz::scratch_directory().c_str()) != 0)
        std::abort();
    fuzz::prepare_printing();
    _setvideomode(_VRES16COLOR);
    drawname = "chart.pat";
    AWID = 20;
    ALEN = 12;
    ASIZE = AWID * ALEN;
    if (!init_db())
        std::abort();
    for (int i = 0; i < ASIZE; i += 3)
        sheet[i] = static_cast<std::uint8_t>(CELL_OCCUPIED | (i % COLOURS));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    set_printer_defaults();
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (file == nullptr)
        return 0;
    read_printer_setup(file);
    std::fclose(file);

    xratio = yratio = 0.8;
    PWID = 60;
    fuzz::print_chart(static_cast<short>(size & 1));
    return 0;
}
