// The sheet to and from a drawing file. A load stores the records straight
// into the fresh sheet, a run of records for neighbouring squares at a time;
// a save lays out each row's records straight into the writer's block,
// sixteen occupied squares at a time where the processor has byte shuffles.
#include "files/sheet_file.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <string>

#include "sheet/dbase.h"

namespace drawing = morva::drawing;

namespace {
// The position of the record at `bytes` as one number: the column in the low
// 16 bits, the row in the high 16 bits. The record that follows it in its row
// carries this number plus one.
std::uint32_t position_bits(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The cell byte a fresh sheet gets for a record's colour byte.
std::uint8_t stored_cell(unsigned char colour) {
    return static_cast<std::uint8_t>(CELL_OCCUPIED | (colour & CELL_COLOUR));
}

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

// Stores `count` records at `bytes` on a fresh sheet of `width` by `height`
// squares. A drawing the editor wrote holds its rows as runs of records for
// neighbouring squares, so each record that lands on the sheet starts a run
// (store_run()) that goes on until a record breaks it or the row ends. Any
// order of records gives the same sheet.
void store_unshifted(std::uint8_t* cells, std::uint32_t width, std::uint32_t height,
                     const unsigned char* bytes, std::size_t count) {
    const unsigned char* const end = bytes + count * drawing::kRecordSize;
    while (bytes < end) {
        const std::uint32_t position = position_bits(bytes);
        // As unsigned numbers, negative positions lie beyond any sheet.
        const std::uint32_t x = position & 0xFFFF;
        const std::uint32_t y = position >> 16;
        if (x >= width || y >= height) {
            bytes += drawing::kRecordSize;
            continue;
        }
        const std::size_t room = std::min<std::size_t>(
            width - x, static_cast<std::size_t>(end - bytes) / drawing::kRecordSize);
        const std::size_t stored =
            store_run(cells + static_cast<std::size_t>(y) * width + x, room, bytes, position);
        bytes += stored * drawing::kRecordSize;
    }
}

// The squares of a drawing's records, stored on the sheet just taken for
// them, moved by `across` and `down` when they are set.
void store_records(drawing::Reader& reader, double across, double down) {
    std::uint8_t* const cells = sheet;
    const std::int64_t width = AWID;
    const std::int64_t height = ALEN;
    const unsigned char* bytes = nullptr;
    if (across == 0 && down == 0) {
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
// Sixteen squares side by side make 80 bytes of records, five 16-byte
// vectors. For each byte of those vectors: which of the sixteen squares'
// colour it holds, and which byte of the position it is.
struct BlockBytes {
    alignas(16) unsigned char colour[5][16];    // the square, or 0x80 for none
    alignas(16) unsigned char column[5][16];    // the square's place in the block
    alignas(16) unsigned char field[4][5][16];  // 0xFF where position byte b goes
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
    if (every_colour && use_byte_shuffles && blocks_usable())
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
