// The drawing file commands: new, load, merge, save, save as, save part,
// palette load, offsets, renaming and resizing the sheet.
//
// Every drawing is read and written through the shared drawing file code;
// a save is built beside its target and renamed over it only when every byte
// was written, and a load changes nothing until the file has been opened, its
// tag accepted, its header read whole and its sheet allocated.
#include "sheet/file_commands.h"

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
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "colour/color.h"
#include "colour/palette.h"
#include "common/drawing_file.h"
#include "morva.h"
#include "sheet/dbase.h"
#include "sheet/history.h"
#include "sheet/parallel.h"
#include "shell/errors.h"
#include "ui/file_picker.h"
#include "ui/io.h"
#include "ui/keys.h"
#include "view/graphout.h"
#include "view/pick.h"
#include "view/transform.h"
#include "view/window.h"

namespace drawing = morva::drawing;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older systems refuse it, and nothing is lost
#endif

namespace {

constexpr int NAME_BUFFER_SIZE = GETRESP_LIMIT + 1;  // what getstr may type, and its end
// Characters of a file name an alert shows before " isn't a Morvane drawing!".
constexpr std::size_t ALERT_NAME_LIMIT = 48;

// "Exists" for the commands: the file can be opened for reading.
bool file_exists(const std::string& name) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

// Asks for a drawing's name; false when the user cancelled or typed nothing.
bool ask_drawing_name(std::string& name) {
    char typed[NAME_BUFFER_SIZE] = "";
    if (getstr("Enter drawing name:", "File: ", typed) == 0 || typed[0] == '\0')
        return false;
    name = typed;
    return true;
}

// Asks for a name and, when a file of that name is there, whether to go on.
bool ask_new_name(std::string& name, const char* yes, const char* no) {
    return ask_drawing_name(name) &&
           (!file_exists(name) || alert("File already exists!", yes, no) != 0);
}

void inform(const char* text) {
    alert(text, "Continue", "Continue");
}

// Squares of filtered-out colours are left out of a save; the user is warned.
bool filter_warning_accepted() {
    return filter_on() == 0 || alert("Color filters are on", "Ok", "Cancel") != 0;
}

// A name short enough for an alert: the end of a long path.
std::string name_for_alert(const std::string& name) {
    if (name.size() <= ALERT_NAME_LIMIT)
        return name;
    return "..." + name.substr(name.size() - (ALERT_NAME_LIMIT - 3));
}

// The colours of the drawing in use, for a file's header.
drawing::Header current_header(std::int32_t rows, std::int32_t columns) {
    drawing::Header header = drawing::editor_default_header();
    for (int colour = 0; colour < COLOURS; ++colour) {
        header.palette[colour] = cur_pal[colour];
        header.patno[colour] = patno[colour];
        drawing::set_name(header, colour, colorname[colour]);
    }
    header.rows = rows;
    header.columns = columns;
    return header;
}

// The colour names of a file's header become the drawing's.
void take_colour_names(const drawing::Header& header) {
    for (int colour = 0; colour < COLOURS; ++colour) {
        std::memcpy(colorname[colour], header.names[colour], COLOUR_NAME_SIZE);
        colorname[colour][COLOUR_NAME_SIZE - 1] = '\0';  // a file may leave it unended
    }
}

// The palette and symbols of a file's header become the drawing's; a symbol
// number no pattern has gives the colour its usual symbol.
void take_palette(const drawing::Header& header) {
    std::int32_t palette[COLOURS];
    for (int colour = 0; colour < COLOURS; ++colour) {
        palette[colour] = header.palette[colour] & 0x3F3F3F;
        const short symbol = header.patno[colour];
        patno[colour] = symbol >= 0 && symbol < COLOURS ? symbol : STANDARD_PATNO[colour];
    }
    use_palette(palette);  // on the screen at once
}

// Opens a drawing to read, checks its tag and reads its header: false after
// the alert of the step that failed. The two buttons are those of the alert
// for a header cut short.
bool open_drawing(drawing::Reader& reader, const std::string& name, drawing::Header& header,
                  const char* wait_text, const char* first_button, const char* second_button) {
    if (!reader.open(name)) {
        check_device_error(errno, false);
        inform("Can't find drawing!");
        return false;
    }
    if (check_tag(reader, name) == 0)
        return false;
    message(wait_text);
    if (!reader.read_header_after_tag(header)) {
        clear_mes();
        alert("Error reading file", first_button, second_button);
        return false;
    }
    return true;
}

// open_drawing for a load or a merge.
bool open_drawing_to_load(drawing::Reader& reader, const std::string& name,
                          drawing::Header& header) {
    return open_drawing(reader, name, header, "Please wait while loading drawing...", "Continue",
                        "Continue");
}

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

// The squares of a drawing's records, stored without painting on the sheet
// just taken for them (loading), moved by the offsets when they are set.
void store_records(drawing::Reader& reader) {
    std::uint8_t* const cells = sheet;
    const std::int64_t width = AWID;
    const std::int64_t height = ALEN;
    const double across = x_offset;
    const double down = y_offset;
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

// Drawings of at least this many records are loaded on several threads.
constexpr std::int64_t PARALLEL_LOAD_LEAST = std::int64_t{1} << 17;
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
    if (descriptor < 0 || x_offset != 0 || y_offset != 0 || reader.file_size() < header)
        return false;
    const std::int64_t records =
        (reader.file_size() - header) / static_cast<std::int64_t>(drawing::kRecordSize);
    const unsigned threads_used = std::min(LOAD_THREADS_MOST, std::thread::hardware_concurrency());
    if (records < PARALLEL_LOAD_LEAST || threads_used < 2)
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

// The squares of a drawing's records laid through the transformation onto
// the sheet (merging); those in the rows on show are painted as they land.
void merge_records(drawing::Reader& reader) {
    const long long first_row = world_whole(Wyb);
    const long long last_row = world_whole(Wyt);
    drawing::Record record{};
    while (reader.read_record(record)) {
        const double x = std::trunc(record.x + x_offset);
        const double y = std::trunc(record.y + y_offset);
        double xt = 0;
        double yt = 0;
        tform(x, y, &xt, &yt);
        xt = std::trunc(xt + 0.5);
        yt = std::trunc(yt + 0.5);
        if (!(xt >= 0 && xt < AWID && yt >= 0 && yt < ALEN))
            continue;
        const auto column = static_cast<short>(xt);
        const auto row = static_cast<short>(yt);
        const short colour = record.color & CELL_COLOUR;
        const std::int32_t index = cell_index(column, row);
        // A listed square that is overwritten stays listed.
        set_cell(index,
                 static_cast<std::uint8_t>((sheet[index] & ~CELL_COLOUR) | CELL_OCCUPIED | colour));
        if (row >= first_row && row <= last_row) {
            fillgridptc(column, row, colour);
            set_small_win(column, row, colour);
        }
    }
}

// After a load or merge the offsets are used up.
void finish_reading() {
    clear_mes();
    display_name();
    x_offset = 0;
    y_offset = 0;
}

// Reads the drawing `name` in place of the sheet (the picked file of "Load
// draw", or the one named on the command line).
short load_named(const std::string& name) {
    drawing::Reader reader;
    drawing::Header header{};
    if (!open_drawing_to_load(reader, name, header))
        return 0;
    if (replace_db(header.columns, header.rows) == 0) {
        clear_mes();
        inform("Drawing is too large! Try merging into a smaller sheet");
        return 0;
    }
    drawname = name;
    take_colour_names(header);
    if (!store_records_in_parts(reader))
        store_records(reader);
    reader.close();
    finish_reading();
    take_palette(header);
    redisplay();
    // The load is a step of its own (undo brings the sheet of before back),
    // and the sheet is now the one in the file.
    history_mark_saved();
    show_title();
    return 1;
}

// Lays the drawing `name` onto the sheet with its square (0, 0) on the
// square picked before (the translation in the transformation).
short merge_named(const std::string& name) {
    drawing::Reader reader;
    drawing::Header header{};
    if (!open_drawing_to_load(reader, name, header))
        return 0;
    take_colour_names(header);
    cursoroff();
    merge_records(reader);
    reader.close();
    finish_reading();
    return 1;
}

// The file picker with a prompt above it: the chosen name, or empty after
// the alert when the user chose none.
std::string pick_file(const char* prompt) {
    message(prompt);
    const char* chosen = get_file();
    clear_mes();
    if (chosen == nullptr || chosen[0] == '\0') {
        inform("didn't get file name");
        return {};
    }
    return chosen;
}

// How a write of a drawing ended.
enum class WriteResult { written, not_created, failed };

// The part of the sheet a drawing is written from, and the colours the
// filter lets through.
struct SavedArea {
    std::int32_t left, bottom, right, top;
    bool passes[COLOURS];
    bool every_colour;  // all of them pass
};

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
std::size_t lay_out_row(const SavedArea& area, std::int32_t y, unsigned char* out) {
    const std::uint8_t* const row = sheet + static_cast<std::int64_t>(y) * AWID + area.left;
    const std::int32_t columns = area.right - area.left + 1;
    const std::uint32_t position = static_cast<std::uint32_t>(y - area.bottom) << 16;
    unsigned char* end = nullptr;
#if defined(__x86_64__)
    if (area.every_colour && blocks_usable())
        end = lay_out_row_in_blocks(row, columns, position, area.passes, out);
#endif
    if (end == nullptr)
        end = lay_out_squares(row, columns, position, area.passes, out);
    return static_cast<std::size_t>(end - out) / drawing::kRecordSize;
}

// Writes the occupied squares of columns left..right and rows bottom..top
// (those whose colour passes the filter) as a drawing of that size, with
// positions counted from the area's lower-left square, row by row.
WriteResult write_drawing(const std::string& name, const drawing::Header& header, std::int32_t left,
                          std::int32_t bottom, std::int32_t right, std::int32_t top,
                          const char* wait_text) {
    drawing::Writer writer;
    if (!writer.open(name)) {
        check_device_error(errno, true);
        return WriteResult::not_created;
    }
    if (wait_text != nullptr)
        message(wait_text);
    SavedArea area{left, bottom, right, top, {}, true};
    for (int colour = 0; colour < COLOURS; ++colour) {
        area.passes[colour] = pcolors[colour] != 0;
        area.every_colour = area.every_colour && area.passes[colour];
    }
    bool written = writer.write_header(header);
    // Each row is laid out straight into the writer's block.
    const auto columns = static_cast<std::size_t>(right - left + 1);
    for (std::int32_t y = bottom; written && y <= top; ++y) {
        unsigned char* const room = writer.record_room(columns);
        if (room == nullptr) {
            written = false;
            break;
        }
        writer.add_records(lay_out_row(area, y, room));
    }
    // The old file is replaced only by a new one written whole.
    if (!written || !writer.close()) {
        writer.discard();
        return WriteResult::failed;
    }
    return WriteResult::written;
}

}  // namespace

short check_tag(drawing::Reader& reader, const std::string& name) {
    char tag[drawing::kTagSize];
    if (reader.read_tag(tag) && drawing::tag_ok(tag))
        return 1;
    const std::string text = name_for_alert(name) + " isn't a Morvane drawing!";
    inform(text.c_str());
    return 0;
}

short load_drawing(const std::string& path) {
    return load_named(path);
}

short newfile() {
    std::string name;
    if (!ask_new_name(name, "ok", "cancel"))
        return 0;
    drawname = name;
    del_all_nodes();
    // A new drawing has nothing to save; undo still brings the old one back.
    history_mark_saved();
    redisplay();
    display_name();
    return 1;
}

short renamedrawing() {
    std::string name;
    if (!ask_new_name(name, "ok", "cancel"))
        return 0;
    drawname = name;
    display_name();
    return 1;
}

short loadfile(short mode) {
    if (mode == LOAD_REPLACE && alert("This will erase any current work...", "Ok", "Cancel") == 0)
        return 0;
    const std::string name =
        pick_file(mode == LOAD_REPLACE ? "Pick file to load..." : "Pick file to merge...");
    if (name.empty())
        return 0;
    if (mode == LOAD_REPLACE)
        return load_named(name);

    message("Pick the drawing origin...");
    double x = 0;
    double y = 0;
    if (pickcoord(&x, &y, pkcursor.data(), 0) == 0) {
        clear_mes();
        return 0;
    }
    clear_mes();
    // The file's square (0, 0) lands on the picked square.
    tinit();
    ttrans(x - 0.5, y - 0.5, 0);
    return merge_named(name);
}

short savefile(short mode) {
    if (!filter_warning_accepted())
        return 0;
    std::string name = drawname;
    if (mode != 0 && !ask_drawing_name(name))
        return 0;
    // Saving under the drawing's own name asks too whenever the file is there.
    if (file_exists(name) && alert("File already exists!", "Ok", "Cancel") == 0)
        return 0;
    drawname = name;  // also when the save then fails
    switch (write_drawing(name, current_header(ALEN, AWID), 0, 0, AWID - 1, ALEN - 1,
                          "*** Saving file, please wait... ***")) {
        case WriteResult::not_created:
            inform("Can't open drawing!");
            return 0;
        case WriteResult::failed:
            clear_mes();
            inform("Error writing file");
            return 0;
        case WriteResult::written:
            break;
    }
    clear_mes();
    // A save that left squares of filtered-out colours behind is not the
    // whole drawing: the sheet stays marked unsaved, so Quit still warns.
    bool whole = true;
    for (std::int32_t i = 0; whole && filter_on() != 0 && i < ASIZE; ++i)
        whole = (sheet[i] & CELL_OCCUPIED) == 0 || pcolors[sheet[i] & CELL_COLOUR] != 0;
    if (whole)
        history_mark_saved();
    else
        history_mark_file_differs();
    display_name();
    return 1;
}

short save_part() {
    // The colours as they are when the command starts.
    const drawing::Header colours = current_header(0, 0);
    if (!filter_warning_accepted())
        return 0;

    message("Pick the first corner of area to save");
    double xs[5] = {};
    double ys[5] = {};
    if (pickcoord(&xs[0], &ys[0], pkcursor.data(), 0) == 0) {
        clear_mes();
        return 0;
    }
    clear_mes();
    message("Pick the opposite corner...");
    for (int k = 1; k < 5; ++k) {
        xs[k] = xs[0];
        ys[k] = ys[0];
    }
    if (pickdcoord(xs, ys, pkcursor.data(), SHAPE_RECTANGLE, 1) == 0) {
        clear_mes();
        return 0;
    }
    clear_mes();
    const auto left = static_cast<std::int32_t>(std::min(xs[0], xs[2]));
    const auto right = static_cast<std::int32_t>(std::max(xs[0], xs[2]));
    const auto bottom = static_cast<std::int32_t>(std::min(ys[0], ys[2]));
    const auto top = static_cast<std::int32_t>(std::max(ys[0], ys[2]));

    std::string name;
    if (!ask_new_name(name, "ok", "cancel"))
        return 0;
    drawing::Header header = colours;
    header.rows = top - bottom + 1;
    header.columns = right - left + 1;
    switch (write_drawing(name, header, left, bottom, right, top, nullptr)) {
        case WriteResult::not_created:
            message("Can't open drawing! (hit any key...)");
            waitforkey();
            clear_mes();
            return 0;
        case WriteResult::failed:
            inform("Error writing file");
            return 0;
        case WriteResult::written:
            break;
    }
    return 1;
}

short loadpalette() {
    const std::string name = pick_file("Pick the file with the desired palette");
    if (name.empty())
        return 0;
    drawing::Reader reader;
    drawing::Header header{};
    if (!open_drawing(reader, name, header, "Please wait while loading palette...", "Too bad",
                      "So sad"))
        return 0;
    clear_mes();
    reader.close();
    take_colour_names(header);
    take_palette(header);
    return 1;
}

short load_offset() {
    double across = 0;
    double down = 0;
    if (getnumber(&across, "Horizontal offset:") == 0 || getnumber(&down, "Vertical offset:") == 0)
        return 0;
    // Taken as entered, whichever way the columns are numbered.
    x_offset = across;
    y_offset = down;
    return 1;
}

short resize() {
    double rows = 0;
    double columns = 0;
    if (getnumber(&rows, "Number of rows:") == 0 || getnumber(&columns, "Number of columns:") == 0)
        return -1;
    const bool keep = alert("Merge old sheet into new?", "Ok!", "Start fresh") != 0;

    // Out-of-range numbers are refused like a sheet too large for memory.
    const double whole_columns = std::trunc(columns);
    const double whole_rows = std::trunc(rows);
    const bool usable = whole_columns >= 1 && whole_columns <= LARGEST_DIMENSION &&
                        whole_rows >= 1 && whole_rows <= LARGEST_DIMENSION;
    const std::int32_t old_columns = AWID;
    const std::int32_t old_rows = ALEN;
    CellBlock old_cells;
    if (replace_db(usable ? static_cast<std::int32_t>(whole_columns) : 0,
                   usable ? static_cast<std::int32_t>(whole_rows) : 0, &old_cells) == 0)
        return 0;

    // "Ok!": every occupied square that still fits keeps its column and row
    // and its colour, whatever the colour filter lets through.
    if (keep) {
        const std::int32_t columns_kept = std::min(old_columns, AWID);
        const std::int32_t rows_kept = std::min(old_rows, ALEN);
        for (std::int32_t y = 0; y < rows_kept; ++y) {
            const std::uint8_t* from =
                old_cells.data() + static_cast<std::int64_t>(y) * old_columns;
            std::uint8_t* to = sheet + static_cast<std::int64_t>(y) * AWID;
            for (std::int32_t x = 0; x < columns_kept; ++x) {
                if ((from[x] & CELL_OCCUPIED) != 0)
                    to[x] = static_cast<std::uint8_t>(CELL_OCCUPIED | (from[x] & CELL_COLOUR));
            }
        }
    }
    // The old sheet is what undoing the resize puts back.
    history_keep_sheet(std::move(old_cells), old_columns, old_rows);

    set_fwindowviewport();
    reset_small_win();
    redisplay();
    display_name();
    return 1;
}
