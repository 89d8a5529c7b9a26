// The editor's drawing load on any bytes: the file is loaded in place of a
// sheet of 100 x 200 squares as "Load draw" loads a picked file (the first
// byte picks the offset the load adds to every square), the alerts answered
// by a script. Headers asking for sheets of more than kMostSquares squares
// are left out: the editor takes the memory such a sheet needs when it has
// it, which is what the file asks for, and would only slow the search down.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/drawing_file.h"
#include "editor_run.h"
#include "fuzz_support.h"
#include "morva.h"
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "sheet/file_commands.h"
#include "view/window.h"

namespace {

constexpr std::int64_t kMostSquares = 1 << 22;
constexpr const char* kScript = "alerts.txt";

// Offsets a user can type ("Offset"), across and down.
constexpr double kOffsets[][2] = {{0, 0}, {2.7, 0}, {0, -5}, {-99999999, 3}, {999999999, 0.5}};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (chdir(fuzz::scratch_directory().c_str()) != 0)
        std::abort();
    std::ofstream(kScript) << "key Enter\nkey Enter\nkey Enter\nkey Enter\nmove 1 1\nmove 1 1\n";
    _setvideomode(_VRES16COLOR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile input;
    if (size < 1)
        return 0;
    const std::uint8_t* bytes = data + 1;
    const std::size_t length = size - 1;
    if (length >= morva::drawing::kHeaderSize) {
        const morva::drawing::Header header = morva::drawing::decode_header(bytes);
        if (header.rows > 0 && header.columns > 0 &&
            static_cast<std::int64_t>(header.rows) * header.columns > kMostSquares)
            return 0;
    }
    const std::string& path = input.hold(bytes, length);

    AWID = 100;
    ALEN = 200;
    ASIZE = AWID * ALEN;
    if (!init_db())
        std::abort();
    set_fwindowviewport();
    drawname = "untitled.pat";
    const auto& offset = kOffsets[data[0] % std::size(kOffsets)];
    x_offset = offset[0];
    y_offset = offset[1];

    fuzz::run_scripted(kScript, [&path] { load_drawing(path); });
    release_db();
    return 0;
}
