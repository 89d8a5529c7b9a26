// What the user's environment decides for all three programs: where setting
// files are looked for along a search path and in the user's settings
// directory, and the date and time that prints and documents carry.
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

// The user's settings directory: $XDG_CONFIG_HOME/morva, or ~/.config/morva
// when that variable is not set or not an absolute path; empty when neither it
// nor HOME says where.
std::filesystem::path settings_directory();

// The settings file `name` in the user's settings directory, when it is a
// file there; else empty.
std::string user_settings_file(const std::string& name);

// Where a settings file `name` is written: in the user's settings directory
// (made when missing) while the current directory is the home directory, as
// it is for a program started from the desktop's menu; else `name` in the
// current directory.
std::string settings_file_to_write(const std::string& name);

// SOURCE_DATE_EPOCH, when set: the moment every date printed stands for, so
// that outputs made twice compare byte for byte.
std::optional<std::time_t> fixed_epoch();

// The time prints show: the local time, or the fixed moment in UTC.
std::tm print_time();

}  // namespace morva
