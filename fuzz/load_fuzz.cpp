// The editor's drawing load on any bytes: the file is loaded in place of a
// sheet of 100 x 200 squares as "Load draw" loads a picked file, or (bit 3 of
// the first byte) merged onto it by "Merge draw", picked by its name and laid
// at a clicked square; the rest of the first byte picks the offset that
// either adds to every square. A script answers the picker and the alerts. Headers asking for
// sheets of more than kMostSquares squares are left out: the editor takes the memory such a sheet
// needs when it has it, which is what the file asks for, and would only slow the search down.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "commands/file_commands.h"
#include "common/drawing_file.h"
#include "editor_run.h"
#include "fuzz_support.h"
#include "morva.h"
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "view/drawing_area.h"

namespace {

constexpr std::int64_t kMostSquares = 1 << 22;

constexpr const char* kMerged = "merged.pat";
// Whole paths: the file picker may change the directory.
const std::string kScript = (fuzz::scratch_directory() / "alerts.txt").string();
const std::string kMergeScript = (fuzz::scratch_directory() / "merge.txt").string();

// Offsets a user can type ("Offset"), across and down.
constexpr double kOffsets[][2] = {{0, 0}, {2.7, 0}, {0, -5}, {-99999999, 3}, {999999999, 0.5}};

}  // namespace

// The directory the harness was started in: libFuzzer reads and writes the
// corpus named on its command line there, so each input goes back to it.
static int start_directory = -1;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (start_directory < 0)
        std::abort();
    const std::string alerts = "key Enter\nkey Enter\nkey Enter\nkey Enter\nmove 1 1\nmove 1 1\n";
    const std::string settle = "move 300 200\nmove 300 200\nmove 300 200\n";
    std::ofstream(kScript) << alerts;
    std::ofstream(kMergeScript) << "type " << kMerged << "\nkey Enter\n"
                                << settle << "click 300 200\n"
                                << settle << alerts;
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
    const bool merge = (data[0] & 8) != 0;
    std::string path;
    // The picker and the merged file's name work in the scratch directory.
    if (chdir(fuzz::scratch_directory().c_str()) != 0)
        std::abort();
    if (merge) {
        std::ofstream(kMerged, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
    } else {
        path = input.hold(bytes, length);
    }

    fuzz::fresh_default_sheet();
    const auto& offset = kOffsets[(data[0] & 7) % std::size(kOffsets)];
    x_offset = offset[0];
    y_offset = offset[1];

    if (merge)
        fuzz::run_scripted(kMergeScript.c_str(), [] { loadfile(LOAD_MERGE); });
    else
        fuzz::run_scripted(kScript.c_str(), [&path] { load_drawing(path); });
    release_db();
    if (fchdir(start_directory) != 0)
        std::abort();
    return 0;
}
