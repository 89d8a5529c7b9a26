// The table of file formats: each format's sniffer knows its own files and
// none of the others', each format reads back what it wrote, a file's name
// picks the format it is written in, and the desktop's file types are the
// table's.
#include "common/file_formats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/drawing_file.h"

namespace {

namespace formats = morva::formats;
namespace model = morva::model;

class FileFormats : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the real name over the six X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/morva-formats-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override {
        // A recorded name that was never created, or was recorded twice, makes remove fail, and
        // that is ignored. A file made without path() would stay behind and keep rmdir from
        // removing the directory.
        for (const std::string& name : made_) std::remove(name.c_str());
        rmdir(directory_.c_str());
    }
    // Records the name for TearDown and creates nothing, so it also serves for files that must be
    // missing. Returns a copy because a later push_back may move the strings in made_.
    std::string path(const std::string& name) {
        made_.push_back(directory_ + "/" + name);
        return made_.back();
    }

    // A sample file of each format, and one of none.
    std::string drawing_sample() {
        morva::drawing::Drawing drawing;
        drawing.header = morva::drawing::tool_default_header();
        drawing.header.columns = 5;
        drawing.header.rows = 4;
        morva::drawing::set_name(drawing.header, 3, "DMC 310 Black");
        // A record is x, y, colour. On this 5 x 4 sheet {0, 0, 3} and {4, 3, 7} are opposite
        // corners, so an error at either edge shows in the round trip.
        drawing.records = {{0, 0, 3}, {4, 3, 7}, {2, 1, 15}, {1, 2, 0}};
        const std::string name = path("sample.pat");
        morva::drawing::Writer writer;
        EXPECT_TRUE(writer.open(name));
        EXPECT_TRUE(writer.write_header(drawing.header));
        for (const auto& record : drawing.records) EXPECT_TRUE(writer.write_record(record));
        EXPECT_TRUE(writer.close());
        return name;
    }
    std::string sample_of(const formats::Format& format) {
        // Formats are told apart by address, so drawing() has to return the table's own entry. Any
        // other format gets the OXS fixture; a third one would need a sample of its own here.
        return &format == &formats::drawing() ? drawing_sample()
                                              : std::string(OXS_FIXTURES "/twenty-colours.oxs");
    }

    std::string directory_;
    std::vector<std::string> made_;
};

TEST_F(FileFormats, EachSnifferKnowsItsOwnFilesOnly) {
    const std::string other = path("picture.png");
    std::ofstream(other) << "\x89PNG\r\n\x1a\n not a chart";
    EXPECT_EQ(formats::sniff_file(other), nullptr);
    EXPECT_EQ(formats::sniff_file(path("missing.pat")), nullptr);
    for (const formats::Format& sample_format : formats::all()) {
        const std::string sample = sample_of(sample_format);
        EXPECT_EQ(formats::sniff_file(sample), &sample_format) << sample;
        std::ifstream file(sample, std::ios::binary);
        char start[formats::kSniffBytes];
        file.read(start, sizeof start);
        const auto* bytes = reinterpret_cast<const unsigned char*>(start);
        // Tries each sniffer on each sample; only a format paired with its own sample may answer
        // true. gcount gives the bytes really read, since a sample may be shorter than
        // kSniffBytes.
        for (const formats::Format& format : formats::all())
            EXPECT_EQ(format.sniff(bytes, static_cast<std::size_t>(file.gcount())),
                      &format == &sample_format)
                << format.name << " on " << sample;
    }
}

TEST_F(FileFormats, EachFormatReadsBackWhatItWrote) {
    for (const formats::Format& format : formats::all()) {
        const std::string sample = sample_of(format);
        model::Chart read, again;
        model::Report report;
        std::string error;
        ASSERT_TRUE(format.read(sample, read, report, error)) << sample << ": " << error;
        EXPECT_FALSE(read.crosses.empty()) << sample;
        const std::string copy = path(std::string("copy") + format.endings.front());
        ASSERT_TRUE(format.write(copy, read, report)) << copy;
        ASSERT_TRUE(format.read(copy, again, report, error)) << copy << ": " << error;
        // The title is the file's name where the format has none of its own.
        if (&format == &formats::drawing())
            again.title = read.title;
        // Compares the charts of the two reads, so the copy need not match the sample byte for
        // byte.
        EXPECT_EQ(again, read) << format.name;
        EXPECT_FALSE(format.read(path("missing"), again, report, error));
    }
    // Neither reads the other's files.
    model::Chart chart;
    model::Report report;
    std::string error;
    EXPECT_FALSE(formats::oxs().read(drawing_sample(), chart, report, error));
    EXPECT_FALSE(formats::drawing().read(OXS_FIXTURES "/twenty-colours.oxs", chart, report, error));
    // Both calls share error, so this is the text of the second refusal.
    EXPECT_EQ(error, "not a drawing");
}

TEST(FileFormatNames, TheEndingPicksTheFormatAndAnyOtherIsADrawing) {
    // "dir.oxs/A.PAT" shows that a directory's ending does not count and that case is ignored;
    // "oxs" has no dot, so it is a plain name. The format is held by reference because the test
    // compares addresses.
    const struct {
        const char* name;
        const formats::Format& format;
    } cases[] = {{"a.pat", formats::drawing()},     {"dir.oxs/A.PAT", formats::drawing()},
                 {"b.oxs", formats::oxs()},         {"C.OXS", formats::oxs()},
                 {"chart.xml", formats::drawing()}, {"oxs", formats::drawing()}};
    for (const auto& entry : cases)
        EXPECT_EQ(&formats::for_name(entry.name), &entry.format) << entry.name;
}

// Every format is a file type of the desktop, with its endings.
TEST(FileFormatNames, TheDesktopKnowsEveryFormat) {
    // If this file cannot be opened, mime stays empty and the first ASSERT_NE below fails.
    std::ifstream file(PACKAGING_DIR "/morva-mime.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string mime = text.str();
    for (const formats::Format& format : formats::all()) {
        const std::size_t start = mime.find(std::string("<mime-type type=\"") + format.mime_type);
        ASSERT_NE(start, std::string::npos) << format.mime_type;
        // Cuts out this type's element up to its closing tag, so a glob listed under another type
        // cannot satisfy the check.
        const std::string entry = mime.substr(start, mime.find("</mime-type>", start) - start);
        for (const std::string& ending : format.endings)
            EXPECT_NE(entry.find("<glob pattern=\"*" + ending + "\"/>"), std::string::npos)
                << format.mime_type << " " << ending;
    }
}

}  // namespace
