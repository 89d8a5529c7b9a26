// The settings file "morva.cfg" on any bytes: the settings are taken as the
// editor takes them at start, the sheet they ask for is made (up to
// kMostSquares squares), the start screen is drawn with them and (up to
// kMostPrinted squares) a block chart of the sheet printed. Settings that
// stay in force are stable: read back from their own file, they give the
// same file again.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "colour/color.h"
#include "editor_run.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "shell/config.h"
#include "view/drawing_area.h"
#include "view/graphout.h"

namespace {

constexpr std::int32_t kMostSquares = 1 << 20;
constexpr std::int32_t kMostPrinted = 1 << 12;

std::vector<unsigned char> built_in;  // the file of the settings the editor starts with

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    built_in = encode_config();
    if (chdir(fuzz::scratch_directory().c_str()) != 0)
        std::abort();
    fuzz::prepare_printing();
    _setvideomode(_VRES16COLOR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!decode_config(built_in.data(), built_in.size()))
        std::abort();
    ASIZE = AWID * ALEN;
    if (!apply_config(data, size))
        return 0;

    const std::vector<unsigned char> in_force = encode_config();
    if (!apply_config(in_force.data(), in_force.size()) || encode_config() != in_force)
        std::abort();

    if (ASIZE <= kMostSquares && init_db()) {
        set_fwindowviewport();
        _setactivepage(0);
        clipon();
        update_draw();
        clipoff();
        update_small_win();
        if (ASIZE <= kMostPrinted) {
            for (std::int32_t i = 0; i < ASIZE; i += 2)
                sheet[i] = static_cast<std::uint8_t>(CELL_OCCUPIED | (i % COLOURS));
            fuzz::print_chart(1);
        }
        release_db();
    }
    return 0;
}
