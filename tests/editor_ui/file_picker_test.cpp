// The file picker run on a script inside the test: pages of the list, a typed
// pattern, moving through directories and back with Cancel, typed paths, long
// and unusual names, and clicks below the last entry.
#include "ui/file_picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "morva.h"
#include "platform/platform.h"
#include "screen_text.h"
#include "sheet/dbase.h"
#include "ui/io.h"
#include "ui_scenario.h"

namespace fs = std::filesystem;

namespace {

using namespace ui_scenario;
using morva_test::text_mismatches;

constexpr const char* CANCELLED = "(cancelled)";

// Where to rest the pointer for a screenshot: its cross then covers no text.
const std::string REST = settle(232, 296);

// The pixel rows of the row r of the list, and of the text on it.
int row_text_y(int r) {
    return 155 + 10 * r;
}
std::string click_row(int r) {
    return click(300, row_text_y(r) + 2);
}
const std::string OK = click(260, 280);

struct PickerRun {
    std::vector<std::string> chosen;  // each get_file's result, CANCELLED for none
    std::vector<fs::path> directory;  // the current directory after each
};

class FilePicker : public ::testing::Test {
  protected:
    fs::path directory;  // the script, the screenshots
    fs::path top;        // the files to pick from

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        directory = fs::temp_directory_path() / (std::string("morva-picker-") + test->name() + "-" +
                                                 std::to_string(::getpid()));
        top = directory / "top";
        fs::create_directories(top);
    }
    void TearDown() override {
        platform_stop();
        fs::current_path(fs::temp_directory_path());
        if (std::getenv("MORVA_KEEP_TEST_DIRS") == nullptr)
            fs::remove_all(directory);
    }
    void make_file(const std::string& name) const { std::ofstream(top / name) << "x"; }
    void make_dir(const std::string& name) const { fs::create_directories(top / name); }

    // Starts the editor's screen on the script and runs the picker again and
    // again, starting in `top`, until the script ends.
    PickerRun run(const std::string& script) {
        std::ofstream(directory / "script.txt") << begin_at(232, 296) << script;
        fs::current_path(directory);
        std::string reason;
        EXPECT_TRUE(platform_start({true, (directory / "script.txt").string()}, reason)) << reason;
        PickerRun result;
        try {
            _setvideomode(_VRES16COLOR);
            init_all();
            fs::current_path(top);
            for (;;) {
                const char* name = get_file();
                result.chosen.emplace_back(name != nullptr ? name : CANCELLED);
                result.directory.push_back(fs::current_path());
            }
        } catch (const EndProgram&) {
        }
        return result;
    }
    Image shot(const std::string& name) const { return read_png(directory / name); }
};

TEST_F(FilePicker, TwentyFiveEntriesShowInPagesOfTenTenAndFive) {
    // C:, "..", then 23 files: 25 entries.
    for (int i = 1; i <= 23; ++i) make_file((i < 10 ? "f0" : "f") + std::to_string(i) + ".pat");
    const PickerRun run = this->run(REST + "screenshot p1.png\n" +                 //
                                    "key PgDn\n" + REST + "screenshot p2.png\n" +  //
                                    "key PgDn\n" + REST + "screenshot p3.png\n" +  //
                                    "key PgDn\n" + REST + "screenshot p3_again.png\n" +
                                    // Below the fifth and last row of the third page.
                                    click_row(8) + REST + "screenshot below.png\n" + OK +
                                    // Again, from the first page: the strip below
                                    // the tenth row holds the next page's first.
                                    REST + click(300, 255) + OK);
    ASSERT_EQ(run.chosen, (std::vector<std::string>{"f23.pat", "f09.pat"}));

    const Image p1 = shot("p1.png"), p2 = shot("p2.png"), p3 = shot("p3.png");
    ASSERT_FALSE(p1.empty() || p2.empty() || p3.empty());
    expect_colours(p1, {{350, 158, 9, "the drive's highlight"},
                        {242, 210, 7, "the list's inside"},
                        {380, 205, 15, "no page label at opening"}});
    EXPECT_EQ(text_mismatches(p1, 248, row_text_y(0), "C:", 15), 0);
    EXPECT_EQ(text_mismatches(p1, 248, row_text_y(1), "..", 9), 0) << "directories in colour 9";
    EXPECT_EQ(text_mismatches(p1, 248, row_text_y(9), "f08.pat", 1), 0) << "files in colour 1";
    EXPECT_EQ(text_mismatches(p1, 245, 127, "C:", 9), 0) << "the name field";

    EXPECT_EQ(text_mismatches(p2, 370, 200, "(2)", 0), 0);
    EXPECT_EQ(colour_at(p2, 350, 158), 1) << "a file's highlight";
    EXPECT_EQ(text_mismatches(p2, 248, row_text_y(0), "f09.pat", 15), 0);
    EXPECT_EQ(text_mismatches(p2, 248, row_text_y(9), "f18.pat", 1), 0);

    EXPECT_EQ(text_mismatches(p3, 370, 200, "(3)", 0), 0);
    EXPECT_EQ(text_mismatches(p3, 248, row_text_y(4), "f23.pat", 1), 0);
    EXPECT_EQ(count_colour(p3, 241, 203, 361, 257, 1), 0) << "rows 5 to 9 are empty";
    EXPECT_EQ(text_mismatches(p3, 245, 127, "f19.pat", 1), 0);
    EXPECT_EQ(differing_pixels(p3, shot("p3_again.png"), 230, 100, 410, 302), 0)
        << "a third PgDn keeps the third page";
    EXPECT_EQ(text_mismatches(shot("below.png"), 248, row_text_y(4), "f23.pat", 15), 0)
        << "the last entry is highlighted";
}

TEST_F(FilePicker, ThreeThousandFilesAreListedWhole) {
    char name[16];
    for (int i = 1; i <= 3000; ++i) {
        std::snprintf(name, sizeof name, "n%04d.pat", i);
        make_file(name);
    }
    std::string pages;
    for (int i = 0; i < 300; ++i) pages += "key PgDn\n";
    // C:, "..", 3000 files: the 301st page holds the last two.
    const PickerRun run =
        this->run(pages + REST + "screenshot last.png\n" + click_row(1) + OK + REST);
    ASSERT_EQ(run.chosen, (std::vector<std::string>{"n3000.pat"}));
    const Image last = shot("last.png");
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(text_mismatches(last, 366, 200, "(301)", 0), 0) << "kept inside the box";
    EXPECT_EQ(text_mismatches(last, 248, row_text_y(0), "n2999.pat", 15), 0);
    EXPECT_EQ(text_mismatches(last, 248, row_text_y(1), "n3000.pat", 1), 0);
}

TEST_F(FilePicker, TypedPatternListsTheMatchingFilesUntilThePickerClosesAgain) {
    for (const char* name : {"a.pat", "b.pat", "c.txt", "d.TXT"}) make_file(name);
    make_dir("sub");
    const PickerRun run =
        this->run("type *.txt\nkey Enter\n" + REST + "screenshot typed.png\n" + click_row(4) + OK +
                  REST + "screenshot again.png\n" + "key Escape\n" + REST);
    ASSERT_EQ(run.chosen, (std::vector<std::string>{"d.TXT", CANCELLED}));
    const Image typed = shot("typed.png");
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(text_mismatches(typed, 248, row_text_y(2), "sub", 9), 0) << "directories stay";
    EXPECT_EQ(text_mismatches(typed, 248, row_text_y(3), "c.txt", 1), 0);
    EXPECT_EQ(text_mismatches(typed, 248, row_text_y(4), "d.TXT", 1), 0) << "either case matches";
    EXPECT_EQ(count_colour(typed, 241, 203, 361, 257, 1), 0) << "nothing else";
    EXPECT_EQ(text_mismatches(shot("again.png"), 248, row_text_y(3), "a.pat", 1), 0)
        << "every file the next time";
}

TEST_F(FilePicker, DirectoriesAreEnteredAndCancelReturns) {
    make_dir("sub/deeper");
    make_file("sub/inner.pat");
    make_file("top.pat");
    // top: C:, .., sub, top.pat; sub: C:, .., deeper, inner.pat.
    const PickerRun run = this->run(
        // Into sub and deeper, a look at the drive, then Cancel.
        click_row(2) + OK + click_row(2) + OK + click_row(0) + OK + "key Escape\n" +
        // Into sub, choose inner.pat.
        REST + click_row(2) + OK + click_row(3) + OK +
        // Typed: a directory, a relative path to a file, the root and back.
        REST + "type deeper\nkey Enter\n" + REST + "type ../../top.pat\nkey Enter\n" + REST +
        "type /\nkey Enter\n" + REST + "screenshot root.png\nkey Escape\n" + REST);
    const std::vector<std::string> expected = {CANCELLED, "inner.pat", "top.pat", CANCELLED};
    ASSERT_EQ(run.chosen, expected);
    const fs::path base = fs::canonical(top);
    EXPECT_EQ(run.directory[0], base) << "Cancel goes back";
    EXPECT_EQ(run.directory[1], base / "sub");
    EXPECT_EQ(run.directory[2], base) << "a chosen path's directory becomes the current one";
    EXPECT_EQ(run.directory[3], base);
    EXPECT_EQ(text_mismatches(shot("root.png"), 240, 110, "/", 4), 0) << "the path shown";
    EXPECT_NE(text_mismatches(shot("root.png"), 248, row_text_y(1), "..", 9), 0)
        << "the root has no parent entry";
}

TEST_F(FilePicker, LongAndUnusualNamesAreListedAndReturnedWhole) {
    const std::string long_name = "a_drawing_whose_name_has_forty_chars.pat";
    ASSERT_EQ(long_name.size(), 40u);
    for (const std::string& name : {long_name, std::string("caf\xc3\xa9.pat"),
                                    std::string("Zebra.pat"), std::string(".hidden.pat")})
        make_file(name);
    for (const char* name : {"zdir", "Adir", ".git"}) make_dir(name);
    ASSERT_EQ(::mkfifo((top / "pipe.pat").c_str(), 0600), 0) << "no plain file: not listed";
    // C:, .., Adir, zdir, Zebra.pat, the long name, café.pat.
    const PickerRun run = this->run(click_row(5) + REST + "screenshot long.png\n" + OK +
                                    // A pipe typed in is no file to choose (nor waited on).
                                    "type pipe.pat\nkey Enter\n" + click_row(6) + OK);
    ASSERT_EQ(run.chosen, (std::vector<std::string>{long_name, "caf\xc3\xa9.pat"}));
    const Image image = shot("long.png");
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(text_mismatches(image, 248, row_text_y(2), "Adir", 9), 0);
    EXPECT_EQ(text_mismatches(image, 248, row_text_y(3), "zdir", 9), 0);
    EXPECT_EQ(text_mismatches(image, 248, row_text_y(4), "Zebra.pat", 1), 0);
    EXPECT_EQ(text_mismatches(image, 248, row_text_y(5), "a_dra...rs.pat", 15), 0)
        << "its beginning and its end in what the row holds";
    EXPECT_EQ(text_mismatches(image, 245, 127, "a_drawi...hars.pat", 1), 0)
        << "and in what the field holds";
    EXPECT_EQ(count_colour(image, 389, 126, 396, 136, 1), 0) << "and no more";
    EXPECT_EQ(text_mismatches(image, 248, row_text_y(6), "caf??.pat", 1), 0);
    EXPECT_EQ(count_colour(image, 241, 223, 361, 257, 1), 0) << "no hidden names";
}

TEST_F(FilePicker, NamesAlikeAtTheStartDifferAndALongPathIsTypedWhole) {
    // pattern_number_01.pat to _12: each row shows the beginning and the end.
    char name[32];
    for (int i = 1; i <= 12; ++i) {
        std::snprintf(name, sizeof name, "pattern_number_%02d.pat", i);
        make_file(name);
    }
    // A path of 60 characters typed into the name field: the field shows its
    // end while it is typed, and Enter takes the file.
    const std::string drawing = "a_rose_chart_for_the_long_winter_evenings_v2.pat";
    const std::string path = "many/subdir/" + drawing;
    ASSERT_EQ(path.size(), 60u);
    make_dir("many/subdir");
    make_file("many/subdir/" + drawing);
    // C:, .., many, then the twelve.
    const PickerRun run = this->run(REST + "screenshot list.png\ntype " + path + "\n" + REST +
                                    "screenshot typing.png\nkey Enter\n" + REST);
    ASSERT_EQ(run.chosen, (std::vector<std::string>{drawing}));
    EXPECT_EQ(run.directory[0], fs::canonical(top / "many" / "subdir"));
    const Image list = shot("list.png"), typing = shot("typing.png");
    ASSERT_FALSE(list.empty() || typing.empty());
    EXPECT_EQ(text_mismatches(list, 248, row_text_y(3), "patte...01.pat", 1), 0);
    EXPECT_EQ(text_mismatches(list, 248, row_text_y(4), "patte...02.pat", 1), 0);
    EXPECT_EQ(text_mismatches(list, 248, row_text_y(9), "patte...07.pat", 1), 0);
    EXPECT_EQ(text_mismatches(typing, 245, 127, path.substr(60 - 17), 0), 0)
        << "the end of the path, the cursor after it";
}

TEST(FilePickerNames, BytesWithoutAGlyphShowAsQuestionMarks) {
    EXPECT_EQ(shown_name("caf\xc3\xa9.pat", 20), "caf??.pat");
    EXPECT_EQ(shown_name("tab\there", 20), "tab?here");
    EXPECT_EQ(shown_name("abcdef", 4), "abcd");
    EXPECT_EQ(shortened_name("pattern_number_01.pat", 14), "patte...01.pat");
    EXPECT_EQ(shortened_name("exactly_fourteen", 16), "exactly_fourteen");
    EXPECT_EQ(shortened_name("caf\xc3\xa9_and_more.pat", 12), "caf?...e.pat");
}

// The drawing's name at the top left follows the picker's rule.
TEST(FilePickerNames, TheNameDisplayShowsThemAsQuestionMarksToo) {
    const fs::path script =
        fs::temp_directory_path() / ("morva-name-" + std::to_string(::getpid()));
    std::ofstream(script) << "move 1 1\n";
    std::string reason;
    ASSERT_TRUE(platform_start({true, script.string()}, reason)) << reason;
    _setvideomode(_VRES16COLOR);
    const std::string kept_name = drawname;
    const std::int32_t kept_rows = ALEN, kept_columns = AWID;
    drawname = "caf\xc3\xa9 chart.pat";
    ALEN = 30;
    AWID = 40;
    display_name();
    const std::uint8_t* page = display_page(display_visual_page());
    const std::vector<std::uint8_t> shown(page, page + 640 * 20);
    clrt();
    _setcolor(7);
    text(10, 6, "caf?? (30 * 40)");
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), page));
    drawname = kept_name;
    ALEN = kept_rows;
    AWID = kept_columns;
    platform_stop();
    fs::remove(script);
}

}  // namespace
