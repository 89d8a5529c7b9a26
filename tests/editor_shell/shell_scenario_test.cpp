// The shell as the user meets it, through `morva --script`: the start screen,
// the menu panel, the quit question, the settings file and device failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "colour/color.h"
#include "morva_test.h"
#include "screen_text.h"
#include "sheet/dbase.h"
#include "shell/config.h"
#include "ui/status.h"

using namespace morva_test;
namespace fs = std::filesystem;

namespace {

// The first steps of a script are taken by the reads of the start-up; four
// moves to where the pointer starts let the editor reach its event wait.
const std::string START = morva_test::settle(320, 240);

// The menu title as displaymenu centres it.
int title_x(const std::string& title) {
    return 15 + ((9 - static_cast<int>(title.size())) * 8) / 2;
}

// The item whose highlight frame is drawn (its left edge in colour 0), -1 when none.
int highlighted_item(const Image& image, int count) {
    int found = -1;
    for (int item = 0; item < count; ++item)
        if (colour_at(image, 8, 64 + 15 * item) == 0) {
            if (found != -1)
                return -2;  // more than one
            found = item;
        }
    return found;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a morva.cfg: the built-in settings with a sheet of the given
// size and colour 9 (the screen background) changed.
constexpr std::int32_t CHANGED_BACKGROUND = 0x00102030;
std::string config_bytes(std::int32_t columns, std::int32_t rows) {
    const std::int32_t columns_before = AWID, rows_before = ALEN, colour_before = cur_pal[9];
    AWID = columns, ALEN = rows, cur_pal[9] = CHANGED_BACKGROUND;
    const std::vector<unsigned char> bytes = encode_config();
    AWID = columns_before, ALEN = rows_before, cur_pal[9] = colour_before;
    return {bytes.begin(), bytes.end()};
}

// Runs the script with morva started through a shell wrapper: `prelude` runs
// first, then `launch` (with "$MORVA_REAL" the program and "$@" its arguments).
RunResult run_wrapped(const std::string& prelude, const std::string& launch,
                      const std::string& script, RunOptions options) {
    const fs::path real = morva_path();
    const fs::path wrapper = options.directory / "morva-wrapper.sh";
    {
        std::ofstream out(wrapper);
        out << "#!/bin/sh\n" << prelude << "\n" << launch << "\n";
    }
    fs::permissions(wrapper, fs::perms::owner_all);
    options.environment.emplace_back("MORVA_REAL", real.string());
    setenv("MORVA_BINARY", wrapper.c_str(), 1);
    RunResult run = run_morva(script, options);
    unsetenv("MORVA_BINARY");
    return run;
}

// Files beside morva.cfg whose names start with it ("morva.cfg.XXXXXX"):
// what a "Keep setup" could leave behind.
int temporary_settings_files(const fs::path& directory) {
    int count = 0;
    const std::string prefix = std::string(CONFIG_FILE_NAME) + ".";
    for (const auto& entry : fs::directory_iterator(directory))
        count += entry.path().filename().string().rfind(prefix, 0) == 0;
    return count;
}

class ShellScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        directory = fs::temp_directory_path() /
                    ("morva-shell-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override {
        if (std::getenv("MORVA_KEEP_TEST_DIRS") == nullptr)
            fs::remove_all(directory);
    }
    RunOptions in_directory() const {
        RunOptions options;
        options.directory = directory;
        return options;
    }
    fs::path directory;
};

}  // namespace

TEST(StartScreen, PanelsTitleReadOutAndName) {
    RunResult run = run_morva(START + "screenshot start.png\ndump sheet.dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image screen = read_png(run.file("start.png"));
    ASSERT_FALSE(screen.empty());

    EXPECT_EQ(text_mismatches(screen, 10, 6, "untitled.pat (200 * 100)", 7), 0);
    // The labels; the read-out's first digit touches the colon's last column.
    EXPECT_EQ(text_mismatches(screen, 566, 7, "COL", 7), 0);
    EXPECT_EQ(text_mismatches(screen, 497, 7, "ROW", 7), 0);
    EXPECT_EQ(text_mismatches(screen, title_x("MAIN"), 38, "MAIN", 7), 0);
    const char* const items[] = {"File",  "View", "Edit",   "Switches",
                                 "Print", "Draw", "set-Up", "Quit"};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(text_mismatches(screen, 12, 61 + 15 * k, items[k], 7), 0) << items[k];
    EXPECT_EQ(highlighted_item(screen, 8), 0);

    // Title box: outline 0, sunken bevel (dark left, light right), colour 1 inside.
    EXPECT_EQ(colour_at(screen, 10, 40), 0);
    EXPECT_EQ(colour_at(screen, 11, 40), 8);
    EXPECT_EQ(colour_at(screen, 89, 40), 7);
    EXPECT_EQ(colour_at(screen, 20, 34), 1);
    EXPECT_EQ(colour_at(screen, 50, 200), 1);   // the menu panel
    EXPECT_EQ(colour_at(screen, 3, 300), 1);    // the left panel beside the small window
    EXPECT_EQ(colour_at(screen, 488, 12), 1);   // the status bar
    EXPECT_EQ(colour_at(screen, 110, 300), 9);  // the drawing area left of the sheet

    const Dump sheet = read_dump(run.file("sheet.dump"));
    ASSERT_TRUE(sheet.valid);
    EXPECT_EQ(sheet.awid, 100);
    EXPECT_EQ(sheet.alen, 200);
}

TEST(MenuPanel, HighlightFollowsThePointerRow) {
    RunResult run = run_morva(START +
                              "move 50 60\nscreenshot a.png\n"
                              "move 50 71\nscreenshot b.png\n"
                              "move 50 400\nscreenshot c.png\n"
                              "move 50 55\nscreenshot d.png\n"
                              "click 50 55\nscreenshot e.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const struct {
        const char* shot;
        int item;
    } cases[] = {{"a.png", 0}, {"b.png", 1}, {"c.png", 7}, {"d.png", -1}, {"e.png", -1}};
    for (const auto& c : cases) {
        const Image screen = read_png(run.file(c.shot));
        ASSERT_FALSE(screen.empty()) << c.shot;
        EXPECT_EQ(highlighted_item(screen, 8), c.item) << c.shot;
    }
    // The click on row 55 ran nothing: MAIN is still on show.
    EXPECT_EQ(text_mismatches(read_png(run.file("e.png")), title_x("MAIN"), 38, "MAIN", 7), 0);
}

TEST(MenuPanel, EnterSelectsTheHighlightedItem) {
    RunResult run =
        run_morva(START + "move 50 71\nkey Enter\nmove 50 71\nmove 50 71\nscreenshot view.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image screen = read_png(run.file("view.png"));
    EXPECT_EQ(text_mismatches(screen, title_x("VIEW"), 38, "VIEW", 7), 0);
    EXPECT_EQ(text_mismatches(screen, 12, 61, "Zoom in", 7), 0);
    // VIEW opened under the resting pointer: its item there is framed.
    EXPECT_EQ(highlighted_item(screen, 7), 1);
}

TEST(MenuPanel, AMenuOpenedUnderTheRestingPointerFramesAndRunsTheItemThere) {
    // Row 105 is "Switches" in MAIN and "cOpies" in SWITCH: clicked again
    // without a move, the copies switch goes on and the grid lines stay.
    RunResult run = run_morva(START + "click 50 105\nscreenshot switch.png\nclick 50 105\n"
                                      "move 400 300\nmove 400 300\nscreenshot after.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image before = read_png(run.file("switch.png"));
    const Image after = read_png(run.file("after.png"));
    EXPECT_EQ(text_mismatches(before, title_x("SWITCH"), 38, "SWITCH", 7), 0);
    EXPECT_EQ(highlighted_item(before, 11), 3);
    EXPECT_GT(count_colour(after, 200, 100, 500, 400, 8), 1000) << "the grid lines stay";
    EXPECT_NE(differing_pixels(before, after, 103, 0, 639, 20), 0) << "the copies button changed";
}

TEST(MenuPanel, ARightClickSelectsNothing) {
    RunResult run =
        run_morva(START + "rclick 50 71\nrclick 50 150\nscreenshot main.png\ndump sheet.dump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image screen = read_png(run.file("main.png"));
    EXPECT_EQ(text_mismatches(screen, title_x("MAIN"), 38, "MAIN", 7), 0);
    const Dump sheet = read_dump(run.file("sheet.dump"));
    ASSERT_TRUE(sheet.valid);
    for (std::uint8_t cell : sheet.cells) ASSERT_EQ(cell, 0);
}

TEST(HotKeys, ACommandRunByItsKeyLeavesThePointerShown) {
    // SETUP b: the picker opens at the pointer, Enter takes a colour and the
    // drawing area is redrawn in it; the pointer's cross is back over the chart.
    RunResult run = run_morva(START +
                              "move 300 300\nmove 300 300\nkey u\nkey b\nkey Enter\n"
                              "move 300 300\nmove 300 300\nmove 300 300\nscreenshot after.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image screen = read_png(run.file("after.png"));
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(text_mismatches(screen, title_x("SETUP"), 38, "SETUP", 7), 0);
    // The empty squares far from the pointer show the new background; the
    // cross inverts it (exclusive-or with colour 15) near the pointer.
    int background = 0;
    for (int colour = 1; colour < 16; ++colour)
        if (count_colour(screen, 400, 50, 560, 150, colour) >
            count_colour(screen, 400, 50, 560, 150, background))
            background = colour;
    EXPECT_GT(count_colour(screen, 280, 280, 320, 320, background ^ 15), 10);
}

TEST(QuitQuestion, TheAlertIs392PixelsWideFrom124) {
    RunResult run = run_morva(START + "key q\nscreenshot alert.png\nkey o\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image screen = read_png(run.file("alert.png"));
    for (int x = 124 + 3; x <= 124 + 392 - 3; ++x)
        ASSERT_EQ(colour_at(screen, x, 210), 15) << "x " << x;
    EXPECT_EQ(colour_at(screen, 124, 240), 0);  // the box's outline
    EXPECT_EQ(colour_at(screen, 124 + 392, 240), 0);
    EXPECT_NE(colour_at(screen, 123, 240), 15);
    EXPECT_NE(colour_at(screen, 124 + 393, 240), 15);
    EXPECT_EQ(text_mismatches(screen, 144, 220, "Be sure to save your work before quitting...", 1),
              0);
}

TEST(QuitQuestion, AskedByTheKeyAndTheItemAndAnswered) {
    const std::string by_key = "key q\n";
    const std::string by_item = "click 50 166\n";  // "Quit      ", item 7
    const struct {
        const std::string& asked;
        const char* answer;
        bool quits;
    } cases[] = {{by_key, "q", true},       {by_key, "Q", true},     {by_key, "o", false},
                 {by_key, "Escape", false}, {by_key, "Enter", true}, {by_item, "q", true},
                 {by_item, "o", false}};
    for (const auto& c : cases) {
        const std::string what = c.asked + c.answer;
        RunResult run = run_morva(START + c.asked + "key " + c.answer + "\nscreenshot after.png\n");
        ASSERT_EQ(run.status, 0) << what << ": " << run.err;
        EXPECT_EQ(fs::exists(run.file("after.png")), !c.quits) << what;
        if (c.quits)
            continue;
        // The screen under the alert is back (above the pointer's cross).
        const Image screen = read_png(run.file("after.png"));
        EXPECT_EQ(count_colour(screen, 124, 200, 516, 225, 15), 0) << what;
        EXPECT_EQ(text_mismatches(screen, title_x("MAIN"), 38, "MAIN", 7), 0) << what;
    }
}

TEST(QuitQuestion, OnlyMainHasTheQuitKey) {
    // In SWITCH, q is nothing; the script then ends normally.
    RunResult run = run_morva(START + "key s\nkey q\nscreenshot switch.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Image screen = read_png(run.file("switch.png"));
    EXPECT_EQ(count_colour(screen, 124, 200, 516, 225, 15), 0);
    EXPECT_EQ(text_mismatches(screen, title_x("SWITCH"), 38, "SWITCH", 7), 0);
}

TEST_F(ShellScenario, KeepSetupIsReadBackAtTheNextStart) {
    RunOptions options = in_directory();
    options.files.emplace_back(CONFIG_FILE_NAME, config_bytes(120, 80));
    // Tracking off (SWITCH t), then SETUP "Keep setup".
    RunResult first =
        run_morva(START + "key s\nkey t\nkey g\nkey u\nkey k\ndump first.dump\n", options);
    ASSERT_EQ(first.status, 0) << first.err;
    const Dump first_sheet = read_dump(first.file("first.dump"));
    ASSERT_TRUE(first_sheet.valid);
    EXPECT_EQ(first_sheet.awid, 120);
    EXPECT_EQ(first_sheet.alen, 80);
    EXPECT_EQ(first_sheet.cells.size(), 9600u);

    const std::string saved = read_file(directory / CONFIG_FILE_NAME);
    ASSERT_EQ(saved.size(), 610u);
    EXPECT_EQ(saved.substr(576, 8),
              std::string("\x78\0\0\0\x50\0\0\0", 8));        // 120 columns, 80 rows
    EXPECT_EQ(saved.substr(598, 2), std::string("\0\0", 2));  // tracking off
    EXPECT_EQ(temporary_settings_files(directory), 0) << "no temporary file is left";

    RunOptions again = in_directory();
    RunResult second = run_morva(START + "screenshot second.png\ndump second.dump\n", again);
    ASSERT_EQ(second.status, 0) << second.err;
    const Dump second_sheet = read_dump(second.file("second.dump"));
    EXPECT_EQ(second_sheet.awid, 120);
    EXPECT_EQ(second_sheet.alen, 80);
    Palette palette = standard_palette();
    palette[9] = CHANGED_BACKGROUND;
    const Image screen = read_png(second.file("second.png"));
    EXPECT_EQ(text_mismatches(screen, 343, 7, std::string(1, ICON_TRACKING_OFF), 15, palette), 0);
    EXPECT_EQ(text_mismatches(screen, 10, 6, "untitled.pat (80 * 120)", 7, palette), 0);
}

TEST_F(ShellScenario, AShortSettingsFileLeavesTheBuiltInSheetAndPalette) {
    const struct {
        std::size_t size;
        std::int32_t file_columns, file_rows;  // what the file says
        std::int32_t columns, rows;            // the sheet the editor starts with
        bool palette_applied;
    } cases[] = {
        {610, 120, 80, 120, 80, true},     {609, 120, 80, 100, 200, false},
        {700, 120, 80, 120, 80, true},  // bytes beyond 610 are ignored
        {610, -5, 80, 100, 200, true},  // no sheet has those dimensions
        {610, 120, 40000, 100, 200, true},
    };
    for (const auto& c : cases) {
        std::string bytes = config_bytes(c.file_columns, c.file_rows);
        bytes.resize(c.size, '\x55');
        RunOptions options;  // a fresh directory each
        options.files.emplace_back(CONFIG_FILE_NAME, bytes);
        RunResult run = run_morva(START + "screenshot start.png\ndump sheet.dump\n", options);
        const std::string what = std::to_string(c.size) + " bytes, " +
                                 std::to_string(c.file_columns) + " x " +
                                 std::to_string(c.file_rows);
        ASSERT_EQ(run.status, 0) << what << ": " << run.err;
        const Dump sheet = read_dump(run.file("sheet.dump"));
        EXPECT_EQ(sheet.awid, c.columns) << what;
        EXPECT_EQ(sheet.alen, c.rows) << what;
        // The fill of the print button is colour 9.
        const Image screen = read_png(run.file("start.png"));
        EXPECT_EQ(screen.at(233, 10),
                  rgb_of(c.palette_applied ? CHANGED_BACKGROUND : STANDARD_PALETTE[9]))
            << what;
    }
}

TEST_F(ShellScenario, UnusableAspectRatiosInTheSettingsFileFallBackToTheBuiltInOne) {
    // The aspect-ratio field lies at offset 586. Values that give no window
    // fall back to the built-in one; a huge one is kept (it can be typed) and
    // must not break the start (a squashed but working view).
    const struct {
        double ratio;
        bool built_in_view;
    } cases[] = {{0.0, true}, {-1.0, true}, {std::nan(""), true}, {1e300, false}};
    for (const auto& c : cases) {
        std::string bytes = config_bytes(100, 200);
        std::memcpy(bytes.data() + 586, &c.ratio, sizeof c.ratio);  // little-endian host
        RunOptions options;
        options.files.emplace_back(CONFIG_FILE_NAME, bytes);
        RunResult run = run_morva(START + "screenshot start.png\n", options);
        ASSERT_EQ(run.status, 0) << c.ratio << ": " << run.err;
        if (!c.built_in_view)
            continue;
        const Image screen = read_png(run.file("start.png"));
        // Left of column 0 the drawing area, inside the sheet its background.
        EXPECT_EQ(screen.at(110, 300), rgb_of(CHANGED_BACKGROUND)) << c.ratio;
        EXPECT_EQ(screen.at(157, 470), rgb_of(STANDARD_PALETTE[0])) << c.ratio;
    }
}

TEST_F(ShellScenario, TheSettingsFileIsFoundHereThenAlongThePath) {
    const fs::path elsewhere = directory / "elsewhere";
    fs::create_directories(elsewhere);
    {
        std::ofstream out(elsewhere / CONFIG_FILE_NAME, std::ios::binary);
        out << config_bytes(50, 60);
    }
    const std::string search = elsewhere.string() + ":/usr/bin:/bin";
    const struct {
        bool here;             // a morva.cfg of 120 x 80 in the current directory too
        const char* variable;  // the variable that names `elsewhere`
        std::int32_t columns, rows;
    } cases[] = {{true, "PATH", 120, 80}, {false, "PATH", 50, 60}, {false, "path", 50, 60}};
    for (const auto& c : cases) {
        RunOptions options;
        if (c.here)
            options.files.emplace_back(CONFIG_FILE_NAME, config_bytes(120, 80));
        options.environment.emplace_back(
            "PATH", std::string(c.variable) == "PATH" ? search : "/usr/bin:/bin");
        if (std::string(c.variable) == "path")
            options.environment.emplace_back("path", search);
        RunResult run = run_morva(START + "dump sheet.dump\n", options);
        ASSERT_EQ(run.status, 0) << run.err;
        const Dump sheet = read_dump(run.file("sheet.dump"));
        EXPECT_EQ(sheet.awid, c.columns) << c.variable << (c.here ? " and here" : "");
        EXPECT_EQ(sheet.alen, c.rows) << c.variable << (c.here ? " and here" : "");
    }
}

TEST_F(ShellScenario, StartedInTheHomeDirectoryTheSettingsLiveInTheSettingsDirectory) {
    // A 50 x 60 morva.cfg in the settings directory; "Keep setup" then writes
    // it again, there or in the current directory.
    const struct {
        const char* home;      // HOME, under the test's directory ("" the directory itself)
        const char* xdg;       // XDG_CONFIG_HOME under it, or nullptr for none
        const char* settings;  // where the settings directory is, under it
        bool on_path;          // a 120 x 80 morva.cfg along PATH as well
        std::int32_t columns;  // the sheet the editor starts with
        const char* written;   // where Keep setup writes, under it
    } cases[] = {
        {"", nullptr, ".config/morva", false, 50, ".config/morva/morva.cfg"},
        {"", "xdg", "xdg/morva", false, 50, "xdg/morva/morva.cfg"},
        {"", "relative", ".config/morva", false, 50, ".config/morva/morva.cfg"},
        {"user", nullptr, "user/.config/morva", false, 50, "morva.cfg"},
        {"", nullptr, ".config/morva", true, 120, ".config/morva/morva.cfg"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string("HOME ") + c.home + ", settings in " + c.settings +
                                 (c.on_path ? ", one along PATH" : "");
        fs::remove_all(directory);
        fs::create_directories(directory);
        RunOptions options = in_directory();
        options.files.emplace_back(std::string(c.settings) + "/" + CONFIG_FILE_NAME,
                                   config_bytes(50, 60));
        options.environment.emplace_back("HOME", (directory / c.home).string());
        if (c.xdg != nullptr)
            options.environment.emplace_back("XDG_CONFIG_HOME", c.xdg[0] == 'r'
                                                                    ? std::string(c.xdg)
                                                                    : (directory / c.xdg).string());
        if (c.on_path) {
            options.files.emplace_back(std::string("bin/") + CONFIG_FILE_NAME,
                                       config_bytes(120, 80));
            options.environment.emplace_back("PATH", (directory / "bin").string() + ":/usr/bin");
        }
        RunResult run = run_morva(START + "dump sheet.dump\nkey u\nkey k\n", options);
        ASSERT_EQ(run.status, 0) << what << ": " << run.err;
        EXPECT_EQ(read_dump(run.file("sheet.dump")).awid, c.columns) << what;
        EXPECT_EQ(read_file(directory / c.written).substr(576, 4),
                  std::string(c.columns == 50 ? "\x32\0\0\0" : "\x78\0\0\0", 4))
            << what;
        if (std::string(c.written) != CONFIG_FILE_NAME) {
            EXPECT_FALSE(fs::exists(directory / CONFIG_FILE_NAME)) << what;
        }
    }
}

TEST_F(ShellScenario, KeepSetupInTheHomeDirectoryMakesAPrivateSettingsDirectory) {
    RunOptions options = in_directory();
    options.environment.emplace_back("HOME", directory.string());
    RunResult run = run_morva(START + "key u\nkey k\n", options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(directory / ".config/morva" / CONFIG_FILE_NAME).size(), 610u);
    for (const char* folder : {".config", ".config/morva"}) {
        EXPECT_EQ(fs::status(directory / folder).permissions(), fs::perms::owner_all) << folder;
    }
}

TEST_F(ShellScenario, AFailedKeepSetupLeavesTheOldFileWhole) {
    // A file-size limit below 610 bytes makes the write of the new file fail.
    const std::string original = config_bytes(120, 80);
    RunOptions options = in_directory();
    options.files.emplace_back(CONFIG_FILE_NAME, original);
    RunResult run =
        run_wrapped("trap '' XFSZ\nulimit -f 1", "exec \"$MORVA_REAL\" \"$@\"",
                    START + "key s\nkey t\nkey g\nkey u\nkey k\nkey c\nkey g\n", options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(directory / CONFIG_FILE_NAME), original);
    EXPECT_EQ(temporary_settings_files(directory), 0) << "no temporary file is left";
}

TEST_F(ShellScenario, ADeviceFailureShowsItsMessageAndReturnsToTheLoop) {
    // The editor runs in a read-only file system of its own mount namespace.
    const fs::path mount_point = directory / "readonly";
    fs::create_directories(mount_point);
    const std::string probe = "unshare -r -m sh -c 'mount -t tmpfs -o ro none \"" +
                              mount_point.string() + "\" && ! touch \"" + mount_point.string() +
                              "/x\"' 2>/dev/null";
    if (std::system(probe.c_str()) != 0)
        GTEST_SKIP() << "no read-only mount can be made here";

    const std::string shots = directory.string() + "/";
    RunOptions options = in_directory();
    options.files.emplace_back("script.txt", START + "key u\nkey k\nscreenshot " + shots +
                                                 "failure.png\nkey Enter\nkey g\n" + "screenshot " +
                                                 shots + "after.png\ndump " + shots +
                                                 "sheet.dump\n");
    options.arguments = {"--script", (directory / "script.txt").string()};
    RunResult run = run_wrapped(
        "",
        "exec unshare -r -m sh -c 'mount -t tmpfs -o ro none readonly && cd readonly && "
        "exec \"$0\" \"$@\"' \"$MORVA_REAL\" \"$@\"",
        "", options);
    ASSERT_EQ(run.status, 0) << run.err;

    // "Write protected diskette!": 25 characters, so the box is 240 wide from 200.
    const Image failure = read_png(directory / "failure.png");
    ASSERT_FALSE(failure.empty());
    EXPECT_EQ(text_mismatches(failure, 220, 220, "Write protected diskette!", 1), 0);
    EXPECT_EQ(colour_at(failure, 205, 205), 15);
    EXPECT_EQ(text_mismatches(failure, title_x("SETUP"), 38, "SETUP", 7), 0);  // the menu stays

    // After "Continue" the loop takes the next key: g opens MAIN.
    const Image after = read_png(directory / "after.png");
    EXPECT_EQ(count_colour(after, 200, 200, 440, 225, 15), 0);  // above the pointer
    EXPECT_EQ(text_mismatches(after, title_x("MAIN"), 38, "MAIN", 7), 0);
    EXPECT_TRUE(read_dump(directory / "sheet.dump").valid);
}

TEST(CommandLine, HelpUnknownOptionAndABadScriptLine) {
    RunOptions help;
    help.arguments = {"--help"};
    RunResult run = run_morva("", help);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--script"), std::string::npos) << run.out;

    RunOptions unknown;
    unknown.arguments = {"--frobnicate"};
    run = run_morva("", unknown);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--frobnicate"), std::string::npos) << run.err;

    run = run_morva(START + "move 10 10\n# a comment\n\nwiggle 3 4\nscreenshot never.png\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find('8'), std::string::npos) << run.err;  // the line of "wiggle"
    EXPECT_FALSE(fs::exists(run.file("never.png")));
}
