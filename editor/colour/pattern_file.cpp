// The symbol file "morvpat.cfg": the 16 symbols, 128 bytes, nothing else.
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "colour/patterns.h"
#include "common/atomic_file.h"
#include "common/environment.h"
#include "platform/critical_error.h"
#include "platform/platform.h"
#include "ui/io.h"

short read_patterns() {
    const std::string path = find_settings_file(morva::symbols::kFileName);
    if (path.empty())
        return 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    file.read(reinterpret_cast<char*>(patternsav.data()), PATTERN_TABLE_SIZE);
    // A short file leaves the symbols as they were.
    if (file.gcount() != PATTERN_TABLE_SIZE)
        return 0;
    pattern = patternsav;
    return 1;
}

short save_patterns() {
    // Written beside the file and renamed over it only when all of it was
    // written, so that a failed save leaves the old symbols on the disk.
    morva::AtomicFile file;
    bool saved = file.open(morva::settings_file_to_write(morva::symbols::kFileName));
    if (saved) {
        file.set_durable(true);
        saved = std::fwrite(pattern.data(), 1, pattern.size(), file.stream()) == pattern.size() &&
                file.commit();
    }
    if (!saved) {
        check_device_error(errno, true);
        alert("Couldn't save the patterns!", "Continue", "Continue");
        return 0;
    }
    return 1;
}
