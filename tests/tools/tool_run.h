// Runs a built program as a user would and keeps what it printed, and small
// helpers to lay out drawing bytes by hand for the tools' inputs and outputs.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tool_test {

struct Result {
    int status = -1;  // exit status, or -1 when killed by a signal
    std::string out;  // standard output
    std::string err;  // standard error
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct RunOptions {
    std::string stdin_path = "/dev/null";
    long file_size_limit = -1;             // bytes a file may grow to; -1 for no limit
    long memory_limit = -1;                // bytes of address space; -1 for no limit
    std::vector<std::string> environment;  // NAME=value entries added for the program
};

// A program given at most `megabytes` for one allocation: told to the
// address sanitizer when it is built in (it reserves address space of its
// own), else as the limit of the whole address space; an allocation past it
// fails instead of ending the program.
inline RunOptions little_memory(long megabytes) {
    RunOptions options;
#if defined(__SANITIZE_ADDRESS__)
    options.environment = {"ASAN_OPTIONS=allocator_may_return_null=1:max_allocation_size_mb=" +
                           std::to_string(megabytes)};
#else
    options.memory_limit = megabytes << 20;
#endif
    return options;
}

// Runs `program` with `args` (not counting its own name); standard output and
// error are gathered through files in `scratch`.
inline Result run(const std::string& program, const std::vector<std::string>& args,
                  const std::filesystem::path& scratch, const RunOptions& options = {}) {
    const auto out_path = scratch / ".stdout";
    const auto err_path = scratch / ".stderr";
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        int in = open(options.stdin_path.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0)
            _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (options.file_size_limit >= 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
            rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.memory_limit >= 0) {
            rlimit limit{static_cast<rlim_t>(options.memory_limit),
                         static_cast<rlim_t>(options.memory_limit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        // The tester's own settings directory stays out of the runs.
        unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", (scratch / "no-home").c_str(), 1);
        for (const auto& entry : options.environment) putenv(const_cast<char*>(entry.c_str()));
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Result result;
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return result;
}

// A fresh directory for one test, removed with everything in it afterwards.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morva-tools-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~ScratchDirectory() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Names of the files in the directory, for checking that nothing was left.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path path_;
};

// Drawing bytes laid out by hand, independent of the program's own writer.
struct Square {
    int x, y, color;
    bool operator==(const Square&) const = default;
};

inline void put_le(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::uint32_t get_le(const std::string& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    }
    return value;
}

// A header with palette entry i = (i, 2i, 3i), symbol 15 - i, name "c<i>".
inline std::string header_bytes(int rows, int columns, const std::string& tag = "MV1.4") {
    std::string bytes = tag;
    for (int i = 0; i < 16; ++i) put_le(bytes, i | (2 * i) << 8 | (3 * i) << 16, 4);
    for (int i = 0; i < 16; ++i) put_le(bytes, 15 - i, 2);
    for (int i = 0; i < 16; ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'c');
        name.resize(30, '\0');
        bytes += name;
    }
    put_le(bytes, rows, 4);
    put_le(bytes, columns, 4);
    return bytes;
}

inline std::string record_bytes(const std::vector<Square>& squares) {
    std::string bytes;
    for (const auto& s : squares) {
        put_le(bytes, static_cast<std::uint16_t>(s.x), 2);
        put_le(bytes, static_cast<std::uint16_t>(s.y), 2);
        bytes.push_back(static_cast<char>(s.color));
    }
    return bytes;
}

inline std::vector<Square> records_of(const std::string& drawing) {
    std::vector<Square> squares;
    for (std::size_t at = 589; at + 5 <= drawing.size(); at += 5) {
        squares.push_back({static_cast<std::int16_t>(get_le(drawing, at, 2)),
                           static_cast<std::int16_t>(get_le(drawing, at + 2, 2)),
                           static_cast<unsigned char>(drawing[at + 4])});
    }
    return squares;
}

inline int rows_of(const std::string& drawing) {
    return static_cast<int>(get_le(drawing, 581, 4));
}
inline int columns_of(const std::string& drawing) {
    return static_cast<int>(get_le(drawing, 585, 4));
}

}  // namespace tool_test
