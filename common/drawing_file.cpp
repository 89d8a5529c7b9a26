/*
 * Translates drawings between memory and the little-endian file layout, and streams them in large
 * blocks. Reader hands out the bytes between position_ and end_ and carries an item cut by a
 * block's end over to the next refill(). Writer gathers records in buffer_; flush() passes them to
 * put(), which counts them in written_ and keeps any failure in failed_ for close() to judge. A
 * Writer is opened, filled and closed, in that order, and destroying it before close() abandons
 * the file. write_file() runs that sequence for a drawing held in memory.
 */
#include "common/drawing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace morva::drawing {

namespace {

constexpr std::size_t kReadBlock = 1 << 18;     // bytes read from the file at once
constexpr std::size_t kPage = 4096;             // the read area begins on such a boundary
// No take() asks for more than a header, so what refill() carries over fits in this much room.
constexpr std::size_t kHeldMost = kHeaderSize;  // bytes kept from one read to the next
constexpr std::size_t kWriteBlock = 1 << 18;    // bytes of records written at once
// Lets the gathered bytes run past a block boundary, so that a flush can end on it and keep the
// remainder.
constexpr std::size_t kWriteSlack = 1 << 14;    // gathered beyond a block before it is written

constexpr const char* kEditorNames[kColourCount] = {
    "BLACK",    "BLUE",         "GREEN",  "CYAN",       "RED",        "MAGENTA",
    "BROWN",    "WHITE",        "GRAY",   "LIGHTBLUE",  "LIGHTGREEN", "LIGHTCYAN",
    "LIGHTRED", "LIGHTMAGENTA", "YELLOW", "BRIGHTWHITE"};

// The standard 16-colour set in 6-bit red/green/blue.
constexpr std::int32_t kStandardPalette[kColourCount] = {
    rgb(0, 0, 0),    rgb(0, 0, 42),   rgb(0, 42, 0),   rgb(0, 42, 42),
    rgb(42, 0, 0),   rgb(42, 0, 42),  rgb(42, 21, 0),  rgb(42, 42, 42),
    rgb(21, 21, 21), rgb(21, 21, 63), rgb(21, 63, 21), rgb(21, 63, 63),
    rgb(63, 21, 21), rgb(63, 21, 63), rgb(63, 63, 21), rgb(63, 63, 63)};

// Indexed by colour; each of 0 to 15 occurs once, so no two colours share a symbol.
constexpr std::int16_t kEditorPatno[kColourCount] = {3, 1, 4,  0,  2,  5,  6,  7,
                                                     8, 9, 10, 11, 12, 13, 14, 15};

// Shifting an unsigned copy gives the same bytes whatever the machine's byte order: -2 becomes
// 0xFFFE and is stored as FE FF.
void put16(unsigned char* out, std::int16_t value) {
    auto bits = static_cast<std::uint16_t>(value);
    out[0] = static_cast<unsigned char>(bits);
    out[1] = static_cast<unsigned char>(bits >> 8);
}

void put32(unsigned char* out, std::int32_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

std::int16_t get16(const unsigned char* in) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
}

std::int32_t get32(const unsigned char* in) {
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) {
        bits = (bits << 8) | in[i];
    }
    return static_cast<std::int32_t>(bits);
}

// Zeroes the whole struct, so rows, columns and the unused ends of names are 0 unless a caller
// sets them.
Header blank_header() {
    Header header;
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.tag, kTag, kTagSize);
    return header;
}

}  // namespace

Header editor_default_header() {
    Header header = blank_header();
    for (int i = 0; i < kColourCount; ++i) {
        header.palette[i] = kStandardPalette[i];
        header.patno[i] = kEditorPatno[i];
        set_name(header, i, kEditorNames[i]);
    }
    header.rows = 200;
    header.columns = 100;
    return header;
}

Header tool_default_header() {
    Header header = blank_header();
    for (int i = 0; i < kColourCount; ++i) {
        int grey = 4 * (i + 1) - 1;
        header.palette[i] = rgb(grey, grey, grey);
        header.patno[i] = static_cast<std::int16_t>(i);
        set_name(header, i, "color" + std::to_string(i + 1));
    }
    return header;
}

bool tag_ok(const char* tag) {
    return std::memcmp(tag, "MV1", 3) == 0;
}

void set_name(Header& header, int colour, std::string_view name) {
    char* field = header.names[colour];
    // Clearing first and copying at most 29 bytes keeps a terminating zero and leaves nothing of a
    // longer earlier name.
    std::memset(field, 0, kNameLength);
    std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), kNameLength - 1));
}

std::string name_of(const Header& header, int colour) {
    const char* field = header.names[colour];
    // decode_header() copies names as they are, so a field may fill all 30 bytes without a
    // terminator; the search for its end is bounded.
    return std::string(field, strnlen(field, kNameLength));
}

// Places each field at its own offset, since the struct may have padding after the 5-byte tag that
// the file does not have.
void encode_header(const Header& header, unsigned char* bytes) {
    std::memcpy(bytes, kTag, kTagSize);
    for (int i = 0; i < kColourCount; ++i) {
        put32(bytes + kPaletteOffset + 4 * i, header.palette[i]);
        put16(bytes + kPatnoOffset + 2 * i, header.patno[i]);
        std::memcpy(bytes + kNamesOffset + kNameLength * i, header.names[i], kNameLength);
    }
    put32(bytes + kRowsOffset, header.rows);
    put32(bytes + kColumnsOffset, header.columns);
}

Header decode_header(const unsigned char* bytes) {
    Header header;
    std::memcpy(header.tag, bytes, kTagSize);
    for (int i = 0; i < kColourCount; ++i) {
        header.palette[i] = get32(bytes + kPaletteOffset + 4 * i);
        header.patno[i] = get16(bytes + kPatnoOffset + 2 * i);
        std::memcpy(header.names[i], bytes + kNamesOffset + kNameLength * i, kNameLength);
    }
    header.rows = get32(bytes + kRowsOffset);
    header.columns = get32(bytes + kColumnsOffset);
    return header;
}

// The first byte on a page boundary at least kHeldMost bytes into `buffer`
// (of kHeldMost + kPage + kReadBlock bytes): the bytes kept from the block
// before go just in front of it.
unsigned char* aligned_read_area(unsigned char* buffer) {
    // If `room` lies 100 bytes past a boundary, 3996 more are skipped; the outer remainder makes
    // that 0, not a full page, when it is already on one.
    const auto room = reinterpret_cast<std::uintptr_t>(buffer) + kHeldMost;
    return buffer + kHeldMost + (kPage - room % kPage) % kPage;
}

// Reader ---------------------------------------------------------------------

Reader::Reader() : buffer_(kHeldMost + kPage + kReadBlock) {
    read_area_ = aligned_read_area(buffer_.data());
    data_ = read_area_;
}

Reader::~Reader() {
    close();
}

bool Reader::open(const std::string& path) {
    // Closing first drops the bytes held from an earlier file, so one reader can serve several
    // files in turn.
    close();
    stream_ = std::fopen(path.c_str(), "rb");
    return stream_ != nullptr;
}

void Reader::close() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    data_ = read_area_;
    position_ = end_ = 0;
}

// The bytes not yet taken are moved to just before the read area, so that
// the file is read into a buffer that begins on a page boundary: the kernel
// copies into one that begins a few bytes past a boundary several times more
// slowly on some processors.
bool Reader::refill(std::size_t wanted) {
    if (stream_ == nullptr) {
        return false;
    }
    const std::size_t held = end_ - position_;  // less than `wanted`, at most kHeldMost
    unsigned char* start = read_area_ - held;
    std::memmove(start, data_ + position_, held);
    data_ = start;
    position_ = 0;
    end_ = held;
    while (end_ < wanted) {
        // The first pass asks for exactly one read block: with 3 bytes held, 262144 bytes are read
        // to the page boundary just behind them.
        std::size_t got = std::fread(data_ + end_, 1, held + kReadBlock - end_, stream_);
        if (got == 0) {
            // What was gathered stays unread, so a failed call consumes nothing.
            return false;
        }
        end_ += got;
    }
    return true;
}

bool Reader::take(unsigned char* out, std::size_t count) {
    if (end_ - position_ < count && !refill(count)) {
        return false;
    }
    std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
}

bool Reader::read_tag(char* tag) {
    unsigned char bytes[kTagSize];
    if (!take(bytes, kTagSize)) {
        return false;
    }
    std::memcpy(tag, bytes, kTagSize);
    return true;
}

bool Reader::read_header_after_tag(Header& header) {
    unsigned char bytes[kHeaderSize] = {};
    if (!take(bytes + kTagSize, kHeaderSize - kTagSize)) {
        return false;
    }
    char tag[kTagSize];
    // decode_header() takes the tag from the zeroed start of `bytes`, so the one already in
    // `header` is set aside and put back.
    std::memcpy(tag, header.tag, kTagSize);
    header = decode_header(bytes);
    std::memcpy(header.tag, tag, kTagSize);
    return true;
}

bool Reader::read_header(Header& header) {
    return read_tag(header.tag) && read_header_after_tag(header);
}

// Writer ---------------------------------------------------------------------

Writer::Writer() : buffer_(kWriteBlock + kWriteSlack) {}

Writer::~Writer() {
    discard();
}

bool Writer::open(const std::string& path, Mode mode) {
    discard();
    failed_ = false;
    used_ = 0;
    written_ = 0;
    if (!file_.open(path, mode == Mode::in_place)) {
        return false;
    }
    // Every block goes straight to the file, so a short write shows at once.
    std::setvbuf(file_.stream(), nullptr, _IONBF, 0);
    return true;
}

// failed_ stays set until the next open(), so a caller may ignore single results and rely on
// close().
bool Writer::put(const unsigned char* bytes, std::size_t count) {
    if (!file_.is_open() || std::fwrite(bytes, 1, count, file_.stream()) != count) {
        failed_ = true;
        return false;
    }
    written_ += count;
    return true;
}

bool Writer::write_records(const unsigned char* bytes, std::size_t count) {
    bool ok = true;
    while (count > 0) {
        if (used_ + kRecordSize > buffer_.size() && !flush(false)) {
            // As in write_record(), the record that found the buffer full is
            // lost with the block that failed.
            ok = false;
            bytes += kRecordSize;
            --count;
            continue;
        }
        // At least one record fits after the check above. An empty buffer of 278528 bytes takes
        // 55705 records and leaves 3 bytes unused.
        const std::size_t taken = std::min(count, (buffer_.size() - used_) / kRecordSize);
        std::memcpy(buffer_.data() + used_, bytes, taken * kRecordSize);
        used_ += taken * kRecordSize;
        bytes += taken * kRecordSize;
        count -= taken;
    }
    return ok;
}

// The pointer leads into buffer_ and holds only until the next write or flush. add_records() just
// moves used_ on, so its count must not exceed the one asked for here. A second flush can be
// needed: with 16970 bytes kept by the first, 52428 records (262140 bytes) would still not fit in
// 278528.
unsigned char* Writer::record_room(std::size_t count) {
    if (count * kRecordSize > buffer_.size()) {
        failed_ = true;
        return nullptr;
    }
    // Room for the most a block holds may need the bytes kept back too.
    if (used_ + count * kRecordSize > buffer_.size() &&
        (!flush(false) || (used_ + count * kRecordSize > buffer_.size() && !flush()))) {
        return nullptr;
    }
    return buffer_.data() + used_;
}

bool Writer::write_header(const Header& header) {
    if (!flush()) {
        return false;
    }
    unsigned char bytes[kHeaderSize];
    encode_header(header, bytes);
    // One write per block, as the blocks are laid out.
    const std::size_t blocks[][2] = {{0, kTagSize},
                                     {kPaletteOffset, kPaletteSize},
                                     {kPatnoOffset, kPatnoSize},
                                     {kNamesOffset, kNamesSize},
                                     {kRowsOffset, 4},
                                     {kColumnsOffset, 4}};
    bool ok = true;
    for (const auto& block : blocks) {
        // put() stands before `ok`, so the later blocks are still attempted after one has failed.
        ok = put(bytes + block[0], block[1]) && ok;
    }
    return ok;
}

bool Writer::flush(bool whole) {
    std::size_t count = used_;
    if (!whole) {
        // After a 589-byte header, 55705 records bring the file to 279114 bytes, 16970 past the
        // boundary at 262144. Those 16970 are kept and 261555 written, ending on the boundary.
        // When the gathered bytes do not cross a boundary, `over` is not below used_ and all of
        // them are written.
        const auto over = static_cast<std::size_t>((written_ + used_) % kWriteBlock);
        if (over < used_) {
            count = used_ - over;
        }
    }
    const std::size_t kept = used_ - count;
    // Reset before the write, so a block that fails is dropped and not tried again; the kept bytes
    // still move to the front.
    used_ = 0;
    const bool ok = count == 0 || put(buffer_.data(), count);
    if (kept > 0) {
        std::memmove(buffer_.data(), buffer_.data() + count, kept);
        used_ = kept;
    }
    return ok;
}

bool Writer::can_rewrite() const {
    if (!file_.is_open()) {
        return false;
    }
    const int descriptor = fileno(file_.stream());
    struct stat info;
    // Reading back needs a descriptor open for both directions, which a file opened only for
    // writing lacks.
    return fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
           (fcntl(descriptor, F_GETFL) & O_ACCMODE) == O_RDWR;
}

// Walks the records from `first` on a block at a time, keeps those not
// dropped in place, one after the other, and cuts the file after the last.
bool Writer::remove_records(std::size_t first, const std::function<bool(const Record&)>& drop) {
    // The stream is unbuffered, so after flush() the descriptor used below sees every record
    // written.
    if (!flush() || !can_rewrite()) {
        failed_ = true;
        return false;
    }
    const int descriptor = fileno(file_.stream());
    const off_t start = static_cast<off_t>(kHeaderSize + first * kRecordSize);
    off_t read_at = start, write_at = start;
    const std::size_t block = buffer_.size() / kRecordSize * kRecordSize;
    for (;;) {
        const ssize_t got = pread(descriptor, buffer_.data(), block, read_at);
        if (got < 0) {
            failed_ = true;
            return false;
        }
        // Only whole records count, and read_at advances by those alone, so a record cut by a
        // short read is read again from its beginning. Fewer than 5 bytes end the walk, and the
        // truncation removes them.
        const std::size_t count = static_cast<std::size_t>(got) / kRecordSize;
        if (count == 0) {
            break;
        }
        read_at += static_cast<off_t>(count * kRecordSize);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* bytes = buffer_.data() + i * kRecordSize;
            if (!drop(decode_record(bytes))) {
                std::memmove(buffer_.data() + kept * kRecordSize, bytes, kRecordSize);
                ++kept;
            }
        }
        const std::size_t size = kept * kRecordSize;
        // write_at never passes read_at, so only places already read are overwritten. Of 10
        // records with 4 dropped, 30 bytes are written and write_at falls 20 behind.
        if (pwrite(descriptor, buffer_.data(), size, write_at) != static_cast<ssize_t>(size)) {
            failed_ = true;
            return false;
        }
        write_at += static_cast<off_t>(size);
    }
    // pread() and pwrite() leave the stream's position alone, so it is moved to the new end for
    // any records written afterwards.
    if (ftruncate(descriptor, write_at) != 0 || std::fseek(file_.stream(), 0, SEEK_END) != 0) {
        failed_ = true;
        return false;
    }
    return true;
}

bool Writer::close() {
    if (!file_.is_open()) {
        return false;
    }
    // The result is not needed: put() notes a failure in failed_, which also covers earlier writes
    // and remove_records().
    flush();
    if (failed_) {
        file_.discard();
        return false;
    }
    if (!file_.commit()) {
        failed_ = true;
        return false;
    }
    return true;
}

void Writer::discard() {
    used_ = 0;
    file_.discard();
}

bool write_file(const std::string& path, const Drawing& drawing,
                const std::function<bool()>& stop, bool* stopped) {
    Writer writer;
    if (!writer.open(path))
        return false;
    bool written = writer.write_header(drawing.header);
    for (std::size_t k = 0; written && !(stop && stop()) && k < drawing.records.size(); ++k)
        written = writer.write_record(drawing.records[k]);
    // Asked again after the loop, so a stop that comes after the last record still keeps the file
    // from being put in place. A stop also takes precedence over a failed write.
    const bool stopping = stop && stop();
    if (stopped != nullptr)
        *stopped = stopping;
    if (stopping) {
        writer.discard();
        return true;
    }
    if (!written || !writer.close()) {
        // discard() may change errno, so the value explaining the failure is saved across it.
        const int reason = errno;
        writer.discard();
        errno = reason;
        return false;
    }
    return true;
}

}  // namespace morva::drawing
