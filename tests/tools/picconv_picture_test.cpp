// picconv's picture mode run from its command line: PNG, JPEG and GIF
// pictures written by the test, averaged to the chart's size, reduced to
// their colours or to threads, numbered after the standard palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/colour.h"
#include "picture_files.h"
#include "tool_run.h"

// The HEVC encoder that writes the tests' HEIC files keeps a block for the
// rest of the process; it is not ours to mend.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libx265.so\n";
}

namespace {

using picture_files::Image;
using picture_files::JpegKind;
using picture_files::Rgba;
using tool_test::Result;

constexpr Rgba kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

// The standard palette's entries (6 bits a channel) as the editor draws them.
const std::uint32_t kStandard[16] = {0x000000, 0x2A0000, 0x002A00, 0x2A2A00, 0x00002A, 0x2A002A,
                                     0x00152A, 0x2A2A2A, 0x151515, 0x3F1515, 0x153F15, 0x3F3F15,
                                     0x15153F, 0x3F153F, 0x153F3F, 0x3F3F3F};

struct Chart {
    int columns = 0, rows = 0;
    std::uint32_t palette[16] = {};
    std::vector<std::string> names;
    // -1 for an empty square; rows from the top.
    std::vector<std::vector<int>> squares;

    explicit Chart(const std::string& drawing) {
        columns = tool_test::columns_of(drawing);
        rows = tool_test::rows_of(drawing);
        for (int i = 0; i < 16; ++i) {
            palette[i] = tool_test::get_le(drawing, 5 + 4 * i, 4);
            names.push_back(drawing.substr(101 + 30 * i, 30).c_str());
        }
        squares.assign(rows, std::vector<int>(columns, -1));
        for (const auto& s : tool_test::records_of(drawing))
            squares.at(rows - 1 - s.y).at(s.x) = s.color;
    }
    // The 6-bit colour of the square at column x, row y from the top.
    std::uint32_t colour(int x, int y) const {
        const int c = squares.at(y).at(x);
        return c < 0 ? 0xFFFFFFFF : palette[c];
    }
};

// True when the 6-bit entry lies within `slack` steps of (r, g, b) in 8 bits.
bool near(std::uint32_t entry, Rgba c, int slack = 2) {
    const int want[3] = {(c.r * 63 + 127) / 255, (c.g * 63 + 127) / 255, (c.b * 63 + 127) / 255};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(static_cast<int>(entry >> (8 * i) & 0x3F) - want[i]) > slack)
            return false;
    }
    return true;
}

class PicturePicconv : public ::testing::Test {
  protected:
    Result picconv(const std::vector<std::string>& args,
                   const tool_test::RunOptions& options = {}) {
        return tool_test::run(PICCONV_PATH, args, dir.path(), options);
    }
    // Converts `in` with `options`; the run must succeed and print nothing
    // but, without -w and -l, the size it chose.
    Chart convert(const std::string& in, std::vector<std::string> options = {}) {
        const bool sized = std::find(options.begin(), options.end(), "-w") != options.end() ||
                           std::find(options.begin(), options.end(), "-l") != options.end();
        options.push_back(in);
        options.push_back(out());
        const Result r = picconv(options);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        Chart chart(tool_test::read_file(out()));
        EXPECT_EQ(r.err, sized ? ""
                               : "picconv: " + in + ": " + std::to_string(chart.columns) + " x " +
                                     std::to_string(chart.rows) +
                                     " squares (-w or -l for another size)\n");
        return chart;
    }
    std::string file(const std::string& name) const { return dir / name; }
    std::string out() const { return file("out.pat"); }

    tool_test::ScratchDirectory dir;
};

// Red, green, blue and white quarters; the bottom right pixel transparent
// where the file can hold it.
Image quarters(int width, int height) {
    Image image(width, height);
    image.fill(0, 0, width / 2, height / 2, kRed);
    image.fill(width / 2, 0, width, height / 2, kGreen);
    image.fill(0, height / 2, width / 2, height, kBlue);
    image.fill(width / 2, height / 2, width, height, kWhite);
    return image;
}

TEST_F(PicturePicconv, EveryPngColourType) {
    const struct {
        int type, depth;
        bool interlaced;
        bool grey;
    } cases[] = {
        {PNG_COLOR_TYPE_PALETTE, 8, false, false},   {PNG_COLOR_TYPE_RGB, 8, true, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false}, {PNG_COLOR_TYPE_RGB, 16, false, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false}, {PNG_COLOR_TYPE_GRAY, 8, false, true},
        {PNG_COLOR_TYPE_GRAY, 16, true, true},       {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.depth) + " bits" +
                     (c.interlaced ? ", interlaced" : ""));
        Image image = quarters(6, 4);
        if (c.grey) {
            image.fill(0, 0, 6, 4, kBlack);
            image.fill(3, 0, 6, 4, kWhite);
        }
        const bool alpha = (c.type & PNG_COLOR_MASK_ALPHA) != 0 || c.type == PNG_COLOR_TYPE_PALETTE;
        image.at(5, 3).a = 0;
        picture_files::write_png(file("in.png"), image, c.type, c.depth, c.interlaced);
        const Chart chart = convert(file("in.png"));
        ASSERT_EQ(chart.columns, 6);
        ASSERT_EQ(chart.rows, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                const Rgba& want = image.at(x, y);
                if (alpha && want.a == 0) {
                    EXPECT_EQ(chart.squares[y][x], -1);
                } else {
                    EXPECT_TRUE(near(chart.colour(x, y), want, 0)) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(PicturePicconv, EveryJpegKindAndTheOrientation) {
    const struct {
        JpegKind kind;
        bool progressive;
    } kinds[] = {{JpegKind::colour, false},
                 {JpegKind::colour, true},
                 {JpegKind::cmyk_inverted, false},
                 {JpegKind::cmyk, true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(static_cast<int>(k.kind) + 10 * k.progressive);
        picture_files::write_jpeg(file("in.jpg"), quarters(32, 16), k.kind, k.progressive);
        const Chart chart = convert(file("in.jpg"), {"-w", "2"});
        ASSERT_EQ(chart.rows, 1);
        ASSERT_EQ(chart.columns, 2);
        // Each square is the mean of a colour quarter and the one below.
        EXPECT_TRUE(near(chart.colour(0, 0), {188, 0, 188})) << std::hex << chart.colour(0, 0);
        EXPECT_TRUE(near(chart.colour(1, 0), {188, 255, 188})) << std::hex << chart.colour(1, 0);
    }

    Image grey(16, 16, kBlack);
    grey.fill(8, 0, 16, 16, kWhite);
    picture_files::write_jpeg(file("grey.jpg"), grey, JpegKind::grey);
    Chart chart = convert(file("grey.jpg"), {"-w", "2"});
    EXPECT_TRUE(near(chart.colour(0, 0), kBlack));
    EXPECT_TRUE(near(chart.colour(1, 0), kWhite));

    // A photo stored on its side stands upright: 6 turns it a quarter to
    // the right, 8 to the left; the EXIF block in either byte order.
    const struct {
        int orientation;
        bool little_endian;
        Rgba top_left, top_right, bottom_left, bottom_right;
    } turns[] = {{6, false, kBlue, kRed, kWhite, kGreen},
                 {8, false, kGreen, kWhite, kRed, kBlue},
                 {6, true, kBlue, kRed, kWhite, kGreen}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.orientation + 10 * t.little_endian);
        picture_files::write_jpeg(file("turned.jpg"), quarters(32, 16), JpegKind::colour, false,
                                  t.orientation, t.little_endian);
        chart = convert(file("turned.jpg"), {"-w", "2"});
        ASSERT_EQ(chart.columns, 2);
        ASSERT_EQ(chart.rows, 4);
        EXPECT_TRUE(near(chart.colour(0, 0), t.top_left));
        EXPECT_TRUE(near(chart.colour(1, 0), t.top_right));
        EXPECT_TRUE(near(chart.colour(0, 3), t.bottom_left));
        EXPECT_TRUE(near(chart.colour(1, 3), t.bottom_right));
    }
}

// HEIC and WebP files made by their own encoders from the test's pictures,
// told by their content whatever their names; a photo stored on its side
// stands upright; a damaged file is refused with the decoder's reason.
TEST_F(PicturePicconv, PhoneFormats) {
    auto make = [&](const std::string& program, std::vector<std::string> args) {
        const Result r = tool_test::run(program, args, dir.path());
        ASSERT_EQ(r.status, 0) << program << ": " << r.err;
    };
    picture_files::write_png(file("in.png"), quarters(32, 16), PNG_COLOR_TYPE_RGB, 8, false);
    make("/usr/bin/cwebp", {"-quiet", "-lossless", file("in.png"), "-o", file("webp.png")});
    make("/usr/bin/heif-enc", {"-L", "-p", "chroma=444", file("in.png"), "-o", file("heic.heic")});
    std::filesystem::rename(file("heic.heic"), file("heic.jpg"));
    for (const std::string name : {"webp.png", "heic.jpg"}) {
        SCOPED_TRACE(name);
        const Chart chart = convert(file(name), {"-w", "2"});
        ASSERT_EQ(chart.columns, 2);
        ASSERT_EQ(chart.rows, 1);
        EXPECT_TRUE(near(chart.colour(0, 0), {188, 0, 188})) << std::hex << chart.colour(0, 0);
        EXPECT_TRUE(near(chart.colour(1, 0), {188, 255, 188})) << std::hex << chart.colour(1, 0);
    }

    // Stored on its side, to be turned a quarter to the right: a WebP
    // carrying a JPEG's EXIF orientation 6, and a HEIC stating the turn in
    // its own boxes, as a phone writes it (its EXIF block, when there is
    // one, repeats the same turn and is not applied again).
    picture_files::write_jpeg(file("turned.jpg"), quarters(64, 32), JpegKind::colour, false, 6);
    make("/usr/bin/cwebp", {"-quiet", "-q", "100", "-metadata", "exif", file("turned.jpg"), "-o",
                            file("turned.webp")});
    ASSERT_TRUE(picture_files::write_heic(file("turned.heic"), quarters(64, 32), 6));
    for (const std::string name : {"turned.webp", "turned.heic"}) {
        SCOPED_TRACE(name);
        const Chart chart = convert(file(name), {"-w", "2"});
        ASSERT_EQ(chart.columns, 2);
        ASSERT_EQ(chart.rows, 4);
        EXPECT_TRUE(near(chart.colour(0, 0), kBlue, 6)) << std::hex << chart.colour(0, 0);
        EXPECT_TRUE(near(chart.colour(1, 0), kRed, 6)) << std::hex << chart.colour(1, 0);
        EXPECT_TRUE(near(chart.colour(0, 3), kWhite, 6)) << std::hex << chart.colour(0, 3);
        EXPECT_TRUE(near(chart.colour(1, 3), kGreen, 6)) << std::hex << chart.colour(1, 3);
    }

    std::filesystem::remove(out());
    for (const std::string name : {"webp.png", "heic.jpg"}) {
        SCOPED_TRACE(name);
        const std::string whole = tool_test::read_file(file(name));
        tool_test::write_file(file("cut"), whole.substr(0, whole.size() / 2));
        const Result r = picconv({file("cut"), out()});
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.err.rfind("picconv: " + file("cut") + ": ", 0), 0u) << r.err;
        EXPECT_GT(r.err.size(), file("cut").size() + 12) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out()));
    }
}

// The chart's size from -w and -l; each square the mean in linear light
// (black and white make 188, not 128); transparency by area.
TEST_F(PicturePicconv, SizesAndAveraging) {
    Image image(40, 20, kBlack);
    for (int y = 0; y < 20; ++y)
        for (int x = 1; x < 40; x += 2) image.at(x, y) = kWhite;
    image.fill(0, 0, 4, 3, {0, 0, 0, 0});  // three quarters of the first square of -w 10 -l 5
    image.fill(4, 0, 6, 2, {0, 0, 0, 0});  // a quarter of the second
    picture_files::write_png(file("in.png"), image, PNG_COLOR_TYPE_RGB_ALPHA, 8, false);
    const struct {
        std::vector<std::string> options;
        int columns, rows;
    } sizes[] = {{{"-w", "10"}, 10, 5},
                 {{"-l", "4"}, 8, 4},
                 {{"-w", "3", "-l", "7"}, 3, 7},
                 {{"-w", "7"}, 7, 4}};  // 3.5 rows, rounded
    for (const auto& s : sizes) {
        const Chart chart = convert(file("in.png"), s.options);
        EXPECT_EQ(chart.columns, s.columns);
        EXPECT_EQ(chart.rows, s.rows);
    }
    // Without -w and -l: 100 squares along the longer side (2.5 rows to
    // the pixel here, 62.5 rounded up), a picture smaller than that one
    // square a pixel; convert() checks the message that says so.
    const struct {
        int width, height, columns, rows;
    } defaults[] = {{250, 156, 100, 62},
                    {160, 100, 100, 63},
                    {120, 300, 40, 100},
                    {100, 30, 100, 30},
                    {3, 101, 3, 100}};
    for (const auto& d : defaults) {
        picture_files::write_png(file("big.png"), Image(d.width, d.height, kWhite),
                                 PNG_COLOR_TYPE_RGB, 8, false);
        const Chart chart = convert(file("big.png"));
        EXPECT_EQ(chart.columns, d.columns) << d.width << " x " << d.height;
        EXPECT_EQ(chart.rows, d.rows) << d.width << " x " << d.height;
    }
    const Chart chart = convert(file("in.png"), {"-w", "10", "-l", "5"});
    EXPECT_EQ(chart.squares[0][0], -1);
    EXPECT_EQ(chart.colour(1, 0), 0x2E2E2Eu);  // 188 in 6 bits, 46 (not 32)
    EXPECT_EQ(chart.colour(9, 4), 0x2E2E2Eu);
}

// The darkest colour takes black's number, the lightest bright white's, a
// red the standard red's; the numbers no colour takes keep the standard
// colours. A GIF given an option takes this mode too, with its transparency.
TEST_F(PicturePicconv, ColoursAreNumberedAfterTheStandardPalette) {
    Image image(3, 2, kWhite);
    image.at(0, 0) = {20, 10, 10};
    image.at(1, 0) = {200, 20, 20};
    picture_files::write_png(file("in.png"), image, PNG_COLOR_TYPE_RGB, 8, false);
    Chart chart = convert(file("in.png"));
    EXPECT_EQ(chart.squares[0], (std::vector<int>{0, 4, 15}));
    for (int i : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        EXPECT_EQ(chart.palette[i], kStandard[i]);

    const std::string gif =
        "screen width 2\nscreen height 1\nscreen map\nrgb 0 0 0 is a\n"
        "rgb 255 255 255 is b\nend\ngraphics control\ntransparent index 0\n"
        "end\nimage\nimage bits 2 by 1\nab\n";
    tool_test::write_file(file("in.txt"), gif);
    tool_test::RunOptions options;
    options.stdin_path = file("in.txt");
    tool_test::write_file(file("in.gif"),
                          tool_test::run(GIFBUILD_PATH, {}, dir.path(), options).out);
    chart = convert(file("in.gif"), {"-c", "16"});
    EXPECT_EQ(chart.squares[0], (std::vector<int>{-1, 15}));

    // A second frame cut short: the first is kept, with a warning.
    tool_test::write_file(file("in.txt"), gif + "image\nimage bits 2 by 1\nba\n");
    const std::string two = tool_test::run(GIFBUILD_PATH, {}, dir.path(), options).out;
    tool_test::write_file(file("cut.gif"), two.substr(0, two.size() - 4));
    const Result r = picconv({"-c", "16", file("cut.gif"), out()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.rfind("picconv: warning: " + file("cut.gif") + ": ", 0), 0u) << r.err;
    EXPECT_EQ(Chart(tool_test::read_file(out())).squares[0], (std::vector<int>{-1, 15}));
}

TEST_F(PicturePicconv, ThreadsAreChosenAmongTheTable) {
    Image image(4, 2, {250, 248, 240});
    image.fill(0, 0, 2, 2, {190, 20, 40});
    picture_files::write_png(file("in.png"), image, PNG_COLOR_TYPE_RGB, 8, false);
    Chart chart = convert(file("in.png"), {"-t", "dmc"});
    const int red = chart.squares[0][0], light = chart.squares[0][3];
    EXPECT_EQ(chart.names[red].rfind("DMC ", 0), 0u) << chart.names[red];
    EXPECT_EQ(chart.names[light].rfind("DMC ", 0), 0u) << chart.names[light];
    EXPECT_TRUE(near(chart.palette[red], {190, 20, 40}, 8));

    // Of a table of three, the two that look most like the picture.
    tool_test::write_file(file("mine.csv"),
                          "number,name,r,g,b\n1,Pale cream,250,245,235\n2,Deep red,180,15,35\n"
                          "3,A name long enough to be cut at twenty-nine bytes,0,0,200\n");
    chart = convert(file("in.png"), {"-t", file("mine.csv")});
    EXPECT_EQ(chart.names[chart.squares[0][0]], "2 Deep red");
    EXPECT_EQ(chart.names[chart.squares[0][3]], "1 Pale cream");

    // Chosen among the threads, not a free choice taken to its nearest
    // thread: twelve red pixels and four orange ones average to about
    // (200, 66, 40), which is "Between"; yet "Red" looks more like all sixteen.
    Image mixed(8, 4, {30, 30, 200});
    mixed.fill(4, 0, 8, 3, {200, 40, 40});
    mixed.fill(4, 3, 8, 4, {200, 120, 40});
    picture_files::write_png(file("mixed.png"), mixed, PNG_COLOR_TYPE_RGB, 8, false);
    tool_test::write_file(file("three.csv"),
                          "number,name,r,g,b\n1,Red,200,40,40\n2,Between,200,66,40\n"
                          "3,Blue,30,30,200\n");
    chart = convert(file("mixed.png"), {"-c", "2", "-t", file("three.csv")});
    EXPECT_EQ(chart.names[chart.squares[0][4]], "1 Red");
    EXPECT_EQ(chart.names[chart.squares[3][4]], "1 Red");
    EXPECT_EQ(chart.names[chart.squares[0][0]], "3 Blue");

    tool_test::write_file(file("bad.csv"), "number,name,r,g,b\n1,Red,255,0\n");
    Result r = picconv({"-t", file("bad.csv"), file("in.png"), out()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "picconv: " + file("bad.csv") + " line 2: expected number,name,r,g,b\n");
}

// Squares unlike each of their neighbours across and down: lone stitches.
int lone_squares(const Chart& chart) {
    int lone = 0;
    for (int y = 0; y < chart.rows; ++y) {
        for (int x = 0; x < chart.columns; ++x) {
            int neighbours = 0, unlike = 0;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                if (x + dx < 0 || y + dy < 0 || x + dx >= chart.columns || y + dy >= chart.rows)
                    continue;
                ++neighbours;
                unlike += chart.colour(x, y) != chart.colour(x + dx, y + dy);
            }
            lone += neighbours > 0 && unlike == neighbours;
        }
    }
    return lone;
}

// The clean-up, on by default, against --clean 0: noise loses most of its
// lone stitches (and more at a higher level), a smooth gradient is left as
// it is, a square a little off its flat surroundings takes their colour and
// one far off keeps its own.
TEST_F(PicturePicconv, TheCleanUpTakesLoneStitchesWhereTheyCostLittle) {
    Image noise(30, 20);
    unsigned seed = 7;
    for (Rgba& pixel : noise.pixels) {
        seed = seed * 1103515245 + 12345;
        const int grey = 100 + static_cast<int>(seed >> 16) % 51 - 25;
        pixel = {static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey),
                 static_cast<std::uint8_t>(grey + 10)};
    }
    Image gradient(40, 10);
    for (int x = 0; x < 40; ++x)
        gradient.fill(x, 0, x + 1, 10, {static_cast<std::uint8_t>(x * 6), 90, 120});
    Image flat(20, 10, {200, 40, 40});
    flat.fill(10, 0, 20, 10, {40, 60, 200});
    flat.at(3, 3) = {206, 44, 44};
    flat.at(6, 7) = {194, 36, 38};
    flat.at(15, 4) = {250, 250, 250};
    const struct {
        const char* name;
        const Image& image;
        const char* colours;
    } cases[] = {{"noise", noise, "6"}, {"gradient", gradient, "8"}, {"flat", flat, "5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picture_files::write_png(file("in.png"), c.image, PNG_COLOR_TYPE_RGB, 8, false);
        const std::string width = std::to_string(c.image.width);
        const Chart raw = convert(file("in.png"), {"-w", width, "-c", c.colours, "--clean", "0"});
        const Chart cleaned = convert(file("in.png"), {"-w", width, "-c", c.colours});
        const std::string name = c.name;
        if (name == "noise") {
            EXPECT_GT(lone_squares(raw), 200);
            EXPECT_LT(lone_squares(cleaned), lone_squares(raw) / 2);
            const Chart most =
                convert(file("in.png"), {"-w", width, "-c", c.colours, "--clean", "5"});
            EXPECT_LT(lone_squares(most), lone_squares(cleaned) / 2);
        } else if (name == "gradient") {
            EXPECT_EQ(lone_squares(raw), 0);
            EXPECT_EQ(cleaned.squares, raw.squares);
        } else {
            EXPECT_EQ(lone_squares(raw), 3);
            EXPECT_EQ(lone_squares(cleaned), 1);
            EXPECT_EQ(cleaned.colour(6, 7), cleaned.colour(0, 0));
            EXPECT_EQ(cleaned.colour(3, 3), cleaned.colour(0, 0));
            EXPECT_TRUE(near(cleaned.colour(15, 4), {250, 250, 250}));
        }
    }
}

// A smooth sky above a black band, dithered into few colours: no square is
// given a colour far off its own (unchecked error diffusion scattered
// near-black specks over the sky).
TEST_F(PicturePicconv, DitheringLeavesNoSquareFarOff) {
    Image image(64, 16, kBlack);
    for (int x = 0; x < 64; ++x) {
        const double t = x / 63.0;
        image.fill(
            x, 0, x + 1, 13,
            {static_cast<std::uint8_t>(40 + 215 * t), static_cast<std::uint8_t>(80 + 175 * t),
             static_cast<std::uint8_t>(200 + 55 * t)});
    }
    picture_files::write_png(file("in.png"), image, PNG_COLOR_TYPE_RGB, 8, false);
    for (const char* colours : {"4", "6"}) {
        SCOPED_TRACE(colours);
        const Chart chart = convert(file("in.png"), {"-f", "-c", colours});
        double farthest = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Rgba& own = image.at(x, y);
                const auto lab = morva::colour::lab_from_rgb8({own.r, own.g, own.b});
                const auto made =
                    morva::colour::lab_from_rgb8(morva::colour::rgb8_from_palette_entry(
                        static_cast<std::int32_t>(chart.colour(x, y))));
                farthest = std::max(farthest, morva::colour::ciede2000(lab, made));
            }
        }
        EXPECT_LT(farthest, 25);
    }
}

// A face a little above the middle of a picture of many colours: its mouth, a line of
// eight squares of a darker pink, and its eyes keep colours of their own
// (weighed by the whole picture alike, the mouth took the skin's colour).
TEST_F(PicturePicconv, AFacesMouthAndEyesKeepTheirOwnColours) {
    Image image(64, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Hues across, darker at the top, as a busy background.
            const double hue = std::fmod(x / 64.0 + y / 200.0, 1.0) * 6, value = 0.4 + 0.5 * y / 48;
            const double part = hue - std::floor(hue);
            const double low = value * 0.4, falling = value * (1 - 0.6 * part),
                         rising = value * (1 - 0.6 * (1 - part));
            const double rgb[6][3] = {{value, rising, low}, {falling, value, low},
                                      {low, value, rising}, {low, falling, value},
                                      {rising, low, value}, {value, low, falling}};
            const double* c = rgb[static_cast<int>(hue) % 6];
            image.at(x, y) = {static_cast<std::uint8_t>(c[0] * 255),
                              static_cast<std::uint8_t>(c[1] * 255),
                              static_cast<std::uint8_t>(c[2] * 255)};
            const double dx = (x - 32) / 12.0, dy = (y - 18) / 15.0;
            if (dx * dx + dy * dy <= 1)
                image.at(x, y) = {224, 180, 150};
        }
    }
    image.fill(28, 23, 36, 24, {200, 120, 110});
    image.fill(26, 14, 28, 16, {100, 70, 60});
    image.fill(36, 14, 38, 16, {100, 70, 60});
    picture_files::write_png(file("in.png"), image, PNG_COLOR_TYPE_RGB, 8, false);
    const Chart chart = convert(file("in.png"), {"-c", "8"});
    const int skin = chart.squares[18][32];
    for (int x = 28; x < 36; ++x) EXPECT_NE(chart.squares[23][x], skin) << x;
    EXPECT_NE(chart.squares[14][26], skin);
    EXPECT_NE(chart.squares[15][37], skin);
}

// Without dithering a mid grey between black and white threads is one of
// them throughout; with -f about half its squares are each.
TEST_F(PicturePicconv, DitheringMixesTheColours) {
    Image image(20, 10, {188, 188, 188});
    image.fill(0, 0, 1, 10, kBlack);
    image.fill(19, 0, 20, 10, kWhite);
    picture_files::write_png(file("in.png"), image, PNG_COLOR_TYPE_RGB, 8, false);
    tool_test::write_file(file("bw.csv"),
                          "number,name,r,g,b\n1,Black,0,0,0\n2,White,255,255,255\n");
    auto whites = [](const Chart& chart) {
        int count = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 1; x < 19; ++x) count += chart.names[chart.squares[y][x]] == "2 White";
        return count;
    };
    EXPECT_EQ(whites(convert(file("in.png"), {"-t", file("bw.csv")})), 180);
    const int dithered = whites(convert(file("in.png"), {"-f", "-t", file("bw.csv")}));
    EXPECT_GT(dithered, 70);
    EXPECT_LT(dithered, 110);
}

// Bad options, pictures that are not pictures, damaged and cut short:
// a message naming the file, a failing status, the old drawing untouched.
TEST_F(PicturePicconv, RefusalsLeaveTheDrawingAsItWas) {
    Image image = quarters(16, 16);
    picture_files::write_png(file("in.png"), image, PNG_COLOR_TYPE_RGB, 8, false);
    picture_files::write_jpeg(file("in.jpg"), image, JpegKind::colour);
    const std::string png = tool_test::read_file(file("in.png"));
    const std::string jpeg = tool_test::read_file(file("in.jpg"));
    tool_test::write_file(file("cut.png"), png.substr(0, png.size() / 2));
    tool_test::write_file(file("cut.jpg"), jpeg.substr(0, jpeg.size() / 2));
    // The end marker straight after the scan's header: no picture data.
    const std::size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const std::string broken = jpeg.substr(0, scan + 14) + "\xFF\xD9";
    tool_test::write_file(file("corrupt.jpg"), broken);
    tool_test::write_file(file("text.png"), "no picture at all\n");
    std::filesystem::create_directory(file("adir.jpg"));
    tool_test::write_file(file("cut.gif"), std::string("GIF89a\x02\x00\x01\x00\x80\x00\x00", 13));
    // A PNG that says it is 40000 pixels wide.
    tool_test::write_file(
        file("wide.png"),
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x9c\x40\0\0\0\x01\x08\x02\0\0\0"
                    "\x32\x02\x5c\xd3"
                    "\0\0\0\0IDAT\x35\xaf\x06\x1e\0\0\0\0IEND\xae\x42\x60\x82",
                    57));
    // A JPEG that says it is 40000 pixels wide, asked for a chart small
    // enough to decode it at an eighth of that.
    std::string wide_jpeg = jpeg;
    wide_jpeg.replace(wide_jpeg.find("\xFF\xC0") + 7, 2, "\x9c\x40");
    tool_test::write_file(file("wide.jpg"), wide_jpeg);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;  // the start of the standard error
    } cases[] = {
        {{"-c", "1", file("in.png")}, 1, "picconv: -c takes 2 to 16 colours, not \"1\"\n"},
        {{"-c", "17", file("in.png")}, 1, "picconv: -c takes 2 to 16 colours, not \"17\"\n"},
        {{"-w", "0", file("in.png")}, 1, "picconv: -w takes 1 to 32767 squares, not \"0\"\n"},
        {{"-w", "80x", file("in.png")}, 1, "picconv: -w takes 1 to 32767 squares, not \"80x\"\n"},
        {{"-w", "abc", file("in.png")}, 1, "picconv: -w takes 1 to 32767 squares, not \"abc\"\n"},
        {{"-w", "40000", file("in.png")},
         1,
         "picconv: -w takes 1 to 32767 squares, not \"40000\"\n"},
        {{"-l", "-3", file("in.png")}, 1, "picconv: -l takes 1 to 32767 rows, not \"-3\"\n"},
        {{"--clean", "9", file("in.png")}, 1, "picconv: --clean takes 0 to 5, not \"9\"\n"},
        {{"-w", "2", file("missing.png")},
         1,
         "picconv: " + file("missing.png") + ": No such file or directory\n"},
        // Without options, a name not ending in .gif is told as a picture.
        {{file("nosuch.jpg")},
         1,
         "picconv: " + file("nosuch.jpg") + ": No such file or directory\n"},
        {{file("adir.jpg")}, 1, "picconv: " + file("adir.jpg") + ": is a directory\n"},
        {{file("text.png")},
         255,
         "picconv: " + file("text.png") + ": not a GIF, PNG, JPEG, HEIC or WebP picture\n"},
        {{file("cut.png")}, 255, "picconv: " + file("cut.png") + ": "},
        {{file("cut.jpg")}, 255, "picconv: " + file("cut.jpg") + ": "},
        {{file("corrupt.jpg")}, 255, "picconv: " + file("corrupt.jpg") + ": "},
        {{"-w", "5", file("cut.gif")}, 255, "picconv: " + file("cut.gif") + ": "},
        {{file("wide.png")},
         255,
         "picconv: " + file("wide.png") + ": the picture is 40000 x 1 pixels; at most 32768"},
        {{"-w", "32767", "-t", "dmc", file("wide.png")}, 255, "picconv: " + file("wide.png")},
        {{"-w", "10", file("wide.jpg")},
         255,
         "picconv: " + file("wide.jpg") + ": the picture is 40000 x 16 pixels; at most 32768"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        tool_test::write_file(out(), "the drawing before");
        std::vector<std::string> args = c.args;
        args.push_back(out());
        const Result r = picconv(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
        EXPECT_GT(r.err.size(), c.message.size() - 1);
        EXPECT_EQ(tool_test::read_file(out()), "the drawing before");
        EXPECT_EQ(dir.files().size(), 11u);  // the pictures and the drawing: nothing beside it
    }

    // A drawing that cannot be written whole.
    for (const std::string& target : {std::string("/dev/full"), file("no-such-folder/out.pat")}) {
        const Result r = picconv({"-w", "4", file("in.png"), target});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("picconv: " + target + ": ", 0), 0u) << r.err;
    }
}

// A JPEG that states 30000 x 30000 pixels, wanted whole, is refused before
// its pixels are taken, within a little memory.
TEST_F(PicturePicconv, AHugeJpegIsRefusedWithinLittleMemory) {
    picture_files::write_jpeg(file("in.jpg"), quarters(16, 16), JpegKind::colour);
    std::string jpeg = tool_test::read_file(file("in.jpg"));
    const std::size_t frame = jpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    jpeg.replace(frame + 5, 4, "\x75\x30\x75\x30");  // height and width 30000
    tool_test::write_file(file("huge.jpg"), jpeg);
    const tool_test::RunOptions little_memory = tool_test::little_memory(128);
    // (A chart as wide as the picture, so it is not decoded at a smaller scale.)
    const Result r = picconv({"-w", "30000", file("huge.jpg"), out()}, little_memory);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("picconv: " + file("huge.jpg") +
                         ": not enough memory for a picture of 30000 x 30000 pixels"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(out()));
}

}  // namespace
