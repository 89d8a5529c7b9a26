// The scripted back end driven through the services the editor calls: the
// delivery rule, the keyboard's rules, screenshots and the script's errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "morva_test.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Each test writes a short script to a temporary directory, starts the platform layer on it and
// checks what the mouse, keyboard and graphics calls then report. The script has no clock: its
// lines are carried out as the program reads input, so the order and number of reads decide what
// is seen. A delivered key holds back later lines until it is taken. When the lines run out, the
// next read throws EndProgram. Malformed lines and failed screenshots end the process with status
// 2, so those cases run as death tests.
struct Pointer {
    short buttons, x, y;
    bool operator==(const Pointer&) const = default;
};

// gtest prints a failed comparison through this operator; without it the message would show raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Pointer& p) {
    return out << "(" << p.buttons << " at " << p.x << "," << p.y << ")";
}

// Every call can move the script on, so keep the result if one state must be checked twice.
Pointer read_mouse() {
    short bx = 0, cx = 0, dx = 0;
    mouse_interrupt(3, bx, cx, dx);
    return {bx, cx, dx};
}

class Script : public ::testing::Test {
  protected:
    fs::path directory;

    void SetUp() override {
        directory = morva_test::make_temporary_directory(
            std::string("morva-script-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-");
        ASSERT_FALSE(directory.empty());
        fs::current_path(directory);
        _setvideomode(_VRES16COLOR);
    }
    void TearDown() override {
        platform_stop();
        // Leaves the directory before it is deleted, so the next test does not begin in a working
        // directory that is gone.
        fs::current_path(fs::temp_directory_path());
        if (!directory.empty())
            fs::remove_all(directory);
    }
    void start(const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before platform_start opens it.
        std::ofstream(directory / "script.txt") << text;
        std::string reason;
        ASSERT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
    }
};

TEST_F(Script, EveryPointerStateIsSeenByAMouseRead) {
    start("# a comment\n\nmove 10 20\nclick 30 40\n");
    EXPECT_EQ(read_mouse(), (Pointer{0, 10, 20})) << "a mouse read sees the line it carried out";
    // A key test carries out the click's move, which then waits for a mouse
    // read before the press comes.
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(kbhit(), 0);
    // One click gives three states, each needing its own read: moved with buttons 0, pressed with
    // 1, released with 0.
    EXPECT_EQ(read_mouse(), (Pointer{0, 30, 40}));
    EXPECT_EQ(read_mouse(), (Pointer{1, 30, 40}));
    EXPECT_EQ(read_mouse(), (Pointer{0, 30, 40}));
    EXPECT_THROW(read_mouse(), EndProgram);
    EXPECT_THROW(kbhit(), EndProgram) << "the end stays the end";
}

TEST_F(Script, AKeyWaitsUntilTakenAndDroppingIsNoRead) {
    start("type ab\nkey Up\nmove 5 6\n");
    EXPECT_EQ(kbhit(), 1);  // 'a' delivered
    EXPECT_EQ(read_mouse().x, 320) << "no step while a key waits";
    // The scan code 0x1E is in the high byte and 'a' (0x61) in the low one. READY only peeks, so
    // getch still finds the key.
    EXPECT_EQ(_bios_keybrd(_KEYBRD_READY), 0x1E61);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(kbhit(), 1);  // 'b'
    // Only 'b' goes. If dropping also carried out a line, Up would be lost and the next getch
    // would not return 0.
    drop_waiting_keys();
    EXPECT_EQ(getch(), 0) << "Up has no character: 0, then its scan code";
    EXPECT_EQ(getch(), 72);
    EXPECT_EQ(read_mouse(), (Pointer{0, 5, 6}));
    EXPECT_THROW(getch(), EndProgram);
}

TEST_F(Script, ReadThatWaitsForAKeyCarriesOutLinesUntilOne) {
    start("move 1 2\npress both\nkey Enter\nmove 7 8\n");
    // Unlike kbhit, this read does not stop at pointer states nobody has read: it passes the move
    // and the press to reach Enter. Both buttons stay down, hence the 3 below.
    EXPECT_EQ(_bios_keybrd(_KEYBRD_READ), 0x1C0D);
    EXPECT_EQ(read_mouse(), (Pointer{3, 7, 8}));
}

TEST_F(Script, KeyNamesAndCharacters) {
    start(
        "key Escape\nkey Backspace\nkey Space\nkey Tab\nkey q\nkey Q\nkey 5\nkey #\n"
        "key Home\nkey End\nkey PgUp\nkey PgDn\nkey Left\nkey Right\nkey Down\ntype x y\n");
    // q and Q share scan code 0x10 and differ in the low byte; Home and the arrows have a low byte
    // of 0. The last three codes come from "type x y", whose inner space is typed too.
    const unsigned short expected[] = {0x011B, 0x0E08, 0x3920, 0x0F09, 0x1071, 0x1051,
                                       0x0635, 0x0423, 0x4700, 0x4F00, 0x4900, 0x5100,
                                       0x4B00, 0x4D00, 0x5000, 0x2D78, 0x3920, 0x1579};
    for (unsigned short code : expected) {
        EXPECT_EQ(_bios_keybrd(_KEYBRD_READ), code);
    }
    EXPECT_THROW(kbhit(), EndProgram);
}

TEST_F(Script, TheDriverResetsAndMovesThePointer) {
    start("move 10 10\nkey x\nmove 20 20\n");
    short bx = 0, cx = 0, dx = 0;
    // The reset carries out no line, so the read after it still sees the first move.
    EXPECT_NE(mouse_interrupt(0, bx, cx, dx), 0) << "a mouse is present";
    EXPECT_EQ(bx, 2);
    EXPECT_EQ(read_mouse(), (Pointer{0, 10, 10}));
    cx = 700, dx = -5;
    mouse_interrupt(4, bx, cx, dx);  // the keys move the pointer; kept inside the screen
    EXPECT_EQ(read_mouse(), (Pointer{0, 639, 0}))
        << "this read typed the key; the pointer stays where it was put";
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(read_mouse(), (Pointer{0, 20, 20}));
}

TEST_F(Script, PushBackComesBeforeTheKeyboard) {
    start("key a\n");
    EXPECT_EQ(ungetch('z'), 'z');
    // The refused 'y' does not replace 'z', which getch returns before the script's 'a'.
    EXPECT_EQ(ungetch('y'), -1) << "one character of push-back";
    EXPECT_EQ(kbhit(), 1);
    EXPECT_EQ(getch(), 'z');
    EXPECT_EQ(getch(), 'a');
}

TEST_F(Script, ScreenshotIsTheVisiblePageInThePalette) {
    start("screenshot shots/a.png\n");
    // Made after the start, yet in time: the screenshot line runs at the read below.
    fs::create_directory(directory / "shots");
    _setcolor(12);
    _rectangle(_GFILLINTERIOR, 10, 10, 19, 19);
    _remappalette(3, 0x3F0001);  // red 1, green 0, blue 63
    _setcolor(3);
    _setpixel(600, 400);
    // Only the drawing page changes, so a capture of the active page would show colour 14 at (10,
    // 10).
    _setactivepage(1);
    _setcolor(14);
    _rectangle(_GFILLINTERIOR, 0, 0, 639, 479);   // not shown
    fs::current_path(fs::temp_directory_path());  // a relative path keeps the script's directory
    read_mouse();
    morva_test::Image image = morva_test::read_png(directory / "shots/a.png");
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(morva_test::colour_at(image, 10, 10), 12);
    EXPECT_EQ(morva_test::colour_at(image, 19, 19), 12);
    EXPECT_EQ(morva_test::colour_at(image, 20, 19), 0);
    // Six-bit palette parts are scaled to eight bits: 1 becomes 4 and 63 becomes 255.
    EXPECT_EQ(image.at(600, 400), (std::array<std::uint8_t, 3>{4, 0, 255}));
    EXPECT_EQ(morva_test::count_colour(image, 0, 0, 639, 479, 12), 100);
}

// A dump waits until the editor has its sheet (and its writer is set),
// then calls the writer with the path from the script's directory.
TEST_F(Script, DumpWaitsForTheEditorsWriter) {
    start("dump sheet.bin\nmove 5 6\n");
    std::string written;
    read_mouse();
    read_mouse();
    EXPECT_EQ(read_mouse(), (Pointer{0, 320, 240})) << "the move waits behind the dump";
    script_dump_handler = [&](const std::string& path) {
        written = path;
        return true;
    };
    read_mouse();
    EXPECT_EQ(read_mouse(), (Pointer{0, 5, 6}));
    // The handler refers to the local string, so it must be cleared before the test returns.
    script_dump_handler = nullptr;
    EXPECT_EQ(fs::path(written), directory / "sheet.bin");
}

using ScriptDeathTest = Script;

TEST_F(ScriptDeathTest, ALineThatIsNoCommandStopsWithItsNumber) {
    const char* bad_lines[] = {"move 1",       "move 640 0", "move 1 2 3",  "click -1 5",
                               "press middle", "press",      "release now", "key Foo",
                               "key ab",       "key",        "frobnicate",  "screenshot",
                               "Move 1 2",     "type\tx"};
    for (const char* line : bad_lines) {
        // Each case runs in a child process, so one exit does not end the loop. Comments and blank
        // lines count, which makes the bad line number 4.
        EXPECT_EXIT(
            {
                start(std::string("move 1 1\n# fine\n\n") + line + "\nmove 2 2\n");
                read_mouse();
                read_mouse();
            },
            ::testing::ExitedWithCode(2), "script line 4")
            << line;
    }
}

TEST_F(ScriptDeathTest, AKeyTheEditorNeverTakesStopsTheRunInsteadOfHanging) {
    EXPECT_EXIT(
        {
            start("move 5 5\nkey a\nmove 6 6\n");
            for (;;) {
                // Mouse reads never take 'a', so only the script's own stop ends this loop.
                read_mouse();
            }
        },
        ::testing::ExitedWithCode(2), "script line 2: the editor does not take the key");
}

TEST_F(ScriptDeathTest, AScreenshotThatCannotBeWrittenStopsTheRun) {
    EXPECT_EXIT(
        {
            start("screenshot no/such/dir/a.png\n");
            read_mouse();
        },
        ::testing::ExitedWithCode(2), "script line 1: cannot write the screenshot");
}

// An unreadable script makes the start return false with a message naming the path, rather than
// ending the process.
TEST(ScriptStart, AMissingScriptIsAReason) {
    std::string reason;
    EXPECT_FALSE(platform_start({true, "/no/such/script"}, reason));
    EXPECT_NE(reason.find("/no/such/script"), std::string::npos);
}

}  // namespace
