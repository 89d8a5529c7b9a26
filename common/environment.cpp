/*
 * Turns environment variables into paths and times, reading them afresh on each call and keeping
 * no state. Finding and writing settings both go through settings_directory(), whose empty path
 * makes the callers fall back to an empty string or the bare name. print_time() asks fixed_epoch()
 * first and takes the clock just when that gives nothing.
 */
#include "common/environment.h"

#include <cstdlib>
#include <vector>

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
        // For "a::b" the passes take "a", "" and "b"; in the last, `colon` is npos and substr()
        // stops at the end of the text.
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

std::filesystem::path settings_directory() {
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured != nullptr && configured[0] == '/') {
        return std::filesystem::path(configured) / "morva";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return {};
    }
    return std::filesystem::path(home) / ".config" / "morva";
}

std::string user_settings_file(const std::string& name) {
    const std::filesystem::path directory = settings_directory();
    if (directory.empty()) {
        return "";
    }
    const std::filesystem::path candidate = directory / name;
    std::error_code error;
    return std::filesystem::is_regular_file(candidate, error) ? candidate.string() : "";
}

std::string settings_file_to_write(const std::string& name) {
    const char* home = std::getenv("HOME");
    std::error_code error;
    // Compares the folders themselves, so a home reached through a symbolic link matches too; an
    // error counts as no match.
    if (home == nullptr || home[0] == '\0' || !std::filesystem::equivalent(".", home, error)) {
        return name;
    }
    const std::filesystem::path directory = settings_directory();
    if (directory.empty()) {
        return name;
    }
    // The folders missing on the way are made for the user alone, as the
    // desktop's rules for settings ask. One that cannot be made shows as a
    // file that cannot be opened.
    std::vector<std::filesystem::path> missing;
    // Climbs to the nearest folder that exists, listing the deepest first. The root is its own
    // parent, hence the break below, without which the climb might not end.
    for (std::filesystem::path folder = directory;
         !folder.empty() && !std::filesystem::exists(folder, error);
         folder = folder.parent_path()) {
        missing.push_back(folder);
        if (folder == folder.parent_path()) {
            break;
        }
    }
    // Backwards, so parents come first: create_directory() makes a single level.
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        // True only when this call made the folder; one already there keeps its permissions.
        if (std::filesystem::create_directory(*folder, error)) {
            std::filesystem::permissions(*folder, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace, error);
        }
    }
    return (directory / name).string();
}

std::optional<std::time_t> fixed_epoch() {
    const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
    if (fixed == nullptr) {
        return std::nullopt;
    }
    // Text that does not begin with a number gives 0, the start of 1970.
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
