// The drawing file as bytes: header layout, defaults, records, the reader's
// limits and the writer's write-beside-then-rename.
#include "common/drawing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "tool_run.h"

namespace {

namespace drawing = morva::drawing;
using tool_test::get_le;
using tool_test::ScratchDirectory;

// The string is built with an explicit length because the header contains zero bytes. As strings,
// two headers can be compared whole, padding included.
std::string header_of(const drawing::Header& header) {
    unsigned char bytes[drawing::kHeaderSize];
    drawing::encode_header(header, bytes);
    return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

// The offsets below follow from the fields in order: 5 tag bytes, 16 palette entries of 4 bytes
// from 5, 16 patno values of 2 bytes from 69, 16 names of 30 bytes from 101, then rows at 581 and
// columns at 585, which makes 589 bytes.
TEST(DrawingHeader, LayoutIsLittleEndianRowsBeforeColumns) {
    drawing::Header header = drawing::tool_default_header();
    header.rows = 80;
    header.columns = 120;
    header.palette[1] = drawing::rgb(1, 2, 3);
    header.patno[2] = -2;
    drawing::set_name(header, 15, "LAST");
    const std::string bytes = header_of(header);
    ASSERT_EQ(bytes.size(), 589u);
    EXPECT_EQ(bytes.substr(0, 5), "MV1.4");
    EXPECT_EQ(bytes.substr(9, 4), std::string("\x01\x02\x03\x00", 4));
    // Element 2 lies 4 bytes into patno, and -2 in 16 bits is 0xFFFE, so negative values must
    // survive as two's complement.
    EXPECT_EQ(get_le(bytes, 69 + 4, 2), 0xFFFEu);
    // The rest of the 30-byte field must be zero, so no leftover of the default name "color16" may
    // remain behind the shorter one.
    EXPECT_EQ(bytes.substr(101 + 15 * 30, 30), std::string("LAST") + std::string(26, '\0'));
    EXPECT_EQ(get_le(bytes, 581, 4), 80u);
    EXPECT_EQ(get_le(bytes, 585, 4), 120u);

    // Encoding the decoded header again checks all fields in one comparison: one that
    // decode_header() dropped or misplaced would change the bytes.
    const auto back = drawing::decode_header(reinterpret_cast<const unsigned char*>(bytes.data()));
    EXPECT_EQ(header_of(back), bytes);
}

TEST(DrawingHeader, Defaults) {
    const auto editor = drawing::editor_default_header();
    // The editor's default is a permutation of 0 to 15 with the first five out of order, so patno
    // must not be taken for the index.
    const std::int16_t patno[] = {3, 1, 4, 0, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(editor.patno[i], patno[i]) << i;
    EXPECT_EQ(drawing::name_of(editor, 0), "BLACK");
    EXPECT_EQ(drawing::name_of(editor, 6), "BROWN");
    EXPECT_EQ(drawing::name_of(editor, 15), "BRIGHTWHITE");
    EXPECT_EQ(editor.palette[6], 0x0000152A);   // 42/21/0
    EXPECT_EQ(editor.palette[9], 0x003F1515);   // 21/21/63
    EXPECT_EQ(editor.palette[15], 0x003F3F3F);  // 63/63/63
    EXPECT_EQ(editor.columns, 100);
    EXPECT_EQ(editor.rows, 200);

    const auto tools = drawing::tool_default_header();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(tools.patno[i], i);
        EXPECT_EQ(drawing::name_of(tools, i), "color" + std::to_string(i + 1));
        // The greys climb in steps of four from 3 for i = 0 to 63 for i = 15, the top of the 6-bit
        // palette range. Names count from 1 while patno counts from 0.
        const int grey = 4 * (i + 1) - 1;
        EXPECT_EQ(tools.palette[i], drawing::rgb(grey, grey, grey));
    }
}

TEST(DrawingHeader, NamesAreCutToTheirField) {
    drawing::Header header = drawing::tool_default_header();
    drawing::set_name(header, 3, std::string(40, 'N'));
    // A field has 30 bytes and the last one is kept for the terminator, so 40 characters are cut
    // to 29.
    EXPECT_EQ(drawing::name_of(header, 3), std::string(29, 'N'));
    EXPECT_EQ(header.names[3][29], '\0');
}

// The comparison is case-sensitive, and whatever follows "MV1" is accepted, so files with another
// minor version can still be read.
TEST(DrawingTag, FirstThreeCharactersDecide) {
    EXPECT_TRUE(drawing::tag_ok("MV1.4"));
    EXPECT_TRUE(drawing::tag_ok("MV1zz"));
    EXPECT_FALSE(drawing::tag_ok("MV2.0"));
    EXPECT_FALSE(drawing::tag_ok("mv1.4"));
}

// GoogleTest builds a new fixture for each test, so each one starts with its own scratch
// directory. Tests that count dir.files() rely on this to notice leftover temporary files.
class DrawingFiles : public ::testing::Test {
  protected:
    std::string path(const char* name = "d.pat") const { return dir / name; }
    ScratchDirectory dir;
};

TEST_F(DrawingFiles, WriterLaysOutHeaderAndRecords) {
    drawing::Writer writer;
    ASSERT_TRUE(writer.open(path()));
    auto header = drawing::editor_default_header();
    ASSERT_TRUE(writer.write_header(header));
    ASSERT_TRUE(writer.write_record(3, 1, 4));
    ASSERT_TRUE(writer.write_record(-1, 300, 15));
    ASSERT_TRUE(writer.close());
    const std::string bytes = tool_test::read_file(path());
    EXPECT_EQ(bytes.substr(0, 589), header_of(header));
    // A record is five bytes without padding: x and y as little-endian 16-bit values, then one
    // byte of colour. 300 is 0x012C and is stored as 2C 01; -1 is stored as FF FF. The length is
    // passed because the literal contains zero bytes.
    EXPECT_EQ(bytes.substr(589), std::string("\x03\x00\x01\x00\x04\xFF\xFF\x2C\x01\x0F", 10));
}

TEST_F(DrawingFiles, ReaderTakesWholeRecordsOnly) {
    struct Case {
        std::size_t extra;  // bytes after the header
        std::size_t records;
    };
    // The record count is the extra bytes divided by five, rounded down: 12 bytes give two records
    // and two stray bytes, 4 give none. The last case is 300003 bytes, more than one 256 KiB
    // block.
    for (Case c : {Case{0, 0}, Case{12, 2}, Case{5, 1}, Case{4, 0}, Case{60000 * 5 + 3, 60000}}) {
        std::string bytes = tool_test::header_bytes(7, 9, "MV1xy");
        // The bytes repeat 0, 1, 2, 3, 4, so every whole record reads x 0x0100, y 0x0302, colour
        // 4. A reader that lost its place by even one byte would return other values.
        for (std::size_t i = 0; i < c.extra; ++i) bytes.push_back(static_cast<char>(i % 5));
        tool_test::write_file(path(), bytes);
        drawing::Reader reader;
        ASSERT_TRUE(reader.open(path()));
        drawing::Header header;
        ASSERT_TRUE(reader.read_header(header)) << c.extra;
        // The tag fills its five bytes without a terminator, so its length has to be given.
        EXPECT_EQ(std::string(header.tag, 5), "MV1xy");
        EXPECT_EQ(header.rows, 7);
        EXPECT_EQ(header.columns, 9);
        EXPECT_EQ(drawing::name_of(header, 2), "c2");
        std::size_t count = 0;
        drawing::Record record;
        while (reader.read_record(record)) {
            EXPECT_EQ(record.x, 0x0100);
            EXPECT_EQ(record.y, 0x0302);
            EXPECT_EQ(record.color, 4);
            ++count;
        }
        EXPECT_EQ(count, c.records) << c.extra;
    }
}

// Files of a few megabytes are read ahead on a second thread: every record
// comes in file order whichever way it is taken, a trailing fragment is
// dropped also where the file ends on a block's end, and a reader closed or
// opened again halfway through starts afresh.
TEST_F(DrawingFiles, LargeFilesComeWholeAndInOrder) {
    // Position k in the file decides the record, for example k = 30001 gives x 1, y 1, colour 1.
    // Since x and y together identify k, a lost, repeated or swapped record shows. The modulus
    // keeps x within 16 bits.
    auto expected = [](std::size_t k) {
        return drawing::Record{static_cast<std::int16_t>(k % 30000),
                               static_cast<std::int16_t>(k / 30000),
                               static_cast<std::uint8_t>(k % 16)};
    };
    struct Case {
        std::size_t records;
        std::size_t fragment;  // bytes after the last whole record
    };
    // 589 + 5 * 629027 + 4 bytes are 12 blocks of 256 KiB exactly.
    for (Case c : {Case{600000, 0}, Case{629027, 4}, Case{700001, 2}}) {
        SCOPED_TRACE(testing::Message() << c.records << " records");
        // The header announces 21 rows, yet the case of 700001 records reaches y 23: the reader
        // passes records on without checking them against the header.
        std::string bytes = tool_test::header_bytes(21, 30000);
        std::vector<unsigned char> record(drawing::kRecordSize);
        for (std::size_t k = 0; k < c.records; ++k) {
            // A 256 KiB block is not a multiple of five bytes, so some records lie across the end
            // of a block and have to be joined.
            drawing::encode_record(expected(k), record.data());
            bytes.append(record.begin(), record.end());
        }
        bytes.append(c.fragment, '\x7f');
        tool_test::write_file(path(), bytes);

        drawing::Reader reader;
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(reader.open(path()));  // the second pass opens it again
            drawing::Header header;
            ASSERT_TRUE(reader.read_header(header));
            std::size_t count = 0;
            // One flag is kept for the whole file, so a fault gives one failure instead of
            // hundreds of thousands.
            bool in_order = true;
            drawing::Record one;
            const unsigned char* block = nullptr;
            // Record by record and block by block in turn.
            for (bool by_block = false;; by_block = !by_block) {
                // The loop starts with a single record, so take_records() has to continue in the
                // middle of a block, right after the record already read. The loop ends at
                // whichever call first finds nothing left.
                if (by_block) {
                    const std::size_t taken = reader.take_records(block);
                    if (taken == 0)
                        break;
                    for (std::size_t i = 0; i < taken; ++i, ++count) {
                        // The records in a block are packed bytes, so they are decoded one by one
                        // at steps of kRecordSize. The block is used up before the reader is
                        // called again.
                        const drawing::Record r =
                            drawing::decode_record(block + i * drawing::kRecordSize);
                        const drawing::Record e = expected(count);
                        in_order = in_order && r.x == e.x && r.y == e.y && r.color == e.color;
                    }
                } else {
                    if (!reader.read_record(one))
                        break;
                    const drawing::Record e = expected(count++);
                    in_order = in_order && one.x == e.x && one.y == e.y && one.color == e.color;
                }
            }
            EXPECT_TRUE(in_order);
            // The flag covers just the records that came, so a lost tail shows only in this count.
            EXPECT_EQ(count, c.records);
        }
        // Closed with blocks read ahead and not taken.
        ASSERT_TRUE(reader.open(path()));
        drawing::Header header;
        ASSERT_TRUE(reader.read_header(header));
        const unsigned char* block = nullptr;
        // The file is about 3 MB or more, over eleven blocks, so after two of them much is still
        // unread when the reader is closed.
        ASSERT_GT(reader.take_records(block), 0u);
        ASSERT_GT(reader.take_records(block), 0u);
        reader.close();
        drawing::Record after;
        // Blocks that were read ahead must not be handed out after close().
        EXPECT_FALSE(reader.read_record(after));
    }
}

TEST_F(DrawingFiles, ShortFilesAreRefused) {
    drawing::Reader reader;
    EXPECT_FALSE(reader.open(path("missing.pat")));

    // Four bytes are one short of the tag.
    tool_test::write_file(path(), "MV1.");
    ASSERT_TRUE(reader.open(path()));
    char tag[5];
    EXPECT_FALSE(reader.read_tag(tag));

    // 588 bytes are one short of a header, so the tag can be read and the failure comes in the
    // second half. read_header_after_tag() continues where read_tag() stopped, so the two must be
    // called in this order.
    tool_test::write_file(path(), tool_test::header_bytes(1, 1).substr(0, 588));
    ASSERT_TRUE(reader.open(path()));
    drawing::Header header;
    ASSERT_TRUE(reader.read_tag(header.tag));
    EXPECT_FALSE(reader.read_header_after_tag(header));
}

TEST_F(DrawingFiles, HeaderlessRecordFile) {
    drawing::Writer writer;
    // Neither side insists on a header: the file is the five bytes of one record, and the reader
    // takes its first record from byte 0.
    ASSERT_TRUE(writer.open(path(), drawing::Writer::Mode::in_place));
    ASSERT_TRUE(writer.write_record(1, 2, 3));
    ASSERT_TRUE(writer.close());
    drawing::Reader reader;
    ASSERT_TRUE(reader.open(path()));
    drawing::Record record;
    ASSERT_TRUE(reader.read_record(record));
    EXPECT_EQ(record.x, 1);
    EXPECT_EQ(record.y, 2);
    EXPECT_EQ(record.color, 3);
    EXPECT_FALSE(reader.read_record(record));
}

TEST_F(DrawingFiles, TargetChangesOnlyWhenTheWriterCloses) {
    tool_test::write_file(path(), "old");
    // The mode is set explicitly so that the check at the end does not depend on the umask.
    // Closing renames a new file over the old one, so the writer has to carry the permissions
    // across.
    chmod(path().c_str(), 0640);
    {
        drawing::Writer writer;
        ASSERT_TRUE(writer.open(path()));
        ASSERT_TRUE(writer.write_header(drawing::tool_default_header()));
        EXPECT_EQ(tool_test::read_file(path()), "old");
        // Abandoned without close(): the old file stays, no partial file is left.
    }
    EXPECT_EQ(tool_test::read_file(path()), "old");
    // A single file in the directory means the destructor removed the partial file beside the
    // target.
    EXPECT_EQ(dir.files().size(), 1u);

    drawing::Writer writer;
    ASSERT_TRUE(writer.open(path()));
    ASSERT_TRUE(writer.write_header(drawing::tool_default_header()));
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(tool_test::read_file(path()).size(), 589u);
    EXPECT_EQ(dir.files().size(), 1u);
    struct stat info;
    ASSERT_EQ(stat(path().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its permissions";
}

TEST_F(DrawingFiles, LinkStaysALink) {
    tool_test::write_file(path("real.pat"), "old");
    // The link's target is relative and so resolves against the link's own directory.
    std::filesystem::create_symlink("real.pat", path("link.pat"));
    drawing::Writer writer;
    ASSERT_TRUE(writer.open(path("link.pat")));
    ASSERT_TRUE(writer.write_header(drawing::tool_default_header()));
    ASSERT_TRUE(writer.close());
    // A rename onto the link itself would put a regular file in its place and leave real.pat with
    // "old". The writer therefore has to work on the file the link points to.
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.pat")));
    EXPECT_EQ(tool_test::read_file(path("real.pat")).size(), 589u);
}

TEST_F(DrawingFiles, FailedWritesAreSeenByTheCaller) {
    drawing::Writer writer;
    EXPECT_FALSE(writer.open(path("no-such-folder/d.pat")));

    // A full disk: the header fails at once, records at the latest on close.
    ASSERT_TRUE(writer.open("/dev/full"));
    EXPECT_FALSE(writer.write_header(drawing::tool_default_header()));
    EXPECT_TRUE(writer.failed());
    EXPECT_FALSE(writer.close());

    ASSERT_TRUE(writer.open("/dev/full"));
    bool all_taken = true;
    // The write stands left of && so that it still runs after a failure; the other way round the
    // loop would stop writing at the first false. The 100000 records are 500000 bytes, enough to
    // fill a block before close().
    for (int i = 0; i < 100000; ++i) all_taken = writer.write_record(1, 1, 1) && all_taken;
    EXPECT_FALSE(all_taken) << "a block that could not be written shows in write_record";
    EXPECT_FALSE(writer.close());
}

// Records laid out by the caller and handed over a line at a time go into
// the same blocks as one write_record() each: the same bytes, and on a full
// disk the same calls report the failed blocks (one record a line shows each
// call; long lines cross the blocks' ends).
TEST_F(DrawingFiles, LinesOfRecordsAreWrittenAsRecordByRecord) {
    for (int width : {1, 3001}) {
        // Width 1 gives 120000 lines and width 3001 gives 39, about 600 kB of records either way.
        const int lines = 120000 / width;  // a few blocks
        std::vector<unsigned char> line(width * drawing::kRecordSize);
        auto square = [&](int x, int y) {
            return drawing::Record{static_cast<std::int16_t>(x),
                                   static_cast<std::int16_t>(y % 30000),
                                   static_cast<std::uint8_t>((x + y) % 16)};
        };
        for (bool full_disk : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "width " << width << (full_disk ? ", full disk" : ""));
            const std::string one = full_disk ? "/dev/full" : path("one.pat");
            const std::string many = full_disk ? "/dev/full" : path("many.pat");
            drawing::Writer by_record, by_line;
            ASSERT_TRUE(by_record.open(one));
            ASSERT_TRUE(by_line.open(many));
            std::vector<bool> record_results, line_results;
            for (int y = 0; y < lines; ++y) {
                bool ok = true;
                for (int x = 0; x < width; ++x) {
                    // The call comes before "&& ok" so that a failed record does not skip the rest
                    // of the line, which would leave the two writers with different bytes in their
                    // blocks.
                    ok = by_record.write_record(square(x, y)) && ok;
                    drawing::encode_record(square(x, y), &line[x * drawing::kRecordSize]);
                }
                record_results.push_back(ok);
                line_results.push_back(by_line.write_records(line.data(), width));
            }
            // A line counts as failed in the first list if any of its records did, which is what
            // write_records() reports for the whole line.
            EXPECT_EQ(line_results, record_results);
            EXPECT_EQ(by_line.close(), by_record.close());
            if (full_disk) {
                // At least two lines must fail, so a writer that reported just its first failed
                // block would not pass.
                EXPECT_GE(std::count(line_results.begin(), line_results.end(), false), 2);
            } else {
                const std::string bytes = tool_test::read_file(many);
                EXPECT_EQ(bytes.size(), std::size_t{1} * lines * width * drawing::kRecordSize);
                // A plain comparison inside EXPECT_TRUE keeps a failure from printing two files of
                // some 600 kB.
                EXPECT_TRUE(bytes == tool_test::read_file(one));
            }
        }
    }
}

// Records laid out in the writer's own block give the same file as
// write_record(); on a full disk the block that has to make room fails.
TEST_F(DrawingFiles, RecordsLaidOutInTheWritersBlock) {
    constexpr std::size_t kLine = 3001;  // lines of records cross the blocks' ends
    constexpr int kLines = 40;
    auto square = [](std::size_t x, int y) {
        return drawing::Record{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                               static_cast<std::uint8_t>((x + y) % 16)};
    };
    drawing::Writer by_record, in_block;
    ASSERT_TRUE(by_record.open(path("one.pat")));
    ASSERT_TRUE(in_block.open(path("room.pat")));
    for (int y = 0; y < kLines; ++y) {
        // record_room() returns space for kLine records in one piece. When the rest of the block
        // is too small the block must be written out first, and that is where a full disk shows as
        // null.
        unsigned char* room = in_block.record_room(kLine);
        ASSERT_NE(room, nullptr);
        for (std::size_t x = 0; x < kLine; ++x) {
            ASSERT_TRUE(by_record.write_record(square(x, y)));
            drawing::encode_record(square(x, y), room + x * drawing::kRecordSize);
        }
        // add_records() decides how much counts, and it may be less than the room asked for. Odd
        // lines commit 3000 of 3001 records, and the next line is laid over the one left out.
        in_block.add_records(kLine - y % 2);  // the last record of odd lines is left out
    }
    ASSERT_TRUE(by_record.close());
    ASSERT_TRUE(in_block.close());
    std::string expected = tool_test::read_file(path("one.pat"));
    for (int y = kLines - 1; y >= 0; y -= 2)
        expected.erase((y * kLine + kLine - 1) * drawing::kRecordSize, drawing::kRecordSize);
    EXPECT_TRUE(tool_test::read_file(path("room.pat")) == expected);

    drawing::Writer full;
    ASSERT_TRUE(full.open("/dev/full"));
    // 1 << 20 records would need 5 MB in one piece, so the request is refused and not split.
    EXPECT_EQ(full.record_room(1u << 20), nullptr) << "more than a block holds";
    ASSERT_TRUE(full.open("/dev/full"));
    int lines = 0;
    // The loop should end when record_room() returns null because a full block could not be
    // written. The limit of 1000 lines, about 15 MB, keeps the test from running forever if the
    // failure is never reported.
    for (unsigned char* room; (room = full.record_room(kLine)) != nullptr && lines < 1000; ++lines)
        full.add_records(kLine);
    EXPECT_LT(lines, 1000);
    EXPECT_TRUE(full.failed());
    EXPECT_FALSE(full.close());
}

TEST_F(DrawingFiles, WholeFileWrittenAtomically) {
    EXPECT_TRUE(morva::write_file_atomically(path(), "abc", 3));
    EXPECT_EQ(tool_test::read_file(path()), "abc");
    EXPECT_FALSE(morva::write_file_atomically("/dev/full", "abc", 3));
    EXPECT_FALSE(morva::write_file_atomically(path("no-such-folder/x"), "abc", 3));
    // The one file is the d.pat of the first call, so the failed calls left nothing behind here.
    EXPECT_EQ(dir.files().size(), 1u);
}

}  // namespace
