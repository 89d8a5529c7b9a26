// Writing a file completely or not at all.
//
// AtomicFile creates a temporary file beside the target (same directory, so the
// final rename never crosses a file system), hands out its stream, and on
// commit() flushes, closes (syncing first when asked) and renames it over the target. When the
// writer is destroyed without a successful commit, the temporary file is
// removed and the target is left as it was. A target that exists and is not a
// regular file (a terminal, a pipe, /dev/null) is written in place, since it
// cannot be replaced by a rename.
#pragma once

#include <cstdio>
#include <string>

namespace morva {

class AtomicFile {
  public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file (or opens a device in place). With `in_place`
    // the target itself is created or truncated and written directly, for
    // scratch files that nobody needs intact. False when the file cannot be
    // created; errno tells why.
    bool open(const std::string& target, bool in_place = false);

    std::FILE* stream() const { return stream_; }

    // Makes commit() wait until the file is on the disk before renaming it,
    // so that even a power cut leaves the old file or the whole new one.
    void set_durable(bool durable) { durable_ = durable; }
    bool is_open() const { return stream_ != nullptr; }

    // Flushes and closes the stream and puts the file in place. False when any
    // of that fails; the target is then untouched and the temporary removed.
    bool commit();

    // Drops everything written so far; the target is untouched.
    void discard();

  private:
    std::FILE* stream_ = nullptr;
    std::string target_;     // where the file ends up
    std::string temporary_;  // empty when writing in place
    bool durable_ = false;   // sync before the rename
};

// Writes the whole of `size` bytes to `target` through an AtomicFile.
bool write_file_atomically(const std::string& target, const void* bytes, std::size_t size);

// Waits until the bytes of the file at `path` are on the disk: false, errno
// telling why, when the system cannot put them there.
bool sync_file(const std::string& path);

// Waits until the names in `directory` (files made, renamed or removed in it)
// are on the disk: false, errno telling why, when they cannot be.
bool sync_directory(const std::string& directory);

}  // namespace morva
