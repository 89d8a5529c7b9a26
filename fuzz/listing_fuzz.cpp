// The row/column listing reader on any bytes: the listing is read by "R/c
// load" in place of a sheet of 100 x 200 squares or (bit 0 of the first byte)
// by "r/C merge" at a clicked square, the file picked by its name; a script
// answers the picker and the alerts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor_run.h"
#include "fuzz_support.h"
#include "morva.h"
#include "platform/platform.h"
#include "print/listing.h"
#include "sheet/dbase.h"
#include "ui/status.h"
#include "view/drawing_area.h"

namespace {

constexpr const char* kListing = "listing.txt";
// Whole paths: the file picker may change the directory.
const std::string kLoadScript = (fuzz::scratch_directory() / "load.txt").string();
const std::string kMergeScript = (fuzz::scratch_directory() / "merge.txt").string();

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string pick = std::string("type ") + kListing + "\nkey Enter\n";
    const std::string settle = "move 300 200\nmove 300 200\nmove 300 200\n";
    const std::string alerts = "key Enter\nkey Enter\nkey Enter\nmove 1 1\nmove 1 1\n";
    std::ofstream(kLoadScript) << pick << alerts;
    std::ofstream(kMergeScript) << pick << settle << "click 300 200\n" << settle << alerts;
    _setvideomode(_VRES16COLOR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    if (chdir(fuzz::scratch_directory().c_str()) != 0)
        std::abort();
    std::ofstream(kListing, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

    fuzz::fresh_default_sheet();
    curr_color = 3;
    const short mode = (data[0] & 1) != 0 ? 0 : 1;
    fuzz::run_scripted(mode == 0 ? kMergeScript.c_str() : kLoadScript.c_str(),
                       [mode] { loadrowcol(mode); });
    release_db();
    return 0;
}
