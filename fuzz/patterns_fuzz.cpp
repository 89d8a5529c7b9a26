// The symbol file "morvpat.cfg" on any bytes: the editor reads it as at
// start (from the current directory), then every symbol is drawn at its
// natural size and in the symbol editor's dot area.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "colour/patterns.h"
#include "fuzz_support.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (chdir(fuzz::scratch_directory().c_str()) != 0)
        std::abort();
    _setvideomode(_VRES16COLOR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(morva::symbols::kFileName, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    pattern = default_pattern_table();
    if (read_patterns() == 0)
        return 0;
    _setactivepage(0);
    for (short number = 0; number < PATTERN_COUNT; ++number) {
        outpat(static_cast<short>(120 + 10 * number), 100, number);
        outeditpat(number);
    }
    return 0;
}
