// Drives, directories, the directory search, the file search along an
// environment variable, date and time, and the critical-error codes of device
// failures, on a Linux file system.
//
// Drives: Linux has one tree, so there is a single drive, C:, standing for the
// whole file system (paths stay Linux paths). The drive list is "C:", the
// probe of any other drive fails, and the disk verify reports ready for C and
// for the first entry of the drive list (drive 0, which the file picker passes
// as the list position of C).
//
// Directory search: names are matched as on DOS ('*' and '?', letters in
// either case, "*.*" matches every name, "name.*" also matches "name").
// A name longer than 12 characters cannot be held by a search result and is
// skipped, as are hidden names (starting with a full stop) except "." and
// "..". Names come sorted, "." and ".." first. The file picker lists with
// its own search (list_picker_directory), which keeps every name.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "common/environment.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned DRIVE_C = 3;
constexpr unsigned NO_MORE_FILES = 18;  // the DOS error of a search at its end
constexpr unsigned FILE_NOT_FOUND = 2;
constexpr unsigned PATH_NOT_FOUND = 3;
constexpr unsigned ACCESS_DENIED = 5;
constexpr std::size_t NAME_LIMIT = 12;
constexpr std::size_t SEARCH_LIMIT = 16;  // searches left unfinished are dropped beyond this

struct Entry {
    std::string name;
    unsigned attrib;
    long size;
};

struct Search {
    std::vector<Entry> entries;
    std::size_t next = 0;
};

std::map<int, Search> searches;
int next_handle = 1;

bool match_from(const char* pattern, const char* name) {
    for (; *pattern != '\0'; ++pattern, ++name) {
        if (*pattern == '*') {
            while (*pattern == '*') {
                ++pattern;
            }
            if (*pattern == '\0') {
                return true;
            }
            for (const char* rest = name; *rest != '\0'; ++rest) {
                if (match_from(pattern, rest)) {
                    return true;
                }
            }
            return match_from(pattern, name + std::strlen(name));
        }
        if (*name == '\0') {
            return false;
        }
        if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) !=
                                   std::tolower(static_cast<unsigned char>(*name))) {
            return false;
        }
    }
    return *name == '\0';
}

bool dos_match(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*" || pattern == "*") {
        return true;
    }
    if (match_from(pattern.c_str(), name.c_str())) {
        return true;
    }
    // "name.*" also finds "name", which on DOS has an empty extension.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
        return match_from(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    }
    return false;
}

void fill_found(const Entry& entry, find_t* found) {
    std::snprintf(found->name, sizeof found->name, "%s", entry.name.c_str());
    found->attrib = entry.attrib;
    found->size = entry.size;
}

}  // namespace

// ---------------------------------------------------------------------------
// Drives
// ---------------------------------------------------------------------------

unsigned _getdrive() {
    return DRIVE_C;
}

int _chdrive(int drive) {
    return drive == static_cast<int>(DRIVE_C) ? 0 : -1;
}

unsigned short _bios_disk_verify(unsigned drive) {
    return drive == 0 || drive == DRIVE_C - 1 ? 0 : 0x80;
}

std::string _fullpath(const std::string& path) {
    std::error_code error;
    fs::path full = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), error);
    if (error) {
        return path;
    }
    std::string text = full.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// ---------------------------------------------------------------------------
// Directory search
// ---------------------------------------------------------------------------

unsigned _dos_findfirst(const char* pattern, unsigned attributes, find_t* found) {
    found->handle = -1;
    std::string text = pattern;
    std::replace(text.begin(), text.end(), '\\', '/');
    std::string::size_type slash = text.rfind('/');
    fs::path directory =
        slash == std::string::npos ? fs::path(".") : fs::path(text.substr(0, slash + 1));
    std::string name_pattern = slash == std::string::npos ? text : text.substr(slash + 1);
    bool with_directories = (attributes & _A_SUBDIR) != 0;

    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        return PATH_NOT_FOUND;
    }
    Search search;
    if (with_directories) {
        for (const char* dots : {".", ".."}) {
            bool root = fs::equivalent(directory, "/", error);
            if (dos_match(name_pattern, dots) && !(root && std::strcmp(dots, "..") == 0)) {
                search.entries.push_back({dots, _A_SUBDIR, 0});
            }
        }
    }
    std::vector<Entry> names;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.size() > NAME_LIMIT || name.empty() || name[0] == '.' ||
            !dos_match(name_pattern, name)) {
            continue;
        }
        std::error_code type_error;
        fs::file_status status = it->status(type_error);  // links are followed
        if (fs::is_directory(status)) {
            if (with_directories) {
                names.push_back({name, _A_SUBDIR, 0});
            }
        } else if (fs::is_regular_file(status)) {
            std::error_code size_error;
            auto size = fs::file_size(it->path(), size_error);
            names.push_back({name, _A_NORMAL, size_error ? 0L : static_cast<long>(size)});
        }
    }
    std::sort(names.begin(), names.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    search.entries.insert(search.entries.end(), names.begin(), names.end());
    if (search.entries.empty()) {
        return NO_MORE_FILES;
    }
    fill_found(search.entries[0], found);
    search.next = 1;
    if (searches.size() >= SEARCH_LIMIT) {
        searches.erase(searches.begin());
    }
    found->handle = next_handle++;
    searches[found->handle] = std::move(search);
    return 0;
}

unsigned _dos_findnext(find_t* found) {
    auto it = searches.find(found->handle);
    if (it == searches.end()) {
        return NO_MORE_FILES;
    }
    Search& search = it->second;
    if (search.next >= search.entries.size()) {
        searches.erase(it);
        found->handle = -1;
        return NO_MORE_FILES;
    }
    fill_found(search.entries[search.next++], found);
    return 0;
}

bool list_picker_directory(const std::string& directory, const std::string& pattern,
                           std::vector<std::string>& directories, std::vector<std::string>& files) {
    directories.clear();
    files.clear();
    const fs::path where = directory.empty() ? fs::path(".") : fs::path(directory);
    std::error_code error;
    // The way up stays even where the names cannot be read.
    if (!fs::equivalent(where, "/", error)) {
        directories.push_back("..");
    }
    const auto parents = static_cast<std::ptrdiff_t>(directories.size());
    fs::directory_iterator it(where, error);
    if (error) {
        return false;
    }
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') {
            continue;
        }
        std::error_code type_error;
        fs::file_status status = it->status(type_error);  // links are followed
        if (fs::is_directory(status)) {
            directories.push_back(std::move(name));
        } else if (fs::is_regular_file(status) && dos_match(pattern, name)) {
            files.push_back(std::move(name));
        }
    }
    std::sort(directories.begin() + parents, directories.end());
    std::sort(files.begin(), files.end());
    return true;
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

bool plain_file_opens(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return false;
    }
    bool regular = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    ::close(file);
    return regular;
}

unsigned _dos_open(const char* path, unsigned, int* handle) {
    *handle = -1;
    int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return errno == ENOENT || errno == ENOTDIR ? FILE_NOT_FOUND : ACCESS_DENIED;
    }
    struct stat status;
    if (::fstat(file, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(file);
        return ACCESS_DENIED;
    }
    *handle = file;
    return 0;
}

unsigned _dos_close(int handle) {
    return ::close(handle) == 0 ? 0 : 6;
}  // 6: invalid handle

std::string _searchenv(const std::string& name, const std::string& variable) {
    auto usable = [](const fs::path& candidate) {
        std::error_code error;
        return fs::exists(candidate, error) && !fs::is_directory(candidate, error);
    };
    if (name.empty()) {
        return "";
    }
    if (usable(name)) {
        return _fullpath(name);
    }
    if (name.find('/') != std::string::npos) {
        return "";
    }
    const std::string found = morva::search_directories(name, variable.c_str(), usable);
    return found.empty() ? "" : _fullpath(found);
}

namespace {

// The next character of a text file, a CR LF pair read as its LF.
int text_getc(std::FILE* file) {
    const int character = std::getc(file);
    if (character != '\r')
        return character;
    const int next = std::getc(file);
    if (next == '\n')
        return next;
    if (next != EOF)
        std::ungetc(next, file);
    return character;
}

}  // namespace

char* dos_fgets(char* buffer, int size, std::FILE* file) {
    if (size <= 0)
        return nullptr;
    int length = 0;
    while (length < size - 1) {
        const int character = text_getc(file);
        if (character == EOF)
            break;
        buffer[length++] = static_cast<char>(character);
        if (character == '\n')
            break;
    }
    buffer[length] = '\0';
    return length > 0 ? buffer : nullptr;
}

bool dos_getline(std::FILE* file, std::string& line) {
    line.clear();
    int character = text_getc(file);
    if (character == EOF)
        return false;
    for (; character != EOF && character != '\n'; character = text_getc(file))
        line.push_back(static_cast<char>(character));
    return true;
}

std::string find_settings_file(const std::string& name) {
    std::string path = _searchenv(name, "PATH");
    if (path.empty())
        path = _searchenv(name, "path");
    if (path.empty())
        path = morva::user_settings_file(name);
    return path;
}

bool remove_file(const std::string& path) {
    std::error_code error;
    fs::remove(path, error);
    std::error_code status_error;
    return !fs::exists(fs::symlink_status(path, status_error));
}

// ---------------------------------------------------------------------------
// Date and time
// ---------------------------------------------------------------------------

namespace {

// The local time; SOURCE_DATE_EPOCH, when set, fixes it (in UTC) so that
// printed headers can be compared byte for byte.
std::tm now() {
    return morva::print_time();
}

}  // namespace

char* _strdate(char* buffer) {
    std::tm parts = now();
    std::snprintf(buffer, 9, "%02u/%02u/%02u", unsigned(parts.tm_mon + 1) % 100,
                  unsigned(parts.tm_mday) % 100, unsigned(parts.tm_year) % 100);
    return buffer;
}

char* _strtime(char* buffer) {
    std::tm parts = now();
    std::snprintf(buffer, 9, "%02u:%02u:%02u", unsigned(parts.tm_hour) % 100,
                  unsigned(parts.tm_min) % 100, unsigned(parts.tm_sec) % 100);
    return buffer;
}

// ---------------------------------------------------------------------------
// Device failures
// ---------------------------------------------------------------------------

int device_error_code(int errno_value, bool writing) {
    switch (errno_value) {
        case ENOMEDIUM:
        case ENXIO:
        case ENODEV:
            return 2;  // "The device isn't ready..."
        case EROFS:
            return 0;  // "Write protected diskette!"
        case EIO:
            return writing ? 10 : 11;  // writing to the device / reading from the disk
        default:
            return -1;  // an ordinary failure: missing file, no permission, disk full
    }
}
