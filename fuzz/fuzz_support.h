// What the harnesses share: the fuzzer's bytes as a file that the readers
// open by name (a memory file, never on a disk), and a scratch directory
// for the files the tools write.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// A file in memory holding the bytes of the current input.
class MemoryFile {
  public:
    MemoryFile() : descriptor_(memfd_create("fuzz-input", 0)) {
        if (descriptor_ < 0)
            std::abort();
        path_ = "/proc/self/fd/" + std::to_string(descriptor_);
    }

    // Replaces the contents; returns the path that opens them.
    const std::string& hold(const std::uint8_t* data, std::size_t size) {
        if (ftruncate(descriptor_, 0) != 0)
            std::abort();
        for (std::size_t done = 0; done < size;) {
            const ssize_t put = pwrite(descriptor_, data + done, size - done, done);
            if (put <= 0)
                std::abort();
            done += static_cast<std::size_t>(put);
        }
        return path_;
    }

  private:
    int descriptor_;
    std::string path_;
};

// A directory of its own for this process, removed at exit.
inline const std::filesystem::path& scratch_directory() {
    static const std::filesystem::path directory = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/morva-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(scratch_directory(), error);
        });
        return std::filesystem::path(pattern);
    }();
    return directory;
}

}  // namespace fuzz
