// The drawing file: a 589-byte header (tag, palette, print-symbol numbers,
// colour names, rows, columns) followed by one 5-byte record (x, y, colour) for
// each occupied square, all numbers little-endian. The editor, picconv and
// chartscale all read and write drawings through this one implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"

namespace morva::drawing {

inline constexpr int kColourCount = 16;              // colours in the palette
inline constexpr int kNameLength = 30;               // bytes of one colour-name field
inline constexpr std::size_t kTagSize = 5;           // "MV1.4", no terminator
inline constexpr std::size_t kPaletteSize = 64;      // 16 entries of 4 bytes
inline constexpr std::size_t kPatnoSize = 32;        // 16 signed 16-bit numbers
inline constexpr std::size_t kNamesSize = 480;       // 16 fields of 30 bytes
inline constexpr std::size_t kHeaderSize = 589;      // tag .. columns
inline constexpr std::size_t kRecordSize = 5;        // x, y, colour
inline constexpr char kTag[] = "MV1.4";              // what writers always write
inline constexpr std::int16_t kMaxPosition = 32767;  // largest x or y a record holds

// Byte offsets of the header fields.
inline constexpr std::size_t kPaletteOffset = 5;
inline constexpr std::size_t kPatnoOffset = 69;
inline constexpr std::size_t kNamesOffset = 101;
inline constexpr std::size_t kRowsOffset = 581;
inline constexpr std::size_t kColumnsOffset = 585;

struct Header {
    char tag[kTagSize];                     // as read; written as "MV1.4"
    std::int32_t palette[kColourCount];     // 0x00BBGGRR, red/green/blue 0-63
    std::int16_t patno[kColourCount];       // print symbol of each colour
    char names[kColourCount][kNameLength];  // 0-terminated, rest of the field zero
    std::int32_t rows;                      // sheet height (ALEN, `len`)
    std::int32_t columns;                   // sheet width (AWID, `wid`)
};

struct Record {
    std::int16_t x;      // column, 0 at the left
    std::int16_t y;      // row, 0 at the bottom
    std::uint8_t color;  // palette index 0-15
};

// A whole drawing held in memory: its header and one record per occupied
// square, as a file holds them.
struct Drawing {
    Header header;
    std::vector<Record> records;
};

// The record in the 5 bytes at `bytes`.
inline Record decode_record(const unsigned char* bytes) {
    return Record{static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8)),
                  static_cast<std::int16_t>(bytes[2] | (bytes[3] << 8)), bytes[4]};
}

// The 5 bytes of `record`, at `bytes`.
inline void encode_record(const Record& record, unsigned char* bytes) {
    bytes[0] = static_cast<unsigned char>(record.x);
    bytes[1] = static_cast<unsigned char>(static_cast<std::uint16_t>(record.x) >> 8);
    bytes[2] = static_cast<unsigned char>(record.y);
    bytes[3] = static_cast<unsigned char>(static_cast<std::uint16_t>(record.y) >> 8);
    bytes[4] = record.color;
}

// Palette entry from 6-bit red, green and blue.
constexpr std::int32_t rgb(int red, int green, int blue) {
    return static_cast<std::int32_t>((blue << 16) | (green << 8) | red);
}

// The editor's header without a configuration file: the standard 16 colours,
// symbols 3, 1, 4, 0, 2, 5, 6, ..., 15, names "BLACK" .. "BRIGHTWHITE", and the
// default sheet of 100 columns by 200 rows.
Header editor_default_header();

// The tools' header: the grey ramp 3, 7, ..., 63, symbols 0 to 15, names
// "color1" .. "color16", no rows or columns.
Header tool_default_header();

// True when the first three characters of the 5-byte tag are "MV1".
bool tag_ok(const char* tag);

// Sets the name of a colour; a name longer than 29 bytes is cut there.
void set_name(Header& header, int colour, std::string_view name);
std::string name_of(const Header& header, int colour);

// The 589 bytes of a header, and back.
void encode_header(const Header& header, unsigned char* bytes);
Header decode_header(const unsigned char* bytes);

// Writes `drawing` as the file `path`, built beside it and put in its place
// only when whole. `stop`, when given, is asked between records: once it
// says stop nothing is written, `stopped` is set and the result is true.
// False (errno saying why) when the drawing could not be written.
bool write_file(const std::string& path, const Drawing& drawing,
                const std::function<bool()>& stop = {}, bool* stopped = nullptr);

// Reads a drawing (or a headerless record file) in byte mode, a block at a
// time.
class Reader {
  public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool open(const std::string& path);
    bool is_open() const { return stream_ != nullptr; }
    void close();

    // The first 5 bytes; false when the file is shorter.
    bool read_tag(char* tag);
    // The rest of the header after the tag; false when it is cut short.
    bool read_header_after_tag(Header& header);
    // Tag and rest in one; false when the file is shorter than a header. The
    // tag is not judged: see tag_ok().
    bool read_header(Header& header);

    // The next record; false at the end of the data (end of file, a read
    // error, or a trailing fragment shorter than 5 bytes).
    bool read_record(Record& record) {
        if (end_ - position_ < kRecordSize && !refill(kRecordSize)) {
            return false;
        }
        record = decode_record(data_ + position_);
        position_ += kRecordSize;
        return true;
    }

    // For readers that walk many records: the whole records held at the
    // moment (reading more when none is held), taken as read. Returns their
    // number, 0 at the end of the data; `bytes` points at the first one.
    std::size_t take_records(const unsigned char*& bytes) {
        if (end_ - position_ < kRecordSize && !refill(kRecordSize)) {
            return 0;
        }
        const std::size_t count = (end_ - position_) / kRecordSize;
        bytes = data_ + position_;
        position_ += count * kRecordSize;
        return count;
    }

  private:
    bool refill(std::size_t wanted);
    bool take(unsigned char* out, std::size_t count);

    std::FILE* stream_ = nullptr;
    std::vector<unsigned char> buffer_;   // the read area and room before it
    unsigned char* read_area_ = nullptr;  // in buffer_, on a page boundary
    unsigned char* data_ = nullptr;       // the bytes held, in buffer_
    std::size_t position_ = 0;            // next unread byte in data_
    std::size_t end_ = 0;                 // bytes held in data_
};

// Writes a drawing. By default the file is built beside the target and renamed
// over it by close(), so a drawing is written completely or not at all.
class Writer {
  public:
    enum class Mode {
        replace,   // beside the target, renamed into place by close()
        in_place,  // the target itself, created or truncated (scratch files)
    };

    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Creates the file; false when it cannot be created.
    bool open(const std::string& path, Mode mode = Mode::replace);
    bool is_open() const { return file_.is_open(); }

    // Tag "MV1.4", palette, symbols, names, rows, columns, each block written
    // and counted; false on a short write.
    bool write_header(const Header& header);

    // Records are gathered and written in large blocks: false when a block
    // that this call sent could not be written completely.
    bool write_record(const Record& record) {
        if (used_ + kRecordSize > buffer_.size() && !flush(false)) {
            return false;
        }
        encode_record(record, buffer_.data() + used_);
        used_ += kRecordSize;
        return true;
    }
    bool write_record(std::int16_t x, std::int16_t y, std::uint8_t color) {
        return write_record(Record{x, y, color});
    }

    // `count` records already laid out (encode_record()) at `bytes`, gathered
    // into the same blocks as one write_record() each would be; false when a
    // block that this call sent could not be written completely.
    bool write_records(const unsigned char* bytes, std::size_t count);

    // For writers that lay out many records themselves: room for `count`
    // records (at most a block's worth, 52 428) after those gathered, the
    // gathered block written first when they would not fit. The caller lays
    // out records there (encode_record()) and then hands over how many with
    // add_records(). Null when the block that had to be written could not be
    // (or `count` is more than a block holds).
    unsigned char* record_room(std::size_t count);
    void add_records(std::size_t count) { used_ += count * kRecordSize; }

    // True when the file written can be read back and rewritten before
    // close(): a regular file, not a device or a pipe.
    bool can_rewrite() const;

    // Before close(): removes the records from record `first` on (counted
    // from 0 after the header) for which `drop` is true and closes the gap.
    // False, and the writer has failed, when the file cannot be rewritten.
    bool remove_records(std::size_t first, const std::function<bool(const Record&)>& drop);

    // Writes what is left and puts the file in place. False when anything
    // written since open() failed; the target is then left as it was (in
    // replace mode) and the partial file removed.
    bool close();

    // Abandons the file; the target is left as it was (in replace mode).
    void discard();

    // True once any write has failed.
    bool failed() const { return failed_; }

  private:
    // Writes the bytes gathered: all of them, or (`whole` false, to make room)
    // those up to the last multiple of a block's size in the file that they
    // reach, the rest kept at the front of the buffer: the writes then fill
    // the file's pages a whole block at a time, on the block's boundaries.
    bool flush(bool whole = true);
    bool put(const unsigned char* bytes, std::size_t count);

    AtomicFile file_;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;  // bytes of the file written so far
    bool failed_ = false;
};

}  // namespace morva::drawing
