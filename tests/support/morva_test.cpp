// Running morva for the scenario tests, and reading what it writes.

#include "morva_test.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace morva_test {

namespace fs = std::filesystem;

namespace {

// run_morva keeps one of these behind RunResult::keeper, a shared_ptr<void> that still calls this
// destructor, so the directories go when the last copy of the result does.
struct TemporaryDirectory {
    std::vector<fs::path> paths;
    ~TemporaryDirectory() {
        if (std::getenv("MORVA_KEEP_TEST_DIRS") == nullptr) {
            // The error_code overload keeps a failed removal from throwing out of the destructor;
            // the error is dropped.
            std::error_code error;
            for (const fs::path& path : paths) {
                fs::remove_all(path, error);
            }
        }
    }
};

// A variable given with an empty value counts as set too.
bool sets_variable(const RunOptions& options, const std::string& name) {
    for (const auto& variable : options.environment) {
        if (variable.first == name) {
            return true;
        }
    }
    return false;
}

// A folder that cannot be made is not reported by itself: the file in it then fails to open, and
// the stream's state gives false.
bool write_file(const fs::path& path, const std::string& content) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out << content;
    return static_cast<bool>(out);
}

// The child: runs in `directory` with its standard output and error on the pipes.
[[noreturn]] void exec_child(const fs::path& directory, const std::vector<std::string>& arguments,
                             const RunOptions& options, const fs::path& state, int out, int err) {
    // Reads from standard input end at once instead of waiting on the tester's terminal. dup2
    // leaves close-on-exec off on 0, 1 and 2, so these survive execv while the pipe ends they were
    // copied from close.
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // _exit skips the exit handlers and the buffered output that the forked copy shares with the
    // test program. 126 means the directory could not be entered, 127 that execv failed.
    if (::chdir(directory.c_str()) != 0) {
        ::_exit(126);
    }
    // The tester's own settings directory stays out of the runs, and the run
    // is never in the home directory: a test that wants either sets HOME or
    // XDG_CONFIG_HOME itself.
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", (directory / "no-home").c_str(), 1);
    // Empty when the caller names XDG_STATE_HOME itself; the loop below then sets it.
    if (!state.empty()) {
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    // Comes after the defaults above, so that a HOME or XDG_CONFIG_HOME from the options wins.
    for (const auto& [name, value] : options.environment) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // The pointers lead into `arguments`, which must stay unchanged until execv. execv does not
    // search PATH, and it takes a relative argv[0] from the directory entered above.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

}  // namespace

bool run_as_user(RunOptions& options, unsigned user) {
    std::error_code error;
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv", error))
        return false;
    const std::string id = std::to_string(user);
    // Replaces a launcher set before; run_morva puts the program and its arguments after these
    // words.
    options.launcher = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
    return true;
}

fs::path morva_path() {
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("MORVA_BINARY"); path != nullptr && *path != '\0') {
        return path;
    }
#ifdef MORVA_BINARY_PATH
    return MORVA_BINARY_PATH;
#else
    return "morva";
#endif
}

fs::path make_temporary_directory(const std::string& stem) {
    // mkdtemp overwrites the six X in place, so `pattern` is first the template and then the name
    // of the directory made.
    std::string pattern = (fs::temp_directory_path() / (stem + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary directory " << pattern << ": "
                      << std::strerror(errno);
        return {};
    }
    // Not handed to a TemporaryDirectory, so removing it is left to the caller.
    return pattern;
}

// A failure before the program starts fails no test here: the result comes back with status -1 and
// the reason in `err`, which is why tests print `err` beside the status.
RunResult run_morva(const std::string& script, const RunOptions& options) {
    RunResult result;
    auto holder = std::make_shared<TemporaryDirectory>();
    result.keeper = holder;
    const auto temporary = [&holder](const char* stem) -> fs::path {
        std::string pattern = (fs::temp_directory_path() / stem).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return {};
        }
        holder->paths.push_back(pattern);
        return pattern;
    };
    // A directory from the options is not given to the holder and so outlives the result.
    result.directory =
        options.directory.empty() ? temporary("morva-test-XXXXXX") : options.directory;
    // Recovery copies of this run alone: none of another run is offered to it.
    const fs::path state =
        sets_variable(options, "XDG_STATE_HOME") ? fs::path() : temporary("morva-state-XXXXXX");
    // An empty `state` is an error only when this run had to make the directory; with
    // XDG_STATE_HOME in the options it is empty on purpose.
    if (result.directory.empty() || (state.empty() && !sets_variable(options, "XDG_STATE_HOME"))) {
        result.err = "cannot make a temporary directory";
        return result;
    }
    for (const auto& [name, content] : options.files) {
        if (!write_file(result.directory / name, content)) {
            result.err = "cannot write " + name;
            return result;
        }
    }
    std::vector<std::string> arguments = options.launcher;
    arguments.push_back(morva_path().string());
    // With arguments of its own the run ignores `script` and writes no script.txt. Otherwise the
    // script is written after options.files and replaces a script.txt among them.
    if (options.arguments.empty()) {
        if (!write_file(result.directory / "script.txt", script)) {
            result.err = "cannot write the script";
            return result;
        }
        arguments.insert(arguments.end(), {"--script", "script.txt"});
    } else {
        arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    }

    int out_pipe[2], err_pipe[2];
    // Once the parent closes its write ends below, only the program's side holds any, so read
    // returns 0 when that side is done. A write end left open here would keep the loop going until
    // the time limit.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
        result.err = "cannot make pipes";
        return result;
    }
    // exec_child never returns. If fork fails, `child` is -1, the loop and waitpid are skipped and
    // the status stays -1.
    pid_t child = ::fork();
    if (child == 0) {
        exec_child(result.directory, arguments, options, state, out_pipe[1], err_pipe[1]);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.time_limit_seconds);
    // Both streams are read in one loop, since a program blocked on a full error pipe would never
    // finish the output the test waits for.
    pollfd streams[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    int open_streams = 2;
    bool killed = false;
    bool watching = static_cast<bool>(options.while_running);
    while (open_streams > 0 && child > 0) {
        // Worked out afresh each round, so steady output does not extend the limit.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(child, SIGKILL);
            killed = true;
            break;
        }
        if (watching && options.while_running(child)) {
            watching = false;
        }
        // While the callback is still wanted, poll wakes after at most 20 ms to call it again;
        // afterwards it sleeps until there is output or the deadline.
        const int timeout = watching ? std::min<int>(20, static_cast<int>(left.count()))
                                     : static_cast<int>(left.count());
        // Interrupted by a signal, for example: `revents` says nothing then, so the round starts
        // again with the deadline check.
        if (::poll(streams, 2, timeout) < 0) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP without POLLIN; the read is still needed to see the
            // end.
            if (streams[i].fd >= 0 && (streams[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[4096];
                ssize_t got = ::read(streams[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    texts[i]->append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    ::close(streams[i].fd);
                    // poll passes over negative descriptors, and the closing loop below skips
                    // them.
                    streams[i].fd = -1;
                    --open_streams;
                }
            }
        }
    }
    // Streams are still open here after a stop at the time limit or a failed fork.
    for (pollfd& stream : streams) {
        if (stream.fd >= 0) {
            ::close(stream.fd);
        }
    }
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
        // Exit code 3 gives 3; death by signal 11 gives 128 + 11 = 139.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (killed) {
        // Replaces the 137 (128 + 9) of our own SIGKILL, so that a timeout differs from a program
        // killed by someone else.
        result.status = -1;
        result.err += "\n[stopped after " + std::to_string(options.time_limit_seconds) + " s]";
    }
    return result;
}

// ---------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------

std::array<std::uint8_t, 3> Image::at(int x, int y) const {
    // No range check: the caller keeps x and y inside the picture. In a picture 4 wide, (1, 2)
    // starts at byte (2 * 4 + 1) * 3 = 27.
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Image read_png(const fs::path& path) {
    Image image;
    png_image reader;
    std::memset(&reader, 0, sizeof reader);
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&reader, path.c_str())) {
        return image;
    }
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer from it; libpng converts other
    // pixel layouts to this one.
    reader.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(reader));
    if (!png_image_finish_read(&reader, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&reader);
        return image;
    }
    // Filled in only after a full read, so a failed one leaves 0 x 0, where colour_at gives -1
    // everywhere.
    image.width = static_cast<int>(reader.width);
    image.height = static_cast<int>(reader.height);
    image.rgb = std::move(pixels);
    return image;
}

Palette standard_palette() {
    return {0x000000, 0x2A0000, 0x002A00, 0x2A2A00, 0x00002A, 0x2A002A, 0x00152A, 0x2A2A2A,
            0x151515, 0x3F1515, 0x153F15, 0x3F3F15, 0x15153F, 0x3F153F, 0x153F3F, 0x3F3F3F};
}

std::array<std::uint8_t, 3> rgb_of(std::int32_t value) {
    // Adding 31 rounds to the nearest. Colour 6, 0x00152A, has red 42, green 21 and blue 0, which
    // become 170, 85 and 0.
    auto eight = [](int v) { return static_cast<std::uint8_t>((v * 255 + 31) / 63); };
    return {eight(value & 0x3F), eight(value >> 8 & 0x3F), eight(value >> 16 & 0x3F)};
}

int colour_at(const Image& image, int x, int y, const Palette& palette) {
    // A point outside the picture gives -1 as well. Inside it the match is exact, with no
    // tolerance for near shades.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return -1;
    }
    auto pixel = image.at(x, y);
    for (int colour = 0; colour < 16; ++colour) {
        if (rgb_of(palette[colour]) == pixel) {
            return colour;
        }
    }
    return -1;
}

int count_colour(const Image& image, int x1, int y1, int x2, int y2, int colour,
                 const Palette& palette) {
    // Pixels outside the picture match no palette colour, and corners in the wrong order count
    // nothing.
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            count += colour_at(image, x, y, palette) == colour;
        }
    }
    return count;
}

// ---------------------------------------------------------------------------
// Dumps
// ---------------------------------------------------------------------------

Dump read_dump(const fs::path& path) {
    Dump dump;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 8) {
        return dump;
    }
    // Little-endian, put together from the highest byte down: 64 00 00 00 gives 100. The cast to
    // unsigned char stops bytes from 0x80 up from spreading their sign.
    auto number = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return static_cast<std::int32_t>(value);
    };
    dump.awid = number(0);
    dump.alen = number(4);
    // Negative sizes are ruled out before the casts would make them huge. A 100 x 200 sheet needs
    // exactly 8 + 20000 bytes; on a mismatch `valid` stays false though awid and alen are already
    // set.
    if (dump.awid < 0 || dump.alen < 0 ||
        bytes.size() - 8 !=
            static_cast<std::size_t>(dump.awid) * static_cast<std::size_t>(dump.alen)) {
        return dump;
    }
    dump.cells.assign(bytes.begin() + 8, bytes.end());
    dump.valid = true;
    return dump;
}

std::string settle(int x, int y) {
    const std::string move = "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return move + move + move + move;
}

std::string click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n" + settle(x, y);
}

Image picture(const RunResult& run, const std::string& name) {
    return read_png(run.file(name));
}

// Reads through Image::at, so the rectangle must lie inside both pictures.
int differing_pixels(const Image& a, const Image& b, int x1, int y1, int x2, int y2) {
    int count = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) count += a.at(x, y) != b.at(x, y);
    return count;
}

void expect_colours(const Image& picture, std::initializer_list<Point> points,
                    const Palette& palette) {
    // EXPECT_EQ carries on after a mismatch, so one run reports each wrong point by its `what`.
    for (const Point& p : points)
        EXPECT_EQ(colour_at(picture, p.x, p.y, palette), p.colour)
            << p.what << " at " << p.x << ", " << p.y;
}

}  // namespace morva_test
