#include "common/environment.h"

#include <cstdlib>

namespace morva {

std::string search_directories(const std::string& name, const char* variable,
                               bool (*usable)(const std::filesystem::path&)) {
    const char* value = std::getenv(variable);
    if (value == nullptr) {
        return "";
    }
    const std::string directories = value;
    std::string::size_type start = 0;
    for (;;) {
        const auto colon = directories.find(':', start);
        const std::string directory = directories.substr(start, colon - start);
        const std::filesystem::path candidate =
            std::filesystem::path(directory.empty() ? "." : directory) / name;
        if (usable(candidate)) {
            return candidate.string();
        }
        if (colon == std::string::npos) {
            return "";
        }
        start = colon + 1;
    }
}

std::optional<std::time_t> fixed_epoch() {
    const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
    if (fixed == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10));
}

std::tm print_time() {
    std::tm parts{};
    if (const auto fixed = fixed_epoch()) {
        gmtime_r(&*fixed, &parts);
    } else {
        const std::time_t seconds = std::time(nullptr);
        localtime_r(&seconds, &parts);
    }
    return parts;
}

}  // namespace morva
