// picconv writing an OXS chart: more than 16 threads (up to 100), chosen
// among a built-in table's when -t names one; a drawing stays at 16.
#include <gtest/gtest.h>

#include "common/oxs.h"
#include "common/threads.h"
#include "picture_files.h"
#include "tool_run.h"

namespace {

using tool_test::Result;

// googletest builds a new fixture for each test, so the tests share no directory and may use the
// same file names again.
class PicconvChart : public ::testing::Test {
  protected:
    Result picconv(const std::vector<std::string>& args) {
        return tool_test::run(PICCONV_PATH, args, dir.path());
    }
    std::string file(const std::string& name) const { return dir / name; }

    // 40 squares across in 40 colours far apart.
    void write_stripes() {
        // Column x gets (6x, 255 - 6x, 97x mod 256): (6, 249, 97) at 1 and (234, 21, 199) at 39.
        // With 40 columns the first two stay within a byte.
        picture_files::Image image(40, 1);
        for (int x = 0; x < 40; ++x)
            image.at(x, 0) = {static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(255 - x * 6),
                              static_cast<std::uint8_t>((x * 97) % 256)};
        picture_files::write_png(file("stripes.png"), image, PNG_COLOR_TYPE_RGB, 8, false);
    }

    tool_test::ScratchDirectory dir;
};

morva::model::Chart read_chart(const std::string& path) {
    morva::model::Chart chart;
    morva::oxs::Report report;
    std::string error;
    EXPECT_TRUE(morva::oxs::read_file(path, chart, report, error)) << error;
    return chart;
}

TEST_F(PicconvChart, AChartHoldsMoreThanSixteenThreads) {
    write_stripes();
    // The size asked for is the picture's own, so a square is one pixel and no averaging merges
    // the stripes.
    Result r = picconv({"-w", "40", "-l", "1", "-c", "40", file("stripes.png"), file("out.oxs")});
    ASSERT_EQ(r.status, 0) << r.err;
    morva::model::Chart chart = read_chart(file("out.oxs"));
    EXPECT_EQ(chart.columns, 40);
    EXPECT_EQ(chart.crosses.size(), 40u);
    EXPECT_GT(chart.threads.size(), 30u);
    EXPECT_EQ(chart.threads[0].name, "color1");
    EXPECT_EQ(chart.title, "stripes");

    r = picconv({"-w", "40", "-l", "1", "-c", "40", "-t", "anchor", file("stripes.png"),
                 file("anchor.oxs")});
    ASSERT_EQ(r.status, 0) << r.err;
    chart = read_chart(file("anchor.oxs"));
    // A bound and not 40, since two stripes may fall on the same thread of the table.
    EXPECT_GT(chart.threads.size(), 16u);
    for (const morva::model::Thread& thread : chart.threads) {
        EXPECT_EQ(thread.brand, "Anchor");
        // The chart holds the brand as Anchor, while the table is asked with the ANC prefix; a
        // null result means that it has no such number.
        EXPECT_NE(morva::threads::named_thread(morva::threads::anchor(), "ANC " + thread.number),
                  nullptr)
            << thread.number;
    }
}

// The ending of the output name sets the limit: 100 for .oxs, 16 for .pat. The messages are
// compared whole, so the run that succeeds must print nothing on standard error.
TEST_F(PicconvChart, TheColourLimitFollowsTheOutput) {
    write_stripes();
    const struct {
        const char* colours;
        const char* out;
        int status;
        const char* err;
    } cases[] = {
        {"100", "a.oxs", 0, ""},
        {"101", "b.oxs", 1, "picconv: -c takes 2 to 100 colours for a chart (.oxs), not \"101\"\n"},
        {"17", "c.pat", 1, "picconv: -c takes 2 to 16 colours, not \"17\"\n"},
    };
    for (const auto& c : cases) {
        Result r = picconv({"-w", "40", "-l", "1", "-c", c.colours, file("stripes.png"), file(c.out)});
        EXPECT_EQ(r.status, c.status) << c.colours;
        EXPECT_EQ(r.err, c.err) << c.colours;
    }
}

}  // namespace
