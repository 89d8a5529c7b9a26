// chartscale: writes a copy of a drawing shrunk or enlarged by whole factors
// across and down. The drawing is streamed a few rows at a time, so memory
// does not grow with the number of rows.
#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/drawing_file.h"
#include "getarg.h"

namespace {

using morva::drawing::Header;
using morva::drawing::kRecordSize;
using morva::drawing::Reader;
using morva::drawing::Writer;

constexpr const char* kControl =
    "Chartscale s%-Scale!d x%-XScale!d y%-YScale!d u%- d%- h%- GifFile!*s";
constexpr int kMaxScale = 16;                               // line buffers kept for one block
constexpr int kMaxSide = morva::drawing::kMaxPosition + 1;  // squares a record can address
constexpr std::uint8_t BackGroundColor = 20;  // a square without colour in the line buffers

using Line = std::vector<std::uint8_t>;

// Command line.
int ScaleFlag = 0, XScaleFlag = 0, YScaleFlag = 0, UpFlag = 0, DownFlag = 0, HelpFlag = 0;
std::int16_t Scale = 0;
std::int16_t XScale = 2, YScale = 2;
int ScaleDown = 1;  // 1 shrink, 0 enlarge
int NumFiles = 0;
char** FileName = nullptr;

// Messages go to standard output; the progress counter to the error stream.
void MESSAGE(const char* format, ...) {
    va_list list;
    va_start(list, format);
    std::vfprintf(stdout, format, list);
    va_end(list);
    std::fflush(stdout);
}

void PrintHowTo() {
    MESSAGE("\nType: chartscale [-sxyudh] gridfile resizedgridfile\n");
    MESSAGE("\nProgram to resize Morvane files by given factors horizontally");
    MESSAGE("\n      and vertically");
    MESSAGE("\n\n* Options:\t\t");
    MESSAGE("\n* -s n : resize both x & y direction by factor n.");
    MESSAGE("\n* -x n : resize the x direction (horizontally) by factor n. ");
    MESSAGE("\n* -y n : resize the y direction (vertically) by factor n.");
    MESSAGE("\n* -u : scale up instead of down (default) by factor n.");
    MESSAGE("\n* -d : scale down (default).");
    MESSAGE("\n* -h : print this message.\n\n");
}

void progress(int count) {
    std::fprintf(stderr, "\b\b\b\b%-4d", count);
}

// Opens the drawing and reads its header; false (with the reason shown) when
// the file cannot be opened or is shorter than a header.
bool readfileheader(Reader& reader, const char* name, Header& header) {
    if (!reader.open(name)) {
        MESSAGE("Can't open drawing! ");
        return false;
    }
    if (!reader.read_header(header)) {
        MESSAGE("Error reading file!");
        return false;
    }
    return true;
}

// A record's column (low half) and row (high half) in one word.
std::uint32_t position_word(const unsigned char* record) {
    return record[0] | record[1] << 8 | record[2] << 16 |
           static_cast<std::uint32_t>(record[3]) << 24;
}

// Lays out a column and row given as by position_word() as a record's first
// four bytes.
void put_position_word(unsigned char* record, std::uint32_t word) {
    record[0] = static_cast<unsigned char>(word);
    record[1] = static_cast<unsigned char>(word >> 8);
    record[2] = static_cast<unsigned char>(word >> 16);
    record[3] = static_cast<unsigned char>(word >> 24);
}

// Places the colours of the records at `records` that are for squares
// `first`, `first` + 1, ... of row `row`, at most `most` of them, and returns
// their number. A full drawing spends its time here, so a record's column and
// row are compared as one word, four records at a time.
std::size_t place_run(const unsigned char* records, std::size_t most, int row, int first,
                      std::uint8_t* squares) {
    const std::uint32_t expected =
        static_cast<std::uint32_t>(row) << 16 | static_cast<std::uint32_t>(first);
    std::size_t n = 0;
    for (; n + 4 <= most; n += 4, records += 4 * kRecordSize) {
        const std::uint32_t wrong =
            (position_word(records) ^ (expected + n)) |
            (position_word(records + kRecordSize) ^ (expected + n + 1)) |
            (position_word(records + 2 * kRecordSize) ^ (expected + n + 2)) |
            (position_word(records + 3 * kRecordSize) ^ (expected + n + 3));
        if (wrong != 0)
            break;
        for (int k = 0; k < 4; ++k) squares[first + n + k] = records[k * kRecordSize + 4] & 0x0F;
    }
    for (; n < most && position_word(records) == expected + n; ++n, records += kRecordSize) {
        squares[first + n] = records[4] & 0x0F;
    }
    return n;
}

// Reads the input's records in row order, a line at a time.
class RecordStream {
  public:
    explicit RecordStream(Reader& reader) : reader_(reader) {}

    // Builds the line of row `row`: each square up to the last one with a
    // record takes the colour of its record, the squares between are
    // background. A record behind the square being built (out of order, or a
    // second one for a square) is skipped, so the run always ends. Returns the
    // number of squares set (0 for a row without records), or -1 when the
    // data had already ended before the line began (the line is left as it was).
    int GetGLine(Line& line, int row) {
        std::uint8_t* squares = line.data();
        const unsigned char* next = next_;  // kept local: this loop runs once a square
        int i = 0;
        while (i < kMaxSide) {
            if (next == end_) {
                next_ = next;
                if (!fetch()) {
                    if (i == 0)
                        return -1;
                    break;
                }
                next = next_;
            }
            // The common case: records for the very squares being built.
            const std::size_t most =
                std::min<std::size_t>((end_ - next) / kRecordSize, kMaxSide - i);
            const std::size_t placed = place_run(next, most, row, i, squares);
            next += placed * kRecordSize;
            i += static_cast<int>(placed);
            if (placed == most)
                continue;

            const int x = static_cast<std::int16_t>(next[0] | (next[1] << 8));
            const int y = static_cast<std::int16_t>(next[2] | (next[3] << 8));
            if (y < row || (y == row && x < i)) {
                ++skipped_;
                most_skipped_ = std::max(most_skipped_, x);
                next += kRecordSize;
                continue;
            }
            if (y != row)
                break;  // nothing more on this row
            if (x > i)
                std::memset(squares + i, BackGroundColor, x - i);
            squares[x] = next[4] & 0x0F;
            next += kRecordSize;
            i = x + 1;
        }
        next_ = next;
        most_placed_ = std::max(most_placed_, i - 1);
        return i;
    }

    long skipped() const { return skipped_; }

    // The largest column of the records used up or skipped so far (0 when
    // none is larger): once the data has ended, the input width less 1.
    int most_column() const { return std::max(most_placed_, most_skipped_); }

  private:
    // The next block of records; false at the end of the data.
    bool fetch() {
        if (ended_)
            return false;
        const unsigned char* block = nullptr;
        const std::size_t count = reader_.take_records(block);
        ended_ = count == 0;
        if (ended_)
            return false;
        next_ = block;
        end_ = block + count * kRecordSize;
        return true;
    }

    Reader& reader_;
    const unsigned char* next_ = nullptr;  // the record waiting to be placed
    const unsigned char* end_ = nullptr;   // past the records taken from the reader
    bool ended_ = false;
    long skipped_ = 0;
    int most_placed_ = 0;   // largest column given a square
    int most_skipped_ = 0;  // largest column of a skipped record
};

// Writes one line as records on row `yindex`, which then grows by one.
class LineWriter {
  public:
    explicit LineWriter(Writer& writer) : writer_(writer) {}

    // Room for the records of a line of `width` squares; throws bad_alloc.
    void allocate(int width) { records_.resize(static_cast<std::size_t>(width) * kRecordSize); }

    // Starts again from row 0, for a file written anew.
    void restart() {
        yindex_ = 0;
        written_ = 0;
        widest_ = -1;
        widest_first_ = 0;
    }

    // Writes the squares of `line` left of `width`.
    bool PutLine(const Line& line, int width) {
        const std::uint8_t* squares = line.data();
        unsigned char* bytes = records_.data();
        const std::uint32_t row = static_cast<std::uint32_t>(static_cast<std::uint16_t>(yindex_))
                                  << 16;
        for (int x = 0; x < width; ++x) {
            if (squares[x] != BackGroundColor) {
                put_position_word(bytes, row | static_cast<std::uint32_t>(x));
                bytes[4] = squares[x];
                bytes += kRecordSize;
            }
        }
        ++yindex_;
        const auto count = static_cast<std::size_t>(bytes - records_.data()) / kRecordSize;
        if (count > 0) {
            const unsigned char* final_record = bytes - kRecordSize;
            const int last = final_record[0] | final_record[1] << 8;
            if (last > widest_) {
                widest_ = last;
                widest_first_ = written_ + count - 1;
            }
        }
        written_ += count;
        return writer_.write_records(records_.data(), count);
    }

    // The largest column written (-1 before any record) and the number of
    // the first record written in it.
    int widest() const { return widest_; }
    std::size_t widest_first() const { return widest_first_; }

  private:
    Writer& writer_;
    std::vector<unsigned char> records_;  // the line's records, laid out as in the file
    int yindex_ = 0;
    std::size_t written_ = 0;  // records handed to the writer
    int widest_ = -1;
    std::size_t widest_first_ = 0;
};

// The first colour in the block of `rows` lines and `across` columns from
// column `first`, scanned column by column, each from its lowest row.
std::uint8_t scan_block(const std::uint8_t* const* lines, int rows, int first, int across) {
    for (int c = first; c < first + across; ++c) {
        for (int j = 0; j < rows; ++j) {
            if (lines[j][c] != BackGroundColor)
                return lines[j][c];
        }
    }
    return BackGroundColor;
}

// Merges a block of `rows` input lines into one output line: each output
// square takes the first colour met scanning its block column by column
// from the left, and within a column from the lowest row.
void Average(const std::vector<Line>& in, int rows, Line& out, int out_width) {
    const int across = XScale;  // kept local, as the stores below might change it
    const std::uint8_t* lines[kMaxScale];
    for (int j = 0; j < rows; ++j) lines[j] = in[j].data();
    const std::uint8_t* first_line = lines[0];
    std::uint8_t* squares = out.data();
    for (int k = 0, first = 0; k < out_width; ++k, first += across) {
        std::uint8_t colour = first_line[first];  // the block's first square, usually coloured
        if (colour == BackGroundColor)
            colour = scan_block(lines, rows, first, across);
        squares[k] = colour;
    }
}

// Repeats each square XScale times across.
void Widen(const Line& in, int in_width, Line& out) {
    const int across = XScale;
    const std::uint8_t* squares = in.data();
    std::uint8_t* wide = out.data();
    for (int i = 0; i < in_width; ++i, wide += across) {
        for (int r = 0; r < across; ++r) wide[r] = squares[i];
    }
}

// Running maxima of 16-bit numbers, eight side by side.
using Maxima = std::int16_t __attribute__((vector_size(16)));
static_assert(std::endian::native == std::endian::little,
              "Maxima takes the file's little-endian numbers as they lie");

// The maxima (from 0) of the columns and rows of the records from `bytes` on,
// four records at a time while more than four are left before `end`:
// sixteen bytes from a record hold its column and row in their numbers 0 and
// 1 and those of the record after next in numbers 5 and 6 (the other numbers
// are taken too but never used). `bytes` is moved past the records taken.
Maxima maxima_of(const unsigned char*& bytes, const unsigned char* end) {
    Maxima most = {};
    const unsigned char* next = bytes;
    for (; end - next > static_cast<std::ptrdiff_t>(4 * kRecordSize); next += 4 * kRecordSize) {
        Maxima first, second;
        std::memcpy(&first, next, sizeof first);
        std::memcpy(&second, next + kRecordSize, sizeof second);
        most = most > first ? most : first;
        most = most > second ? most : second;
    }
    bytes = next;
    return most;
}

// The largest column and row of the records left in the input (0 when none
// is larger): the first pass.
void find_extent(Reader& reader, int& max_x, int& max_y) {
    int most_x = 0, most_y = 0;
    const unsigned char* bytes = nullptr;
    for (std::size_t count; (count = reader.take_records(bytes)) > 0;) {
        const unsigned char* const end = bytes + count * kRecordSize;
        const Maxima most = maxima_of(bytes, end);
        most_x = std::max<int>({most_x, most[0], most[5]});
        most_y = std::max<int>({most_y, most[1], most[6]});
        for (; bytes != end; bytes += kRecordSize) {
            const std::uint32_t position = position_word(bytes);
            most_x = std::max<int>(most_x, static_cast<std::int16_t>(position));
            most_y = std::max<int>(most_y, static_cast<std::int16_t>(position >> 16));
        }
    }
    max_x = most_x;
    max_y = most_y;
}

bool resolve_factors() {
    if (UpFlag)
        ScaleDown = 0;
    if (DownFlag)
        ScaleDown = 1;
    if (ScaleFlag) {
        if (!XScaleFlag)
            XScale = Scale;
        if (!YScaleFlag)
            YScale = Scale;
    } else if (XScaleFlag && !YScaleFlag) {
        YScale = 1;
    } else if (YScaleFlag && !XScaleFlag) {
        XScale = 1;
    }
    return XScale >= 1 && YScale >= 1;
}

// Reads the command line into the flags above. Returns the exit status when
// the run ends here (its help, its version or a mistake), -1 to go on.
int parse_command_line(int argc, char** argv) {
    const StandardOption standard = standard_option(argc, argv, "chartscale", MORVA_VERSION);
    if (standard == StandardOption::version)
        return 0;
    int error = ga_ok;
    if (standard == StandardOption::help)
        HelpFlag = 1;
    else
        error =
            GAGetArgs(argc, argv, kControl, &ScaleFlag, &Scale, &XScaleFlag, &XScale, &YScaleFlag,
                      &YScale, &UpFlag, &DownFlag, &HelpFlag, &NumFiles, &FileName);
    if (error != ga_ok || (NumFiles != 2 && !HelpFlag)) {
        MESSAGE("\nThere is an error in the program arguments:\n");
        PrintHowTo();
        return 1;
    }
    if (HelpFlag) {
        PrintHowTo();
        return 0;
    }
    // Factors below 1 would divide by zero or size lines negatively.
    if (!resolve_factors()) {
        MESSAGE("\nThere is an error in the program arguments:\n");
        PrintHowTo();
        return 1;
    }
    if (XScale > kMaxScale) {
        MESSAGE("XScale too big, maximum scale selected instead (%d)\n", kMaxScale);
        XScale = kMaxScale;
    }
    if (YScale > kMaxScale) {
        MESSAGE("YScale too big, maximum scale selected instead (%d)\n", kMaxScale);
        YScale = kMaxScale;
    }
    return -1;
}

// The resize of the input drawing into the output drawing, by the factors
// of the command line.
class Resize {
  public:
    Resize(const char* input_name, const char* output_name)
        : input_name_(input_name), output_name_(output_name), lines_(writer_) {}

    // The exit status: 0 when the resized drawing is in place.
    int run() {
        if (!open_input())
            return 1;
        // Enlarging needs the extent before anything is written: for the
        // header, and because records hold positions up to 32767 only, so a
        // larger result would wrap round.
        if (!ScaleDown) {
            if (!measure())
                return 1;
            if (in_width_ * XScale > kMaxSide || in_height_ * YScale > kMaxSide) {
                MESSAGE("Resized drawing would be larger than %d x %d squares, aborted\n", kMaxSide,
                        kMaxSide);
                return 1;
            }
        }
        if (!allocate_lines())
            return 1;
        out_header_ = output_header();
        if (!writer_.open(output_name_)) {
            MESSAGE("Can't open drawing! ");
            return 1;
        }
        // Shrinking reads the records once: the width only decides whether a
        // last partial block of columns is dropped, and those squares are
        // taken out of the written file at the end. A device or a pipe cannot
        // be rewritten, so there the extent is measured first.
        if (!measured_ && !writer_.can_rewrite() && !measure())
            return 1;

        int status = write_drawing();
        if (status < 0) {
            // The disk filled up: the drawing is written again with the width
            // measured first, so the disk is asked for exactly its bytes and
            // each line that does not fit is reported as it is written. The
            // progress already shown is not shown twice.
            writer_.discard();
            reader_.close();
            if (!open_input() || !measure())
                return 1;
            if (!writer_.open(output_name_)) {
                MESSAGE("Can't open drawing! ");
                return 1;
            }
            status = write_drawing();
        }
        return status;
    }

  private:
    // The input opened at its first record; false after the message.
    bool open_input() {
        if (!readfileheader(reader_, input_name_, header_) ||
            !morva::drawing::tag_ok(header_.tag)) {
            MESSAGE("%s is not a Morvane file!\n", input_name_);
            return false;
        }
        return true;
    }

    // The extent of the squares, from a first pass over the records; the
    // input is then opened again for the lines.
    bool measure() {
        int max_x = 0, max_y = 0;
        find_extent(reader_, max_x, max_y);
        in_width_ = max_x + 1;
        in_height_ = max_y + 1;
        measured_ = true;
        reader_.close();
        return open_input();
    }

    // Lines for the widest drawing; an input line has room to fill a last
    // block of columns out to the factor. One output line: an enlarged line
    // is written YScale times over.
    bool allocate_lines() {
        try {
            line_in_.assign(ScaleDown ? YScale : 1, Line(kMaxSide + kMaxScale, BackGroundColor));
            line_out_.assign(kMaxSide, BackGroundColor);
            lines_.allocate(kMaxSide);
        } catch (const std::bad_alloc&) {
            MESSAGE("Failed to allocate memory required, aborted\n");
            return false;
        }
        return true;
    }

    Header output_header() const {
        Header out = header_;
        if (ScaleDown) {
            out.rows = header_.rows / YScale;
            out.columns = header_.columns / XScale;
        } else {
            out.rows = in_height_ * YScale + 1;
            out.columns = in_width_ * XScale + 1;
        }
        return out;
    }

    // A write failed: told at once when the width is known, else the
    // drawing is to be written again.
    void failed(const char* text) {
        again_ = !measured_;
        if (!again_)
            MESSAGE("%s", text);
        write_failed_ = true;
    }

    void show(int count) {
        if (count > shown_) {
            progress(count);
            shown_ = count;
        }
    }

    void put(int width) {
        if (!lines_.PutLine(line_out_, width))
            failed("Error outputting file\n");
    }

    // Each block of YScale rows becomes one line; false when a write failed
    // before the width was known.
    bool shrink(RecordStream& records) {
        // Output squares of a line: as far as its rows have colours, and
        // within the whole blocks of the width when it is known.
        const int most_blocks = measured_ ? in_width_ / XScale : kMaxSide;
        int filled[kMaxScale];
        for (int consumed = 0;; consumed += YScale) {
            show(consumed);
            filled[0] = records.GetGLine(line_in_[0], consumed);
            if (filled[0] < 0)
                return true;
            int extent = filled[0];
            bool whole = true;
            for (int j = 1; j < YScale && whole; ++j) {
                filled[j] = records.GetGLine(line_in_[j], consumed + j);
                whole = filled[j] >= 0;
                extent = std::max(extent, filled[j]);
            }
            // The data ends inside this block: a last partial block of rows
            // is dropped, as one of columns is. The header's rows are the
            // input's divided, the remainder dropped, so a line for these
            // rows could lie above the last row of the sheet, where the
            // editor never shows it. Its lines were read for the width.
            if (!whole)
                return true;
            const int blocks = std::min((extent + XScale - 1) / XScale, most_blocks);
            for (int j = 0; j < YScale; ++j) {
                if (filled[j] < blocks * XScale) {
                    std::memset(line_in_[j].data() + filled[j], BackGroundColor,
                                blocks * XScale - filled[j]);
                }
            }
            Average(line_in_, YScale, line_out_, blocks);
            put(blocks);
            if (again_)
                return false;
        }
    }

    // Each row becomes YScale lines, each square XScale squares.
    void enlarge(RecordStream& records) {
        for (int row = 0;; ++row) {
            show(row);
            const int filled = records.GetGLine(line_in_[0], row);
            if (filled < 0)
                return;
            Widen(line_in_[0], filled, line_out_);
            for (int j = 0; j < YScale; ++j) put(filled * XScale);
        }
    }

    // Read once, a shrunk drawing may hold squares of a last partial block
    // of columns, which is dropped: they are its widest column. False when
    // they could not be taken out.
    bool drop_partial_block(const RecordStream& records) {
        const int width = records.most_column() + 1;
        const int partial = width / XScale;
        return width % XScale == 0 || lines_.widest() != partial ||
               writer_.remove_records(
                   lines_.widest_first(),
                   [partial](const morva::drawing::Record& record) { return record.x == partial; });
    }

    // Writes the resized drawing: 0 when it is in place, 1 when it failed,
    // -1 when a write failed before the width was known. The file may then
    // have held squares of a dropped last block, so which lines the disk
    // would have taken without them is unknown: the caller writes it again.
    int write_drawing() {
        write_failed_ = again_ = false;
        lines_.restart();
        if (!writer_.write_header(out_header_))
            failed("Error writing file!");
        if (again_)
            return -1;
        RecordStream records(reader_);
        if (ScaleDown) {
            if (!shrink(records))
                return -1;
        } else {
            enlarge(records);
        }
        if (!measured_ && !drop_partial_block(records))
            return -1;
        reader_.close();
        if (records.skipped() > 0) {
            std::fprintf(stderr, "\n%ld records out of order or repeated were skipped\n",
                         records.skipped());
        }
        // A drawing that could not be written completely is not put in place.
        if (!writer_.close() && !write_failed_) {
            MESSAGE("Error outputting file\n");
            write_failed_ = true;
        }
        return write_failed_ ? 1 : 0;
    }

    const char* const input_name_;
    const char* const output_name_;
    Reader reader_;
    Header header_;
    int in_width_ = 0, in_height_ = 0;  // the input's extent, once measured
    bool measured_ = false;
    std::vector<Line> line_in_;
    Line line_out_;
    Writer writer_;
    LineWriter lines_;
    Header out_header_;
    bool write_failed_ = false;
    bool again_ = false;  // a write failed before the width was known
    int shown_ = -1;      // the last progress count shown
};

int run(int argc, char** argv) {
    const int status = parse_command_line(argc, argv);
    if (status >= 0)
        return status;
    return Resize(FileName[0], FileName[1]).run();
}

}  // namespace

int main(int argc, char** argv) {
    return run(argc, argv);
}
