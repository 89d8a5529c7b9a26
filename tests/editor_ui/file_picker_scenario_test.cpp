// The file picker as "Load draw" opens it in the running editor: a drawing
// with a long name chosen from the list and loaded, and Cancel after moving
// into a directory, which leaves the next picker where the first one began.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "screen_text.h"
#include "ui_scenario.h"

namespace {

using namespace ui_scenario;
using morva_test::text_mismatches;
namespace fs = std::filesystem;

// A drawing of 10 columns and 20 rows with one square: column 3 of row 1 in
// colour 4.
std::string small_drawing() {
    std::string bytes = "MV1.4";
    bytes.append(64 + 32 + 480, '\0');
    for (std::int32_t value : {20, 10})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
    bytes.append("\x03\x00\x01\x00\x04", 5);
    return bytes;
}

// MAIN's File, then Load draw, with "Ok" to the question about current work.
const std::string OPEN_LOAD = "key f\nkey l\nkey Enter\n" + settle(232, 296);

std::string click_row(int r) {
    return click(300, 157 + 10 * r);
}
const std::string OK = click(260, 280);

TEST(FilePickerScenario, LongNameChosenFromTheListIsLoaded) {
    const std::string name = "a_drawing_whose_name_has_forty_chars.pat";
    // C:, .., the drawing.
    const auto run = run_morva(
        begin_at(50, 200) + OPEN_LOAD + click_row(2) + OK + settle(50, 200) + "dump sheet.dump\n",
        {.files = {{name, small_drawing()}}});
    ASSERT_EQ(run.status, 0) << run.err;
    const Dump sheet = read_dump(run.file("sheet.dump"));
    ASSERT_TRUE(sheet.valid);
    EXPECT_EQ(sheet.awid, 10);
    EXPECT_EQ(sheet.alen, 20);
    EXPECT_EQ(sheet.cell(3, 1) & 0x2F, 0x24);
}

TEST(FilePickerScenario, CancelAfterEnteringADirectoryReturnsToWhereItBegan) {
    // The run's directory: C:, .., sub, script.txt, top.pat; sub: C:, .., inner.pat.
    const fs::path directory =
        fs::temp_directory_path() / ("morva-picker-cancel-" + std::to_string(::getpid()));
    fs::create_directories(directory / "sub");
    std::ofstream(directory / "sub" / "inner.pat", std::ios::binary) << small_drawing();
    const auto run = run_morva(
        begin_at(50, 200) + OPEN_LOAD + click_row(2) + OK + settle(232, 296) +
            "screenshot inside.png\n" + click(350, 280) + "key Enter\n" + settle(50, 200) +
            OPEN_LOAD + "screenshot again.png\nkey Escape\nkey Enter\n" + settle(50, 200),
        {.directory = directory, .files = {{"top.pat", small_drawing()}}});
    const Image inside = picture(run, "inside.png"), again = picture(run, "again.png");
    fs::remove_all(directory);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(inside.empty() || again.empty());
    // Row 2: "inner.pat" in sub, "sub" where the picker began.
    EXPECT_EQ(text_mismatches(inside, 248, 175, "inner.pat", 1), 0);
    EXPECT_EQ(text_mismatches(again, 248, 175, "sub", 9), 0);
}

}  // namespace
