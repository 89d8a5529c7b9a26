// Sizes no honest file or command line has, given to the tools as they are
// run: each ends with its message or its work done, and no allocation is
// larger than kMemoryMb (what such small inputs need is far less).
#include <gtest/gtest.h>

#include "tool_run.h"

namespace {

using tool_test::header_bytes;
using tool_test::record_bytes;
using tool_test::Result;

constexpr long kMemoryMb = 64;

tool_test::RunOptions little_memory() {
    tool_test::RunOptions options;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves address space of its own: it is told the limit.
    options.environment = {"ASAN_OPTIONS=max_allocation_size_mb=" + std::to_string(kMemoryMb)};
#else
    options.memory_limit = (kMemoryMb + 64) << 20;
#endif
    return options;
}

class HostileSizes : public ::testing::Test {
  protected:
    Result run(const char* program, const std::vector<std::string>& args) {
        return tool_test::run(program, args, dir.path(), little_memory());
    }
    std::string file(const std::string& name) const { return dir / name; }

    tool_test::ScratchDirectory dir;
};

// The header's sizes are not what chartscale lays its lines out by: both
// drawings are resized from their records, the sizes passed on divided.
TEST_F(HostileSizes, ChartscaleTakesHeadersOfAnySize) {
    const struct {
        int rows, columns;
        int shrunk_rows, shrunk_columns;
    } cases[] = {{40000, 40000, 20000, 20000}, {-1, 5, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        tool_test::write_file(
            file("in.pat"), header_bytes(c.rows, c.columns) + record_bytes({{0, 0, 1}, {3, 1, 2}}));
        Result r = run(CHARTSCALE_PATH, {file("in.pat"), file("out.pat")});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        std::string out = tool_test::read_file(file("out.pat"));
        EXPECT_EQ(tool_test::rows_of(out), c.shrunk_rows);
        EXPECT_EQ(tool_test::columns_of(out), c.shrunk_columns);
        EXPECT_EQ(tool_test::records_of(out),
                  (std::vector<tool_test::Square>{{0, 0, 1}, {1, 0, 2}}));

        r = run(CHARTSCALE_PATH, {"-u", file("in.pat"), file("out.pat")});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        out = tool_test::read_file(file("out.pat"));
        EXPECT_EQ(tool_test::rows_of(out), 5);  // from the records: 2 rows, twice, and one
        EXPECT_EQ(tool_test::columns_of(out), 9);
    }
}

TEST_F(HostileSizes, PicconvRefusesAScreenOf65535SquaredBeforeTakingMemory) {
    // A 1 x 1 image with a two-colour map on a 65535 x 65535 screen.
    const std::string gif(
        "GIF89a\xff\xff\xff\xff\x80\x00\x00"
        "\x00\x00\x00\xff\xff\xff"
        "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"
        "\x02\x02\x44\x01\x00\x3b",
        35);
    tool_test::write_file(file("screen.gif"), gif);
    const Result r = run(PICCONV_PATH, {file("screen.gif"), file("out.pat")});
    EXPECT_EQ(r.status, 254);
    EXPECT_EQ(r.err,
              "Screen 65535x65535 is larger than a drawing can hold (32768x32768), aborted.\n");
    EXPECT_FALSE(std::filesystem::exists(file("out.pat")));
}

TEST_F(HostileSizes, AHundredThousandArgumentsAreAnArgumentError) {
    const struct {
        const char* program;
        std::string argument;  // each of them
        std::string error;     // the start of the message on standard output
    } cases[] = {
        {CHARTSCALE_PATH, "name.pat", "\nThere is an error in the program arguments:\n"},
        {CHARTSCALE_PATH, "-u", "\nThere is an error in the program arguments:\n"},
        {PICCONV_PATH, "name.gif", "\n\nType: picconv"},
        {PICCONV_PATH, "-h", "\n\nType: picconv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.argument);
        const std::vector<std::string> args(100000, c.argument);
        const Result r = run(c.program, args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(r.out.starts_with(c.error)) << r.out.substr(0, 200);
    }
}

}  // namespace
