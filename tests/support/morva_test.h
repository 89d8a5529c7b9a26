// Test support for the scenario tests: run the real `morva --script` in a
// directory of its own, read its screenshots and dumps.
//
//   RunResult run = run_morva("click 150 200\nscreenshot a.png\n");
//   ASSERT_EQ(run.status, 0) << run.err;
//   Image picture = read_png(run.file("a.png"));
//   EXPECT_EQ(colour_at(picture, 150, 200), 1);
//   Dump sheet = read_dump(run.file("sheet.dump"));   // after `dump sheet.dump`
//   EXPECT_EQ(sheet.cell(10, 20) & 0x0F, 1);
//
// The program is found through the environment variable MORVA_BINARY, else
// the path the build compiled in (the `morva` target).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace morva_test {

struct RunOptions {
    // The directory to run in; empty: a new temporary directory, removed when
    // the last RunResult that holds it goes (set MORVA_KEEP_TEST_DIRS to keep it).
    std::filesystem::path directory{};
    // Files written into the directory before the run: name, content. A name
    // may start with folders ("lib/a.cfg"); they are made.
    std::vector<std::pair<std::string, std::string>> files{};
    // Environment variables set (or replaced) for the run: name, value.
    // Without XDG_STATE_HOME among them the run gets a new, empty state
    // directory of its own (the editor keeps its recovery copies there).
    std::vector<std::pair<std::string, std::string>> environment{};
    // Arguments given instead of "--script script.txt" when not empty.
    std::vector<std::string> arguments{};
    // A command the program is started through (an absolute path, then its
    // own arguments; the program and its arguments follow), e.g. unshare.
    std::vector<std::string> launcher{};
    // The run is stopped (status -1) when it takes longer than this.
    int time_limit_seconds = 120;
    // While the program runs: called with its process id about every 20 ms
    // until it returns true, e.g. to send it a signal once a file is there.
    std::function<bool(int process)> while_running{};
};

struct RunResult {
    int status = -1;  // exit status; 128 + signal when killed by one; -1 when it did not run
    std::string out;  // standard output
    std::string err;  // standard error
    std::filesystem::path directory;
    std::filesystem::path file(const std::string& name) const { return directory / name; }
    std::shared_ptr<void> keeper;  // removes a temporary directory
};

// Makes the run go as the numeric user `user` (group of the same number, no
// others) through setpriv: no account is needed, but only root may do it.
// False, with the options unchanged, when this test cannot.
bool run_as_user(RunOptions& options, unsigned user);

// Path of the morva program.
std::filesystem::path morva_path();

// A new, empty directory of this run alone in the temporary directory, named
// `stem` and six random characters, so that suites running at the same time
// never share (or remove) each other's files. Fails the test and returns an
// empty path when it cannot be made.
std::filesystem::path make_temporary_directory(const std::string& stem);

// Writes `script` to script.txt in the directory and runs
// `morva --script script.txt` there.
RunResult run_morva(const std::string& script, const RunOptions& options = {});

// A picture as 8-bit RGB, row by row from the top; empty when unreadable.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool empty() const { return rgb.empty(); }
    std::array<std::uint8_t, 3> at(int x, int y) const;
};
Image read_png(const std::filesystem::path& path);

// Palette values 0x00BBGGRR with 6-bit components.
using Palette = std::array<std::int32_t, 16>;
Palette standard_palette();
// The 8-bit RGB a palette value is shown in: (v * 255 + 31) / 63 each.
std::array<std::uint8_t, 3> rgb_of(std::int32_t palette_value);
// The colour number whose RGB the pixel has, or -1 (the first such colour
// when two colours look alike).
int colour_at(const Image& image, int x, int y, const Palette& palette = standard_palette());
// How many pixels of the rectangle (corners included) have the colour.
int count_colour(const Image& image, int x1, int y1, int x2, int y2, int colour,
                 const Palette& palette = standard_palette());

// A `dump` file: the sheet's columns and rows, then one byte per cell.
struct Dump {
    bool valid = false;
    std::int32_t awid = 0, alen = 0;
    std::vector<std::uint8_t> cells;  // index y * awid + x
    std::uint8_t cell(int x, int y) const { return cells[static_cast<std::size_t>(y) * awid + x]; }
};
Dump read_dump(const std::filesystem::path& path);

// Script lines: at start and after each command the event wait reads the
// pointer a few times (until no button is held) before it snaps the pointer
// and takes clicks again; four plain moves to one place let it settle there.
std::string settle(int x, int y);
// A click at (x, y), then time for the editor to settle there before the next one.
std::string click(int x, int y);
// The picture of a `screenshot NAME` of the run.
Image picture(const RunResult& run, const std::string& name);

// How many pixels of the rectangle (corners included) differ between two pictures.
int differing_pixels(const Image& a, const Image& b, int x1, int y1, int x2, int y2);

// Expected colours at named points of a picture, each checked with EXPECT_EQ.
struct Point {
    int x, y;
    int colour;
    const char* what;
};
void expect_colours(const Image& picture, std::initializer_list<Point> points,
                    const Palette& palette = standard_palette());

}  // namespace morva_test
