// The scripted mode's line reader on any bytes: the script is cut into lines
// as the editor reads it, and every line that is not skipped is parsed.
#include <cstdint>
#include <string>

#include "platform/backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::string::size_type start = 0;
    while (start < script.size()) {
        std::string::size_type end = script.find('\n', start);
        if (end == std::string::npos)
            end = script.size();
        std::string line = script.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string::size_type first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        script_line_steps(line.substr(first));
    }
    return 0;
}
