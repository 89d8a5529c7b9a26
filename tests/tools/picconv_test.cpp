// picconv run from its command line on GIF files made by gifbuild from text
// descriptions: arguments, messages, exit statuses and the drawing's bytes.
#include <gtest/gtest.h>

#include <sstream>

#include "tool_run.h"

namespace {

using tool_test::Result;
using tool_test::ScratchDirectory;
using tool_test::Square;

// 6-bit palette entry as it stands in the drawing.
std::uint32_t entry(int red, int green, int blue) {
    return red | green << 8 | blue << 16;
}
std::uint32_t grey_ramp(int i) {
    int grey = 4 * (i + 1) - 1;
    return entry(grey, grey, grey);
}

class Picconv : public ::testing::Test {
  protected:
    Result picconv(const std::vector<std::string>& args) {
        return tool_test::run(PICCONV_PATH, args, dir.path());
    }
    // A GIF built by gifbuild from its text description.
    std::string gif(const std::string& description, const std::string& name = "in.gif") {
        const auto text = dir / (name + ".txt");
        tool_test::write_file(text, description);
        tool_test::RunOptions options;
        options.stdin_path = text;
        Result built = tool_test::run(GIFBUILD_PATH, {}, dir.path(), options);
        EXPECT_EQ(built.status, 0) << built.err;
        tool_test::write_file(dir / name, built.out);
        return dir / name;
    }
    // Converts and returns the drawing; the run must succeed.
    std::string convert(const std::string& gif_path) {
        last = picconv({gif_path, out()});
        EXPECT_EQ(last.status, 0) << last.out << last.err;
        EXPECT_EQ(last.out, "");
        return tool_test::read_file(out());
    }
    std::string out() const { return dir / "out.pat"; }

    ScratchDirectory dir;
    Result last;  // the latest convert()
};

// What picconv writes on the error stream for one image: its line, then the
// counter before each of its `lines` lines.
std::string image_progress(int number, int left, int top, int width, int height) {
    char line[80];
    std::snprintf(line, sizeof line, "\nPicconv: Image %d at (%d, %d) [%dx%d]:     ", number, left,
                  top, width, height);
    std::string text = line;
    for (int i = 0; i < height; ++i) text += "\b\b\b\b" + (std::to_string(i) + "   ").substr(0, 4);
    return text;
}

// The counter while the drawing is written: the rows left, from `rows` down.
std::string drawing_progress(int rows) {
    std::string text;
    for (int i = rows; i > 0; --i) text += "\b\b\b\b" + (std::to_string(i) + "   ").substr(0, 4);
    return text;
}

std::uint32_t palette_of(const std::string& drawing, int i) {
    return tool_test::get_le(drawing, 5 + 4 * i, 4);
}

// The colour of every square, as rows of the picture from the top.
std::vector<std::string> picture_of(const std::string& drawing) {
    const int rows = tool_test::rows_of(drawing), columns = tool_test::columns_of(drawing);
    std::vector<std::string> picture(rows, std::string(columns, '.'));
    for (const Square& s : tool_test::records_of(drawing)) {
        picture.at(rows - 1 - s.y).at(s.x) = "0123456789ABCDEF"[s.color & 15];
    }
    return picture;
}

const char* kTwoColours = R"(screen width 4
screen height 3
screen map
	rgb 255 0 0 is a
	rgb 0 0 255 is b
end
image
image bits 4 by 3
abba
aaab
bbba
)";

TEST_F(Picconv, TwoColoursKeepTheirNumbersAndPalette) {
    const std::string drawing = convert(gif(kTwoColours));
    EXPECT_EQ(drawing.substr(0, 5), "MV1.4");
    EXPECT_EQ(tool_test::rows_of(drawing), 3);
    EXPECT_EQ(tool_test::columns_of(drawing), 4);
    // Every pixel of every column, the picture upright: the GIF's top row is
    // the drawing's highest row.
    EXPECT_EQ(picture_of(drawing), (std::vector<std::string>{"0110", "0001", "1110"}));
    EXPECT_EQ(drawing.size(), 589u + 12 * 5);
    const auto records = tool_test::records_of(drawing);
    EXPECT_EQ(records.front(), (Square{0, 0, 1})) << "rows from the bottom, each from the left";
    EXPECT_EQ(records[4], (Square{0, 1, 0}));
    EXPECT_EQ(palette_of(drawing, 0), entry(63, 0, 0));
    EXPECT_EQ(palette_of(drawing, 1), entry(0, 0, 63));
    for (int i = 2; i < 16; ++i) EXPECT_EQ(palette_of(drawing, i), grey_ramp(i)) << i;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(tool_test::get_le(drawing, 69 + 2 * i, 2), static_cast<std::uint32_t>(i));
        EXPECT_EQ(drawing.substr(101 + 30 * i, 30),
                  ("color" + std::to_string(i + 1)).append(30 - 5 - (i >= 9 ? 2 : 1), '\0'));
    }
}

TEST_F(Picconv, SixteenColoursScaledToSixBits) {
    std::ostringstream text;
    text << "screen width 4\nscreen height 4\nscreen map\n";
    const int values[16][3] = {{0, 0, 0},       {255, 255, 255}, {128, 64, 32},   {100, 200, 250},
                               {1, 4, 5},       {254, 253, 252}, {10, 20, 30},    {40, 50, 60},
                               {70, 80, 90},    {110, 120, 130}, {140, 150, 160}, {170, 180, 190},
                               {200, 210, 220}, {230, 240, 250}, {3, 2, 1},       {255, 0, 255}};
    for (int i = 0; i < 16; ++i) {
        text << "rgb " << values[i][0] << ' ' << values[i][1] << ' ' << values[i][2] << " is "
             << static_cast<char>('a' + i) << '\n';
    }
    text << "end\nimage\nimage bits 4 by 4\nabcd\nefgh\nijkl\nmnop\n";
    const std::string drawing = convert(gif(text.str()));
    EXPECT_EQ(picture_of(drawing), (std::vector<std::string>{"0123", "4567", "89AB", "CDEF"}));
    // value * 63 / 255, the fraction dropped
    const std::uint32_t expected[] = {entry(0, 0, 0),    entry(63, 63, 63), entry(31, 15, 7),
                                      entry(24, 49, 61), entry(0, 0, 1),    entry(62, 62, 62)};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(palette_of(drawing, i), expected[i]) << i;
    EXPECT_EQ(palette_of(drawing, 15), entry(63, 0, 63));
}

// 256 colours, entry i = (i, 255 - i, 0): green weighs more than red, so the
// intensity falls as i grows.
std::string many_colours_description() {
    std::ostringstream text;
    text << "screen width 16\nscreen height 16\nscreen map\n";
    for (int i = 0; i < 256; ++i) text << "rgb " << i << ' ' << 255 - i << " 0\n";
    text << "end\nimage\nimage bits 16 by 16 hex\n";
    char hex[3];
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::snprintf(hex, sizeof hex, "%02x", y * 16 + x);
            text << hex;
        }
        text << '\n';
    }
    return text.str();
}

TEST_F(Picconv, ManyColoursBecomeSixteenGreyLevels) {
    const std::string drawing = convert(gif(many_colours_description()));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(palette_of(drawing, i), grey_ramp(i)) << i;
    const auto picture = picture_of(drawing);
    // intensity 30 * i + 59 * (255 - i): from 15045 (i = 0) down to 7650 (i =
    // 255); step (15045 - 7650) / 16 + 1 = 463.
    struct Pixel {
        int index;
        char level;
    };
    for (Pixel p : {Pixel{0, 'F'}, Pixel{128, '7'}, Pixel{255, '0'}, Pixel{17, 'E'}}) {
        EXPECT_EQ(picture[p.index / 16][p.index % 16], p.level) << p.index;
    }
}

TEST_F(Picconv, LastColumnTakesPartInTheGreyRange) {
    // Greys 0-255; the middle of the range in columns 0-2, black and white
    // only in the last column.
    std::ostringstream text;
    text << "screen width 4\nscreen height 2\nscreen map\n";
    for (int i = 0; i < 256; ++i) text << "rgb " << i << ' ' << i << ' ' << i << '\n';
    text << "end\nimage\nimage bits 4 by 2 hex\n646566ff\n67686900\n";
    // step (25500 - 0) / 16 + 1 = 1594: 100 -> 6, 105 -> 6, 255 -> 15, 0 -> 0
    EXPECT_EQ(picture_of(convert(gif(text.str()))), (std::vector<std::string>{"666F", "6660"}));
}

TEST_F(Picconv, GreyLevelsWeighRedGreenAndBlue) {
    // Black and white fix the range at 0-25500, step 1594; each pair of
    // pixels lies on both sides of a level's edge, which only the weights 30,
    // 59 and 11 put there.
    const int colours[][3] = {{0, 0, 0},   {255, 255, 255}, {212, 0, 0},  {213, 0, 0},
                              {0, 243, 0}, {0, 244, 0},     {255, 0, 28}, {255, 0, 30}};
    std::ostringstream text;
    text << "screen width 8\nscreen height 1\nscreen map\n";
    for (int i = 0; i < 32; ++i) {  // more than 16 entries: grey levels
        const int* c = colours[i < 8 ? i : 0];
        text << "rgb " << c[0] << ' ' << c[1] << ' ' << c[2] << '\n';
    }
    text << "end\nimage\nimage bits 8 by 1 hex\n0001020304050607\n";
    EXPECT_EQ(picture_of(convert(gif(text.str()))), (std::vector<std::string>{"0F348945"}));
}

std::string nine_rows(bool interlaced) {
    return std::string(
               "screen width 3\nscreen height 9\nscreen map\n"
               "rgb 0 0 0 is a\nrgb 255 255 255 is b\nrgb 255 0 0 is c\nrgb 0 255 0 is d\n"
               "end\nimage\n") +
           (interlaced ? "image interlaced\n" : "") +
           "image bits 3 by 9\naab\nabc\nacd\nada\nbaa\nbbb\nbcc\nbdd\ncab\n";
}

TEST_F(Picconv, InterlacedAndPlainCopiesGiveTheSameDrawing) {
    const std::string plain = convert(gif(nine_rows(false), "plain.gif"));
    const std::string plain_progress = last.err;
    const std::string interlaced = convert(gif(nine_rows(true), "interlaced.gif"));
    EXPECT_EQ(picture_of(plain), (std::vector<std::string>{"001", "012", "023", "030", "100", "111",
                                                           "122", "133", "201"}));
    EXPECT_EQ(interlaced, plain);
    // The interlaced passes (rows 0, 8, 4, 2, 6, 1, 3, 5, 7) count their lines
    // 0 to 8 like the plain image.
    EXPECT_EQ(plain_progress, image_progress(1, 0, 0, 3, 9) + drawing_progress(9));
    EXPECT_EQ(last.err, plain_progress);
}

TEST_F(Picconv, LaterImagesOverwriteAndBringTheirColourMap) {
    const std::string screen =
        "screen width 4\nscreen height 3\nscreen background 1\nscreen map\n"
        "rgb 0 0 0 is a\nrgb 255 255 255 is b\nend\n";
    const std::string first = "image\nimage bits 3 by 3\naaa\naba\naaa\n";
    const std::string second =
        "image\nimage left 2\nimage top 1\nimage map\n"
        "rgb 255 0 0 is p\nrgb 0 255 0 is q\nrgb 0 0 255 is r\nrgb 255 255 0 is s\nend\n"
        "image bits 2 by 2\nrs\nqp\n";
    // Extensions around the images (a comment of two blocks, a graphics
    // control naming a transparent colour) are read and dropped.
    const std::string extensions =
        "comment\nfirst block\nsecond block\nend\n"
        "graphics control\ndisposal mode 1\ndelay 10\ntransparent index 3\nend\n";
    const std::string drawing = convert(gif(screen + extensions + first + extensions + second));
    // Column 3 outside the first image shows the screen's background (1).
    EXPECT_EQ(picture_of(drawing), (std::vector<std::string>{"0001", "0123", "0010"}));
    EXPECT_EQ(last.err,
              image_progress(1, 0, 0, 3, 3) + image_progress(2, 2, 1, 2, 2) + drawing_progress(3));
    EXPECT_EQ(palette_of(drawing, 0), entry(63, 0, 0)) << "the second image's own map";
    EXPECT_EQ(palette_of(drawing, 3), entry(63, 63, 0));
    EXPECT_EQ(palette_of(drawing, 4), grey_ramp(4));

    // A last image without a map of its own falls back to the screen's map.
    const std::string local_first =
        "image\nimage map\nrgb 0 255 0 is x\nrgb 0 0 255 is y\nend\n"
        "image bits 2 by 2\nxy\nyx\n";
    const std::string drawing2 = convert(gif(screen + local_first + first, "b.gif"));
    EXPECT_EQ(palette_of(drawing2, 0), entry(0, 0, 0));
    EXPECT_EQ(palette_of(drawing2, 1), entry(63, 63, 63));
}

TEST_F(Picconv, ProgressAndImageLinesOnTheErrorStream) {
    Result r = picconv({gif(kTwoColours), out()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "\nPicconv: Image 1 at (0, 0) [4x3]:     \b\b\b\b0   \b\b\b\b1   \b\b\b\b2   "
              "\b\b\b\b3   \b\b\b\b2   \b\b\b\b1   ");
}

TEST_F(Picconv, ImagesOutsideTheDrawingAreRefused) {
    const std::string screen =
        "screen width 4\nscreen height 3\nscreen map\nrgb 0 0 0 is a\nrgb 255 255 255 is b\nend\n";
    const std::string fits = "image\nimage bits 4 by 3\nabab\nbaba\nabab\n";
    struct Case {
        std::string description;
        std::string err;
    };
    const Case cases[] = {
        {screen + "image\nimage left 1\nimage bits 4 by 3\nabab\nbaba\nabab\n",
         "\nPicconv: Image 1 at (1, 0) [4x3]:     "
         "Image 1 is not confined to screen dimension, aborted.\n"},
        {screen + "image\nimage top 2\nimage bits 2 by 2\nab\nba\n",
         "\nPicconv: Image 1 at (0, 2) [2x2]:     "
         "Image 1 is not confined to screen dimension, aborted.\n"},
        {screen + fits + "image\nimage left 3\nimage top 2\nimage bits 2 by 1\nab\n",
         image_progress(1, 0, 0, 4, 3) + "\nPicconv: Image 2 at (3, 2) [2x1]:     "
                                         "Image 2 is not confined to screen dimension, aborted.\n"},
        // Squares a drawing's records cannot address.
        {"screen width 32769\nscreen height 2\nscreen map\nrgb 0 0 0 is a\nend\n"
         "image\nimage bits 1 by 1\na\n",
         "Screen 32769x2 is larger than a drawing can hold (32768x32768), aborted.\n"},
    };
    for (const Case& c : cases) {
        Result r = picconv({gif(c.description), out()});
        EXPECT_EQ(r.status, 254) << c.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(std::filesystem::exists(out())) << c.err;
    }
}

TEST_F(Picconv, GifWithoutAnyColourMapTakesTheGreyRamp) {
    // Laid out by hand: a 2 x 2 image with indices 0 1 / 2 3 and no colour
    // map at all (each LZW code after a clear code, 3 bits each).
    const std::string bytes(
        "GIF89a\x02\x00\x02\x00\x00\x00\x00"
        "\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00"
        "\x02\x04\x04\x43\x71\x05\x00\x3b",
        31);
    tool_test::write_file(dir / "nomap.gif", bytes);
    const std::string drawing = convert(dir / "nomap.gif");
    EXPECT_EQ(picture_of(drawing), (std::vector<std::string>{"01", "23"}));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(palette_of(drawing, i), grey_ramp(i)) << i;
}

TEST_F(Picconv, GifThatCannotBeReadEndsWith255) {
    // (A file that is no picture at all is told so: see the picture mode.)
    Result r = picconv({dir / "missing.gif", out()});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "\nUnable to open the GIF file!\n");

    // A GIF that reads to its end but whose file cannot be closed.
    tool_test::RunOptions failing_close;
    failing_close.environment = {"LD_PRELOAD=" FAIL_CLOSE_PATH, "MORVA_FAIL_CLOSE=.gif",
                                 "ASAN_OPTIONS=verify_asan_link_order=0"};
    r = tool_test::run(PICCONV_PATH, {gif(kTwoColours, "two.gif"), out()}, dir.path(),
                       failing_close);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "\nAn error occurred while closing the GIF file!\n");
    std::filesystem::remove(out());

    const std::string whole = tool_test::read_file(gif(nine_rows(false)));
    tool_test::write_file(dir / "cut.gif", whole.substr(0, whole.size() - 8));
    r = picconv({dir / "cut.gif", out()});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "\nAn error occurred while reading the GIF file!\n");
    EXPECT_FALSE(std::filesystem::exists(out()));
}

// Every mistaken command line prints the help that -h prints, and the help
// names each option.
TEST_F(Picconv, HelpAndArgumentErrors) {
    const std::string help = picconv({"-h"}).out;
    EXPECT_EQ(help.substr(0, 21), "\n\nType: picconv [-h] ");
    for (const char* option :
         {"-h", "-w N", "-l N", "-c N", "-f", "--clean N", "-t dmc", "-t FILE"})
        EXPECT_NE(help.find(std::string("* ") + option + " "), std::string::npos) << option;
    const std::string error_line = "\nThere is an error in the command line...\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err_start;
    };
    const std::vector<Case> cases = {
        {{"-h"}, 0, "Picconv: "},
        {{"-h", "one"}, 0, "Picconv: "},
        {{}, 1, error_line},
        {{"one.gif"}, 1, error_line},
        {{"a", "b", "c"}, 1, error_line},
        {{"-z", "a", "b"}, 1, error_line},
        {{"a", "-h", "b"}, 1, error_line},
    };
    for (const auto& c : cases) {
        Result r = picconv(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.size();
        EXPECT_EQ(r.out, help);
        EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start);
        if (c.status == 1) {
            EXPECT_EQ(r.err, error_line);
        }
    }
}

TEST_F(Picconv, DrawingThatCannotBeWritten) {
    const std::string in = gif(kTwoColours);
    Result r = picconv({in, dir / "no-such-folder/out.pat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Can't open drawing! ");

    r = picconv({in, "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, 19), "Error writing file!");
}

TEST_F(Picconv, RecordsThatCannotBeWrittenFailTheRun) {
    // Room for the header only.
    tool_test::RunOptions disk_nearly_full;
    disk_nearly_full.file_size_limit = 600;
    Result r =
        tool_test::run(PICCONV_PATH, {gif(kTwoColours), out()}, dir.path(), disk_nearly_full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error writing the data to the morvane file!\n\n");
    EXPECT_FALSE(std::filesystem::exists(out()));
}

TEST_F(Picconv, ScreenTooLargeForMemory) {
    // A 32768 x 32768 screen needs 1 GiB; the program is given less.
    const std::string description =
        "screen width 32768\nscreen height 32768\nscreen map\nrgb 0 0 0 is a\n"
        "rgb 255 255 255 is b\nend\nimage\nimage bits 2 by 1\nab\n";
    const tool_test::RunOptions little_memory = tool_test::little_memory(256);
    Result r = tool_test::run(PICCONV_PATH, {gif(description), out()}, dir.path(), little_memory);
    EXPECT_EQ(r.status, 253);
    // (The address sanitizer, when built in, adds a warning line before it.)
    EXPECT_TRUE(r.err.ends_with("\nPicconv: Failed to allocate memory required, aborted.\n"))
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(out()));
}

}  // namespace
