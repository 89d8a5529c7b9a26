// The sheet to and from a drawing file. A load stores the records straight
// into the fresh sheet, run by run (sixteen records at a time where the
// processor has byte shuffles), and a large drawing in the writers' order on
// several threads at once, each reading and storing parts of the file. A save
// lays out each row's records straight into the writer's block.
#include "files/sheet_file.h"

#include <sys/mman.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "files/parallel.h"
#include "sheet/dbase.h"

namespace drawing = morva::drawing;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older systems refuse it, and nothing is lost
#endif

namespace {
// The position of the record at `bytes` as one number: the column in the low
// 16 bits, the row in the high 16 bits. The record that follows it in its row
// carries this number plus one.
std::uint32_t position_bits(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// A position as a number that grows with the row and, within a row, with the
// column, negative positions included (the sign bits flipped).
std::int64_t ordered_position(std::uint32_t position) {
    return position ^ 0x80008000u;
}

// The cell byte a fresh sheet gets for a record's colour byte.
std::uint8_t stored_cell(unsigned char colour) {
    return static_cast<std::uint8_t>(CELL_OCCUPIED | (colour & CELL_COLOUR));
}

#if defined(__x86_64__)
// Sixteen squares side by side make 80 bytes of records, five 16-byte
// vectors. For each byte of those vectors: which of the sixteen squares'
// colour it holds, and which byte of the position it is.
struct BlockBytes {
    alignas(16) unsigned char colour[5][16];    // the square, or 0x80 for none
    alignas(16) unsigned char column[5][16];    // the square's place in the block
    alignas(16) unsigned char field[4][5][16];  // 0xFF where position byte b goes
    alignas(16) unsigned char position[5][16];  // 0xFF where any position byte goes
    // The other way round: for each square, the byte of vector v that holds
    // its colour, or 0x80 for one in another vector.
    alignas(16) unsigned char gather[5][16];
};

constexpr BlockBytes block_bytes() {
    BlockBytes bytes{};
    for (int v = 0; v < 5; ++v)
        for (int j = 0; j < 16; ++j) {
            const int at = 16 * v + j;
            const int square = at / 5;
            const int byte = at % 5;
            bytes.colour[v][j] = byte == 4 ? static_cast<unsigned char>(square) : 0x80;
            bytes.column[v][j] = byte == 0 ? static_cast<unsigned char>(square) : 0;
            for (int b = 0; b < 4; ++b) bytes.field[b][v][j] = byte == b ? 0xFF : 0;
            bytes.position[v][j] = byte < 4 ? 0xFF : 0;
            const int colour_at = 5 * j + 4 - 16 * v;
            bytes.gather[v][j] =
                colour_at >= 0 && colour_at < 16 ? static_cast<unsigned char>(colour_at) : 0x80;
        }
    return bytes;
}

constexpr BlockBytes BLOCK_BYTES = block_bytes();

// True when the processor has the byte shuffles the blocks take.
bool blocks_usable() {
    static const bool usable = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return usable;
}

// The position bytes of blocks of sixteen neighbouring squares of one row,
// five vectors a block with the colour bytes zero, for blocks whose first
// column is a multiple of 16.
class BlockPositions {
  public:
    // For the row of the square at `position`.
    __attribute__((target("ssse3"))) explicit BlockPositions(std::uint32_t position) {
        for (int v = 0; v < 5; ++v) {
            low_[v] = load(BLOCK_BYTES.field[0][v]);
            high_[v] = load(BLOCK_BYTES.field[1][v]);
            row_[v] = _mm_or_si128(
                load(BLOCK_BYTES.column[v]),
                _mm_or_si128(_mm_and_si128(load(BLOCK_BYTES.field[2][v]),
                                           _mm_set1_epi8(static_cast<char>(position >> 16))),
                             _mm_and_si128(load(BLOCK_BYTES.field[3][v]),
                                           _mm_set1_epi8(static_cast<char>(position >> 24)))));
        }
    }

    // Those of the block from column `column`.
    __attribute__((target("ssse3"))) void at(std::uint32_t column, __m128i* vectors) const {
        const __m128i column_low = _mm_set1_epi8(static_cast<char>(column));
        const __m128i column_high = _mm_set1_epi8(static_cast<char>(column >> 8));
        for (int v = 0; v < 5; ++v)
            vectors[v] = _mm_or_si128(row_[v], _mm_or_si128(_mm_and_si128(low_[v], column_low),
                                                            _mm_and_si128(high_[v], column_high)));
    }

  private:
    static __m128i load(const unsigned char* bytes) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
    }

    __m128i row_[5];   // the row's bytes and each square's place in the block
    __m128i low_[5];   // where the column's low byte goes
    __m128i high_[5];  // where its high byte goes
};

// Stores the colours of whole blocks of sixteen records at `bytes` on the
// squares from the one at `row`, whose position is `position` (its column a
// multiple of 16), block by block while each block's records are for those
// sixteen squares in turn, `room` squares at most: the number stored, a
// multiple of 16.
__attribute__((target("ssse3"))) std::size_t store_blocks(std::uint8_t* row, std::size_t room,
                                                          const unsigned char* bytes,
                                                          std::uint32_t position) {
    const auto load = [](const unsigned char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const __m128i colour_bits = _mm_set1_epi8(CELL_COLOUR);
    const __m128i occupied = _mm_set1_epi8(CELL_OCCUPIED);
    const BlockPositions blocks(position);
    std::size_t stored = 0;
    for (; stored + 16 <= room; stored += 16, bytes += 16 * drawing::kRecordSize) {
        __m128i expected[5];
        blocks.at((position & 0xFFFF) + static_cast<std::uint32_t>(stored), expected);
        int matched = 0xFFFF;
        __m128i colours = _mm_setzero_si128();
        for (int v = 0; v < 5; ++v) {
            const __m128i records = load(bytes + 16 * v);
            const __m128i positions = _mm_and_si128(
                records, _mm_load_si128(reinterpret_cast<const __m128i*>(BLOCK_BYTES.position[v])));
            matched &= _mm_movemask_epi8(_mm_cmpeq_epi8(positions, expected[v]));
            colours = _mm_or_si128(
                colours, _mm_shuffle_epi8(records, _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                       BLOCK_BYTES.gather[v]))));
        }
        if (matched != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + stored),
                         _mm_or_si128(_mm_and_si128(colours, colour_bits), occupied));
    }
    return stored;
}
#endif

// Stores the run of records at `bytes`, the first of which is for the square
// at `row` with position bits `position`: the records after it are compared
// with the positions that follow, four at a time, and their colours stored
// one after the other, until a record breaks the run or `room` are stored.
// The number stored, at least one. (A column stays below 32768, so it never
// carries into the row.)
std::size_t store_run(std::uint8_t* row, std::size_t room, const unsigned char* bytes,
                      std::uint32_t position) {
    constexpr std::size_t R = drawing::kRecordSize;
    row[0] = stored_cell(bytes[4]);
    std::size_t stored = 1;
    bytes += R;
    ++position;
#if defined(__x86_64__)
    // A long run goes on a square at a time to a column that is a multiple
    // of 16, then sixteen records at a time.
    if (stored + 32 <= room && blocks_usable()) {
        while ((position & 15) != 0 && position_bits(bytes) == position) {
            row[stored++] = stored_cell(bytes[4]);
            bytes += R;
            ++position;
        }
        if ((position & 15) == 0) {
            const std::size_t blocks = store_blocks(row + stored, room - stored, bytes, position);
            stored += blocks;
            bytes += blocks * R;
            position += static_cast<std::uint32_t>(blocks);
        }
    }
#endif
    while (stored + 4 <= room &&
           ((position_bits(bytes) ^ position) | (position_bits(bytes + R) ^ (position + 1)) |
            (position_bits(bytes + 2 * R) ^ (position + 2)) |
            (position_bits(bytes + 3 * R) ^ (position + 3))) == 0) {
        row[stored] = stored_cell(bytes[4]);
        row[stored + 1] = stored_cell(bytes[R + 4]);
        row[stored + 2] = stored_cell(bytes[2 * R + 4]);
        row[stored + 3] = stored_cell(bytes[3 * R + 4]);
        stored += 4;
        bytes += 4 * R;
        position += 4;
    }
    while (stored < room && position_bits(bytes) == position) {
        row[stored++] = stored_cell(bytes[4]);
        bytes += R;
        ++position;
    }
    return stored;
}

// For records stored by several threads at once: the positions that must
// rise strictly from the one after `before` and stay below `below`.
struct RisingBounds {
    std::int64_t before;  // ordered_position() of the last record stored
    std::int64_t below;
};

// Stores `count` records at `bytes` on a fresh sheet of `width` by `height`
// squares. A drawing the editor wrote holds its rows as runs of records for
// neighbouring squares, so each record that lands on the sheet starts a run
// (store_run()) that goes on until a record breaks it or the row ends. Any
// order of records gives the same sheet. With `rising` given, false at the
// first record out of its bounds, with only those before it stored, so that
// the squares stored always lie between the two bounds.
bool store_unshifted(std::uint8_t* cells, std::uint32_t width, std::uint32_t height,
                     const unsigned char* bytes, std::size_t count,
                     RisingBounds* rising = nullptr) {
    const unsigned char* const end = bytes + count * drawing::kRecordSize;
    while (bytes < end) {
        const std::uint32_t position = position_bits(bytes);
        const std::int64_t ordered = ordered_position(position);
        if (rising != nullptr) {
            if (ordered <= rising->before || ordered >= rising->below)
                return false;
            rising->before = ordered;
        }
        // As unsigned numbers, negative positions lie beyond any sheet.
        const std::uint32_t x = position & 0xFFFF;
        const std::uint32_t y = position >> 16;
        if (x >= width || y >= height) {
            bytes += drawing::kRecordSize;
            continue;
        }
        // A run's positions follow `ordered` one by one, so within bounds it
        // must end below `below` too.
        const std::size_t room = std::min<std::size_t>(
            {width - x, static_cast<std::size_t>(end - bytes) / drawing::kRecordSize,
             rising != nullptr ? static_cast<std::size_t>(rising->below - ordered) : SIZE_MAX});
        const std::size_t stored =
            store_run(cells + static_cast<std::size_t>(y) * width + x, room, bytes, position);
        bytes += stored * drawing::kRecordSize;
        if (rising != nullptr)
            rising->before = ordered + static_cast<std::int64_t>(stored) - 1;
    }
    return true;
}

// While a large sheet is filled from its first row up, a second thread has
// the system bring in the zero-filled pages of its upper half, so that the
// two halves are faulted in at the same time. It only asks for pages to be
// there and writes nothing.
class UpperHalfFaulter {
  public:
    UpperHalfFaulter(std::uint8_t* cells, std::size_t size) {
        constexpr std::size_t LEAST = std::size_t{3} << 20;  // smaller sheets fault in quickly
        constexpr std::size_t ALIGN = std::size_t{2} << 20;  // where such a sheet's pages begin
        const auto start = reinterpret_cast<std::uintptr_t>(cells);
        if (size < LEAST || start % ALIGN != 0)
            return;
        const std::size_t half = (size / 2 + ALIGN - 1) / ALIGN * ALIGN;  // on a large page
        try {
            thread_ = std::thread([=] { madvise(cells + half, size - half, MADV_POPULATE_WRITE); });
        } catch (const std::system_error&) {
            // The storing faults them in itself.
        }
    }
    ~UpperHalfFaulter() {
        if (thread_.joinable())
            thread_.join();
    }
    UpperHalfFaulter(const UpperHalfFaulter&) = delete;
    UpperHalfFaulter& operator=(const UpperHalfFaulter&) = delete;

  private:
    std::thread thread_;
};

// The squares of a drawing's records, stored on the sheet just taken for
// them, moved by `across` and `down` when they are set.
void store_records(drawing::Reader& reader, double across, double down) {
    std::uint8_t* const cells = sheet;
    const std::int64_t width = AWID;
    const std::int64_t height = ALEN;
    const unsigned char* bytes = nullptr;
    if (across == 0 && down == 0) {
        const UpperHalfFaulter faulter(cells, static_cast<std::size_t>(width * height));
        while (const std::size_t count = reader.take_records(bytes))
            store_unshifted(cells, static_cast<std::uint32_t>(width),
                            static_cast<std::uint32_t>(height), bytes, count);
        return;
    }
    while (const std::size_t count = reader.take_records(bytes)) {
        for (std::size_t k = 0; k < count; ++k, bytes += drawing::kRecordSize) {
            const drawing::Record record = drawing::decode_record(bytes);
            // The sum is truncated, so 2.7 across moves every square by 2.
            const auto x = static_cast<std::int64_t>(std::trunc(record.x + across));
            const auto y = static_cast<std::int64_t>(std::trunc(record.y + down));
            if (x < 0 || x >= width || y < 0 || y >= height)
                continue;
            cells[y * width + x] = stored_cell(record.color);
        }
    }
}

constexpr unsigned LOAD_THREADS_MOST = 8;
constexpr std::int64_t LOAD_PARTS_A_THREAD = 4;
constexpr std::size_t LOAD_BLOCK_RECORDS = 13107;  // read and stored at once (64 KB)

// Reads `count` bytes at `at` of the file; false when they are not all there.
bool read_whole(int descriptor, unsigned char* bytes, std::size_t count, off_t at) {
    while (count > 0) {
        const ssize_t got = pread(descriptor, bytes, count, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        count -= static_cast<std::size_t>(got);
        at += got;
    }
    return true;
}

// The records of a large drawing stored on the fresh sheet by a few threads
// at once, each reading and storing parts of the file. Only a drawing whose
// records go strictly up in row and then column is loaded so (every drawing
// the editor and the tools write): there each square has at most one record,
// so the order in which they are stored does not matter. Each part's
// positions are checked as they are stored: they must go up from the part's
// first one and stay below the next part's first one, so the threads never
// store into the same square. False, with the reader where it was, when the
// drawing is not loaded so (too small, no regular file, a single core, or
// records out of that order); the squares stored by then all have
// records in the file, so reading it all in order afterwards gives the sheet
// of a load in one pass.
bool store_records_in_parts(const drawing::Reader& reader) {
    const int descriptor = reader.descriptor();
    const auto header = static_cast<std::int64_t>(drawing::kHeaderSize);
    if (descriptor < 0 || reader.file_size() < header)
        return false;
    const std::int64_t records =
        (reader.file_size() - header) / static_cast<std::int64_t>(drawing::kRecordSize);
    const unsigned threads_used = std::min(LOAD_THREADS_MOST, std::thread::hardware_concurrency());
    if (records < parallel_load_least || threads_used < 2)
        return false;
    // More parts than threads, each taken by the next thread that is free, so
    // that a thread that starts late or is held up takes fewer of them.
    const std::int64_t parts = std::int64_t{threads_used} * LOAD_PARTS_A_THREAD;
    std::vector<std::int64_t> first(static_cast<std::size_t>(parts + 1));
    std::vector<std::int64_t> lowest(static_cast<std::size_t>(parts + 1));  // their first positions
    for (std::int64_t k = 0; k <= parts; ++k) {
        first[k] = records * k / parts;
        unsigned char bytes[drawing::kRecordSize];
        if (k == parts)
            lowest[k] = std::int64_t{1} << 32;  // above every position
        else if (read_whole(descriptor, bytes, sizeof bytes,
                            static_cast<off_t>(header + first[k] * static_cast<std::int64_t>(
                                                                       drawing::kRecordSize))))
            lowest[k] = ordered_position(position_bits(bytes));
        else
            return false;
    }
    // The parts' positions lie between their first ones, so those must go up.
    for (std::int64_t k = 0; k < parts; ++k)
        if (lowest[k] >= lowest[k + 1])
            return false;
    std::uint8_t* const cells = sheet;
    const auto width = static_cast<std::uint32_t>(AWID);
    const auto height = static_cast<std::uint32_t>(ALEN);
    std::atomic<bool> refused{false};
    std::atomic<std::int64_t> next{0};  // the first part nobody has taken
    // While the threads store, the sheet takes small pages: where memory is
    // fragmented, the system stops the first store into each 2 MB of a sheet
    // offered large pages to gather one, which held a thread up 1 to 3 ms
    // in every other load. Small pages are faulted in by all the threads at
    // once; afterwards the sheet is offered large pages again.
    sheet1.offer_large_pages(false);
    // Each thread takes the next part nobody has taken until none is left.
    run_on_threads(threads_used, [&] {
        unsigned char block[LOAD_BLOCK_RECORDS * drawing::kRecordSize];
        for (std::int64_t k = next++; k < parts && !refused; k = next++) {
            RisingBounds bounds{lowest[k] - 1, lowest[k + 1]};
            for (std::int64_t at = first[k]; at < first[k + 1] && !refused;) {
                const auto count = static_cast<std::size_t>(
                    std::min<std::int64_t>(LOAD_BLOCK_RECORDS, first[k + 1] - at));
                if (!read_whole(descriptor, block, count * drawing::kRecordSize,
                                static_cast<off_t>(header + at * static_cast<std::int64_t>(
                                                                     drawing::kRecordSize))) ||
                    !store_unshifted(cells, width, height, block, count, &bounds)) {
                    refused = true;
                    return;
                }
                at += static_cast<std::int64_t>(count);
            }
        }
    });
    sheet1.offer_large_pages(true);
    return !refused;
}

// Lays out the record of one square of the area at `out` and returns where
// the next one goes: over this one when the square is left out, so that a
// sparse drawing costs no mispredicted branches.
inline unsigned char* lay_out_square(std::uint8_t cell, std::uint32_t position, const bool* passes,
                                     unsigned char* out) {
    out[0] = static_cast<unsigned char>(position);
    out[1] = static_cast<unsigned char>(position >> 8);
    out[2] = static_cast<unsigned char>(position >> 16);
    out[3] = static_cast<unsigned char>(position >> 24);
    out[4] = static_cast<unsigned char>(cell & CELL_COLOUR);
    const bool kept = (cell & CELL_OCCUPIED) != 0 && passes[cell & CELL_COLOUR];
    return out + (kept ? drawing::kRecordSize : 0);
}

// Lays out the records of `count` squares of a row of the area, from the
// one at `row` whose position (counted from the area's lower-left square)
// is `position`.
unsigned char* lay_out_squares(const std::uint8_t* row, std::int32_t count, std::uint32_t position,
                               const bool* passes, unsigned char* out) {
    for (std::int32_t k = 0; k < count; ++k)
        out = lay_out_square(row[k], position + k, passes, out);
    return out;
}

#if defined(__x86_64__)
// The records of the row's squares from the one at `row` (`count` of them,
// `position` that of the first, its column a multiple of 16), when every
// colour passes the filter: blocks of sixteen occupied squares are laid out
// as five vectors at once, anything else square by square.
__attribute__((target("ssse3"))) unsigned char* lay_out_row_in_blocks(const std::uint8_t* row,
                                                                      std::int32_t count,
                                                                      std::uint32_t position,
                                                                      const bool* passes,
                                                                      unsigned char* out) {
    const __m128i occupied = _mm_set1_epi8(CELL_OCCUPIED);
    const __m128i colour_bits = _mm_set1_epi8(CELL_COLOUR);
    const BlockPositions blocks(position);
    std::int32_t k = 0;
    for (; k + 16 <= count; k += 16) {
        const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(cells, occupied), occupied)) != 0xFFFF) {
            out = lay_out_squares(row + k, 16, position + k, passes, out);
            continue;
        }
        __m128i records[5];
        blocks.at((position & 0xFFFF) + static_cast<std::uint32_t>(k), records);
        const __m128i colours = _mm_and_si128(cells, colour_bits);
        for (int v = 0; v < 5; ++v) {
            const __m128i spread = _mm_shuffle_epi8(
                colours, _mm_load_si128(reinterpret_cast<const __m128i*>(BLOCK_BYTES.colour[v])));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * v),
                             _mm_or_si128(records[v], spread));
        }
        out += 16 * drawing::kRecordSize;
    }
    return lay_out_squares(row + k, count - k, position + k, passes, out);
}

#endif

// Lays out at `out` the records of the occupied squares of row y of the area
// (those whose colour passes), positions counted from the area's lower-left
// square: the number of records.
std::size_t lay_out_row(const SavedArea& area, bool every_colour, std::int32_t y,
                        unsigned char* out) {
    const std::uint8_t* const row = sheet + static_cast<std::int64_t>(y) * AWID + area.left;
    const std::int32_t columns = area.right - area.left + 1;
    const std::uint32_t position = static_cast<std::uint32_t>(y - area.bottom) << 16;
    unsigned char* end = nullptr;
#if defined(__x86_64__)
    if (every_colour && blocks_usable())
        end = lay_out_row_in_blocks(row, columns, position, area.passes.data(), out);
#endif
    if (end == nullptr)
        end = lay_out_squares(row, columns, position, area.passes.data(), out);
    return static_cast<std::size_t>(end - out) / drawing::kRecordSize;
}

}  // namespace

FileOutcome open_drawing_file(drawing::Reader& reader, const std::string& path,
                              drawing::Header& header, const std::function<void()>& tag_accepted) {
    if (!reader.open(path))
        return {FileResult::not_opened, errno};
    char tag[drawing::kTagSize];
    if (!reader.read_tag(tag) || !drawing::tag_ok(tag))
        return {FileResult::not_a_drawing};
    if (tag_accepted)
        tag_accepted();
    if (!reader.read_header_after_tag(header))
        return {FileResult::cut_short};
    return {FileResult::done};
}

FileOutcome load_sheet(const std::string& path, drawing::Header& header, double across, double down,
                       const std::function<void()>& tag_accepted) {
    drawing::Reader reader;
    const FileOutcome opened = open_drawing_file(reader, path, header, tag_accepted);
    if (opened.result != FileResult::done)
        return opened;
    if (replace_db(header.columns, header.rows) == 0)
        return {FileResult::too_large};
    if (across != 0 || down != 0 || !store_records_in_parts(reader))
        store_records(reader, across, down);
    return {FileResult::done};
}

SavedArea whole_sheet() {
    SavedArea area{0, 0, AWID - 1, ALEN - 1, {}};
    area.passes.fill(true);
    return area;
}

FileOutcome save_sheet(const std::string& path, const drawing::Header& header,
                       const SavedArea& area, const std::function<void()>& created) {
    drawing::Writer writer;
    if (!writer.open(path))
        return {FileResult::not_opened, errno};
    if (created)
        created();
    const bool every_colour =
        std::all_of(area.passes.begin(), area.passes.end(), [](bool passes) { return passes; });
    bool written = writer.write_header(header);
    // Each row is laid out straight into the writer's block.
    const auto columns = static_cast<std::size_t>(area.right - area.left + 1);
    for (std::int32_t y = area.bottom; written && y <= area.top; ++y) {
        unsigned char* const room = writer.record_room(columns);
        if (room == nullptr) {
            written = false;
            break;
        }
        writer.add_records(lay_out_row(area, every_colour, y, room));
    }
    // The old file is replaced only by a new one written whole.
    if (!written || !writer.close()) {
        writer.discard();
        return {FileResult::failed};
    }
    return {FileResult::done};
}
