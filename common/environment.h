// What the user's environment decides for all three programs: where setting
// files are looked for along a search path, and the date and time that prints
// and documents carry.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace morva {

// The first directory of the list in environment variable `variable` (colon
// separated, an empty entry standing for the current directory) holding a
// `name` that `usable` accepts: that path, or empty when none does or the
// variable is not set.
std::string search_directories(const std::string& name, const char* variable,
                               bool (*usable)(const std::filesystem::path&));

// SOURCE_DATE_EPOCH, when set: the moment every date printed stands for, so
// that outputs made twice compare byte for byte.
std::optional<std::time_t> fixed_epoch();

// The time prints show: the local time, or the fixed moment in UTC.
std::tm print_time();

}  // namespace morva
