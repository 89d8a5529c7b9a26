// Runs the print commands in the test program itself, on the scripted
// platform: the script answers the prompts (the print file's name, the rows)
// and the print file is read back. Disk print is on, the printer set-up is
// the built-in one and the sheet is small.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "colour/color.h"
#include "colour/patterns.h"
#include "morva.h"
#include "platform/platform.h"
#include "print/band.h"
#include "print/print.h"
#include "print/printer.h"
#include "sheet/dbase.h"
#include "shell/errors.h"
#include "ui/io.h"
#include "ui/status.h"
#include "view/drawing_area.h"

namespace print_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Script lines that answer a number prompt.
inline std::string number(const std::string& value) {
    return "type " + value + "\nkey Enter\n";
}

class PrintTest : public ::testing::Test {
  protected:
    fs::path directory;
    fs::path previous;

    void SetUp() override {
        previous = fs::current_path();
        directory = fs::temp_directory_path() /
                    ("morva-print-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(directory);
        fs::current_path(directory);
        ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
        _setvideomode(_VRES16COLOR);
        set_printer_defaults();
        diskprint = 1;
        xratio = yratio = 0.8;
        PWID = 60;
        for (int c = 0; c < COLOURS; ++c) {
            pcolors[c] = 1;
            patno[c] = STANDARD_PATNO[c];
        }
        pattern = default_pattern_table();
        laser_rows = MAX_BAND_ROWS;
        pcount = lcount = 0;
        drawname = "chart.pat";
        make_sheet(20, 12);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(directory);
        diskprint = 0;
    }

    void make_sheet(int columns, int rows) {
        AWID = columns;
        ALEN = rows;
        ASIZE = columns * rows;
        ASSERT_EQ(init_db(), 1);
    }
    static void paint(int x, int y, int colour) {
        sheet[cell_index(x, y)] = static_cast<std::uint8_t>(CELL_OCCUPIED | colour);
    }

    // Runs the command with the script's answers (after the print file's
    // name) and returns the print file; `result` gets the command's result.
    // `before` answers what comes before the file's name.
    std::string print(const std::function<short()>& command, const std::string& answers,
                      const std::string& before = "", short* result = nullptr) {
        const std::string script =
            before + "type out.prn\nkey Enter\n" + answers + "move 1 1\nmove 1 1\n";
        std::ofstream(directory / "script.txt") << script;
        fs::remove(directory / "out.prn");
        std::string reason;
        EXPECT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
        short got = 0;
        try {
            got = command();
        } catch (const EndProgram&) {
            ADD_FAILURE() << "the script ran out while the command waited for input";
        } catch (const CriticalError& error) {
            ADD_FAILURE() << "device failure " << error.code;
        }
        if (result != nullptr)
            *result = got;
        platform_stop();
        return read_file(directory / "out.prn");
    }

    // The screen of an alert with the message and "Continue" twice, as the
    // screenshot "alert.png" of a print run must show it.
    std::string alert_screen(const char* text) {
        std::ofstream(directory / "script.txt") << "screenshot reference.png\nkey Enter\n";
        std::string reason;
        EXPECT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
        _setvideomode(_VRES16COLOR);
        alert(text, "Continue", "Continue");
        platform_stop();
        return read_file(directory / "reference.png");
    }
    // Script lines that take the screenshot "alert.png" of the alert the
    // print shows next, then answer it. The print reads the keyboard between
    // its squares, and the first move waits for the alert's read of the pointer.
    static std::string alert_answered() { return "move 2 2\nscreenshot alert.png\nkey Enter\n"; }
    std::string alert_seen() { return read_file(directory / "alert.png"); }
};

}  // namespace print_test
