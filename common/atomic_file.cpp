/*
 * Writes go to a temporary file beside the target, and one rename puts the finished file in place.
 * open() picks the route and commit() finishes it; an empty temporary_ marks direct writing, where
 * there is nothing to rename or remove. discard() undoes an unfinished write and runs from the
 * destructor and at the start of open(), so an early return needs no cleanup. The sync functions
 * work on paths, apart from the class.
 */
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace morva {

namespace {

// The file that a rename must replace: a symbolic link is followed so that the
// link stays a link and its file gets the new contents.
std::string resolve_target(const std::string& target) {
    struct stat info;
    // lstat looks at the link itself; stat would follow it and never report a link.
    if (lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(target.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return target;
}

// Permission bits a plain fopen() would give a new file.
mode_t creation_mode() {
    mode_t mask = umask(0);
    umask(mask);
    // With a mask of 022 this gives 0644, where mkstemp alone leaves 0600.
    return 0666 & ~mask;
}

}  // namespace

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(const std::string& target, bool in_place) {
    discard();
    target_ = resolve_target(target);
    if (in_place) {
        stream_ = std::fopen(target_.c_str(), "wb");
        return stream_ != nullptr;
    }

    struct stat info;
    const bool exists = stat(target_.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        // A device or a pipe: written where it is.
        stream_ = std::fopen(target_.c_str(), "wb");
        return stream_ != nullptr;
    }

    std::vector<char> name(target_.begin(), target_.end());
    const char suffix[] = ".XXXXXX";
    // sizeof counts the closing NUL, so 8 chars are added and mkstemp gets a terminated, writable
    // name to fill in.
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        return false;
    }
    temporary_ = name.data();
    if (exists) {
        fchmod(descriptor, info.st_mode & 07777);  // an existing file keeps its permissions
    } else {
        fchmod(descriptor, creation_mode());
    }
    stream_ = fdopen(descriptor, "wb");
    if (stream_ == nullptr) {
        // close and unlink may change errno, and the caller needs the reason fdopen failed.
        int saved = errno;
        close(descriptor);
        unlink(temporary_.c_str());
        temporary_.clear();
        errno = saved;
        return false;
    }
    return true;
}

bool AtomicFile::commit() {
    if (stream_ == nullptr) {
        return false;
    }
    // ferror catches an earlier failed write that a clean flush would hide.
    bool ok = std::fflush(stream_) == 0 && !std::ferror(stream_);
    if (ok && durable_ && !temporary_.empty()) {
        ok = fsync(fileno(stream_)) == 0;
    }
    // fclose stands first so that the stream is closed even when ok is already false.
    ok = (std::fclose(stream_) == 0) && ok;
    stream_ = nullptr;
    if (temporary_.empty()) {
        return ok;
    }
    if (ok) {
        ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    }
    if (!ok) {
        unlink(temporary_.c_str());
    }
    temporary_.clear();
    return ok;
}

void AtomicFile::discard() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool write_file_atomically(const std::string& target, const void* bytes, std::size_t size) {
    AtomicFile file;
    if (!file.open(target)) {
        return false;
    }
    // With size 0 the bytes are not touched and an empty file is committed.
    if (size > 0 && std::fwrite(bytes, 1, size, file.stream()) != size) {
        return false;
    }
    return file.commit();
}

namespace {

bool sync_opened(const std::string& path, int flags) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool synced = fsync(descriptor) == 0;
    // Taken before close, which could overwrite the reason fsync failed.
    const int reason = errno;
    close(descriptor);
    errno = reason;
    return synced;
}

}  // namespace

bool sync_file(const std::string& path) {
    return sync_opened(path, O_RDONLY);
}

bool sync_directory(const std::string& directory) {
    // O_DIRECTORY makes the open fail when the path is not a directory.
    return sync_opened(directory, O_RDONLY | O_DIRECTORY);
}

}  // namespace morva
