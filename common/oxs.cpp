#include "common/oxs.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

#include "common/atomic_file.h"
#include "common/colour.h"
#include "common/threads.h"
#include "common/utf8.h"

namespace morva::oxs {

namespace {

constexpr char kSoftware[] = "morva";           // what our charts say made them
constexpr std::size_t kMaxPaletteItems = 2048;  // threads a chart may list
constexpr std::int64_t kMaxIndex = 1 << 20;     // largest palette index looked up
// The symbol written for each print symbol of a colour: a chart read back
// takes the print symbols from them.
constexpr char kSymbolLetters[] = "ABCDEFGHIJKLMNOP";

// A whole number in `text`, white space around it and a fraction of zeros
// allowed; false for anything else. Values beyond 32 bits are held at the limit.
bool parse_whole(const char* text, std::int64_t& value) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        ++text;
    }
    if (*text < '0' || *text > '9')
        return false;
    std::int64_t number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (number < (std::int64_t{1} << 40))
            number = number * 10 + (*text - '0');
    }
    // Some programs write whole numbers as "12.0".
    if (*text == '.') {
        ++text;
        while (*text == '0') ++text;
    }
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    if (*text != '\0')
        return false;
    value = negative ? -number : number;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "RRGGBB" (a '#' before it allowed).
bool parse_colour(const char* text, colour::Rgb8& rgb) {
    if (*text == '#')
        ++text;
    int digits[6];
    for (int& digit : digits) {
        digit = hex_digit(*text++);
        if (digit < 0)
            return false;
    }
    if (*text != '\0')
        return false;
    rgb = colour::Rgb8{static_cast<std::uint8_t>(digits[0] * 16 + digits[1]),
                       static_cast<std::uint8_t>(digits[2] * 16 + digits[3]),
                       static_cast<std::uint8_t>(digits[4] * 16 + digits[5])};
    return true;
}

bool starts_with_nocase(const std::string& text, const char* start) {
    const std::size_t length = std::strlen(start);
    return text.size() >= length && strncasecmp(text.c_str(), start, length) == 0;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Runs of white space as one blank, none at the ends.
std::string fold_spaces(const std::string& text) {
    std::string folded;
    for (char c : text) {
        if (is_space(c)) {
            if (!folded.empty() && folded.back() != ' ')
                folded += ' ';
        } else {
            folded += c;
        }
    }
    if (!folded.empty() && folded.back() == ' ')
        folded.pop_back();
    return folded;
}

// `text` cut to at most `most` bytes, not inside a UTF-8 character.
std::string cut_to(const std::string& text, std::size_t most) {
    if (text.size() <= most)
        return text;
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The line of `offset` in `text`, counted from 1.
long line_of(const char* text, std::size_t size, std::ptrdiff_t offset) {
    const std::size_t end = offset < 0 ? 0 : std::min(size, static_cast<std::size_t>(offset));
    return 1 + static_cast<long>(std::count(text, text + end, '\n'));
}

// The deepest nesting of elements below `root`, walked without recursion;
// stops counting once past `most`.
int depth_below(pugi::xml_node root, int most) {
    int depth = 0;
    int deepest = 0;
    pugi::xml_node node = root.first_child();
    if (!node)
        return 0;
    depth = 1;
    while (node) {
        deepest = std::max(deepest, depth);
        if (deepest > most)
            return deepest;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && !node.next_sibling() && node != root) {
            node = node.parent();
            --depth;
        }
        if (!node || node == root)
            break;
        node = node.next_sibling();
    }
    return deepest;
}

// A thread of the chart's palette.
struct Item {
    std::int64_t index;  // as the stitches name it
    colour::Rgb8 rgb;    // as the file gives it
    std::string name;    // the colour name it becomes
    std::string symbol;  // as the file gives it
    std::int64_t stitches = 0;
    int into = -1;    // after merging: the item that took its squares
    int number = -1;  // the drawing's colour number
};

// One stitch while the chart is read.
struct Square {
    std::int32_t row;  // from the bottom
    std::int32_t column;
    std::int32_t item;  // in the palette's list
};

// Sorts `squares` into ascending row-major order, keeping the last of several
// for one square (as a drawing's later record wins). Rows are counted apart,
// so a chart given from the top row down costs one pass.
void order_squares(std::vector<Square>& squares, std::int32_t rows) {
    std::vector<std::size_t> starts(static_cast<std::size_t>(rows) + 1, 0);
    for (const Square& square : squares) ++starts[static_cast<std::size_t>(square.row) + 1];
    for (std::size_t row = 1; row < starts.size(); ++row) starts[row] += starts[row - 1];
    std::vector<Square> ordered(squares.size());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const Square& square : squares)
        ordered[next[static_cast<std::size_t>(square.row)]++] = square;
    // Within a row: by column, the file's order kept among equals, the last kept.
    std::size_t kept = 0;
    for (std::size_t row = 0; row + 1 < starts.size(); ++row) {
        const auto first = ordered.begin() + static_cast<std::ptrdiff_t>(starts[row]);
        const auto last = ordered.begin() + static_cast<std::ptrdiff_t>(starts[row + 1]);
        const auto by_column = [](const Square& a, const Square& b) { return a.column < b.column; };
        if (!std::is_sorted(first, last, by_column))
            std::stable_sort(first, last, by_column);
        for (auto square = first; square != last; ++square) {
            if (square + 1 != last && (square + 1)->column == square->column)
                continue;
            ordered[kept++] = *square;
        }
    }
    ordered.resize(kept);
    squares.swap(ordered);
}

// Merges the colours of `items` that have stitches until at most 16 are
// left: each time the one whose squares change least (its stitches times the
// CIEDE2000 to its nearest remaining colour) goes into that nearest one.
void merge_colours(std::vector<Item>& items, const std::vector<int>& used, Report& report) {
    const std::size_t count = used.size();
    std::vector<colour::Lab> labs(count);
    std::vector<std::int64_t> stitches(count);
    for (std::size_t k = 0; k < count; ++k) {
        labs[k] = colour::lab_from_rgb8(items[used[k]].rgb);
        stitches[k] = items[used[k]].stitches;
    }
    std::vector<bool> alive(count, true);
    std::vector<std::size_t> nearest(count, 0);
    std::vector<double> distance(count, 0);
    const auto find_nearest = [&](std::size_t k) {
        distance[k] = std::numeric_limits<double>::infinity();
        for (std::size_t other = 0; other < count; ++other) {
            if (other == k || !alive[other])
                continue;
            const double d = colour::ciede2000(labs[k], labs[other]);
            if (d < distance[k]) {
                distance[k] = d;
                nearest[k] = other;
            }
        }
    };
    for (std::size_t k = 0; k < count; ++k) find_nearest(k);
    std::vector<int> merged_into(count, -1);
    for (std::size_t left = count; left > drawing::kColourCount; --left) {
        std::size_t best = count;
        double best_cost = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (!alive[k])
                continue;
            const double cost = static_cast<double>(stitches[k]) * distance[k];
            if (best == count || cost < best_cost) {
                best = k;
                best_cost = cost;
            }
        }
        const std::size_t into = nearest[best];
        alive[best] = false;
        merged_into[best] = static_cast<int>(into);
        stitches[into] += stitches[best];
        for (std::size_t k = 0; k < count; ++k) {
            if (alive[k] && nearest[k] == best)
                find_nearest(k);
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (alive[k])
            continue;
        std::size_t final = k;
        while (!alive[final]) final = static_cast<std::size_t>(merged_into[final]);
        Item& item = items[used[k]];
        item.into = used[final];
        report.merged.push_back({item.name, items[used[final]].name, item.stitches});
    }
}

// True when the chart was written by this program: our name as its software
// and every colour used at the index we give colour n, n + 1. The drawing's
// own colour numbers are then kept.
bool written_here(const pugi::xml_node& properties, const std::vector<Item>& items,
                  const std::vector<int>& used) {
    const std::string software = properties.attribute("software").value();
    if (!starts_with_nocase(software, kSoftware))
        return false;
    for (int k : used) {
        if (items[k].index < 1 || items[k].index > drawing::kColourCount)
            return false;
    }
    return true;
}

// The palette of the chart, index 0 (the cloth) left out; items the chart
// cannot use (an unreadable index or colour) are skipped.
bool read_palette(const pugi::xml_node& chart, std::vector<Item>& items, std::string& error) {
    std::int64_t position = 0;
    for (pugi::xml_node palette = chart.child("palette"); palette;
         palette = palette.next_sibling("palette")) {
        for (pugi::xml_node node = palette.child("palette_item"); node;
             node = node.next_sibling("palette_item"), ++position) {
            std::int64_t index = position;
            const pugi::xml_attribute index_text = node.attribute("index");
            if (index_text && !parse_whole(index_text.value(), index))
                continue;
            colour::Rgb8 rgb{};
            if (index <= 0 || index > kMaxIndex ||
                !parse_colour(node.attribute("color").value(), rgb))
                continue;
            if (items.size() == kMaxPaletteItems) {
                error = "refused: more than " + std::to_string(kMaxPaletteItems) + " colours";
                return false;
            }
            items.push_back(
                Item{index, rgb,
                     colour_name(node.attribute("number").value(), node.attribute("name").value()),
                     node.attribute("symbol").value()});
        }
    }
    return true;
}

// The full stitches of a `fullstitches` element as squares of the drawing.
void read_stitches(const pugi::xml_node& stitches, std::int32_t columns, std::int32_t rows,
                   const std::vector<std::int32_t>& item_of_index, std::vector<Square>& squares,
                   Report& report) {
    for (pugi::xml_node node = stitches.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || std::strcmp(node.name(), "stitch") != 0)
            continue;
        std::int64_t x = -1;
        std::int64_t y = -1;
        std::int64_t index = -1;
        bool readable = true;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            std::int64_t* field = std::strcmp(name, "x") == 0          ? &x
                                  : std::strcmp(name, "y") == 0        ? &y
                                  : std::strcmp(name, "palindex") == 0 ? &index
                                                                       : nullptr;
            if (field != nullptr && !parse_whole(attribute.value(), *field))
                readable = false;
        }
        if (index == 0)
            continue;  // the cloth: no stitch
        if (!readable || x < 0 || x >= columns || y < 0 || y >= rows) {
            ++report.outside;
            continue;
        }
        if (index < 0 || index >= static_cast<std::int64_t>(item_of_index.size()) ||
            item_of_index[static_cast<std::size_t>(index)] < 0) {
            ++report.unknown_colour;
            continue;
        }
        squares.push_back(Square{static_cast<std::int32_t>(rows - 1 - y),
                                 static_cast<std::int32_t>(x),
                                 item_of_index[static_cast<std::size_t>(index)]});
    }
}

std::int64_t element_children(const pugi::xml_node& node) {
    std::int64_t count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            ++count;
    }
    return count;
}

// Counts what the squares cannot show: part stitches, back stitches, knots,
// beads and other ornaments.
void count_left_out(const pugi::xml_node& chart, Report& report) {
    for (pugi::xml_node node = chart.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        const char* name = node.name();
        if (std::strcmp(name, "partstitches") == 0) {
            report.part_stitches += element_children(node);
        } else if (std::strcmp(name, "backstitches") == 0) {
            report.back_stitches += element_children(node);
        } else if (std::strcmp(name, "ornaments_inc_knots_and_beads") == 0) {
            for (pugi::xml_node object = node.first_child(); object;
                 object = object.next_sibling()) {
                if (object.type() != pugi::node_element)
                    continue;
                std::string kind = object.attribute("objecttype").value();
                for (char& c : kind)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (kind.find("knot") != std::string::npos ||
                    kind.find("bead") != std::string::npos)
                    ++report.knots_and_beads;
                else
                    ++report.other_objects;
            }
        }
    }
}

// The prolog's checks: no entities declared, elements not nested too deep.
bool document_acceptable(const pugi::xml_document& document, std::string& error) {
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype && std::strstr(node.value(), "<!ENTITY") != nullptr) {
            error = "refused: its document type declares entities";
            return false;
        }
    }
    if (depth_below(document, kMaxDepth) > kMaxDepth) {
        error = "refused: elements nested more than " + std::to_string(kMaxDepth) + " deep";
        return false;
    }
    return true;
}

// The chart's size from its properties.
bool read_size(const pugi::xml_node& properties, std::int32_t& columns, std::int32_t& rows,
               std::string& error) {
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (!parse_whole(properties.attribute("chartwidth").value(), width) ||
        !parse_whole(properties.attribute("chartheight").value(), height)) {
        error = "not an OXS chart: its properties give no chartwidth and chartheight";
        return false;
    }
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        error = "refused: a chart of " + std::to_string(width) + " x " + std::to_string(height) +
                " squares is too large (1 to " + std::to_string(kMaxSide) + " squares a side)";
        return false;
    }
    columns = static_cast<std::int32_t>(width);
    rows = static_cast<std::int32_t>(height);
    return true;
}

// The colours used, merged to 16 and numbered, into the header; the squares
// as records.
void make_drawing(std::vector<Item>& items, const std::vector<Square>& squares,
                  const pugi::xml_node& properties, drawing::Drawing& drawing, Report& report) {
    for (const Square& square : squares) ++items[static_cast<std::size_t>(square.item)].stitches;
    std::vector<int> used;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (items[k].stitches > 0)
            used.push_back(static_cast<int>(k));
    }
    report.colours_used = static_cast<int>(used.size());
    const bool ours = written_here(properties, items, used);
    if (used.size() > static_cast<std::size_t>(drawing::kColourCount))
        merge_colours(items, used, report);
    std::vector<int> kept;
    for (int k : used) {
        if (items[static_cast<std::size_t>(k)].into < 0)
            kept.push_back(k);
    }
    if (ours) {
        for (int k : kept)
            items[static_cast<std::size_t>(k)].number = static_cast<int>(items[k].index - 1);
    } else {
        std::vector<colour::Lab> labs;
        for (int k : kept)
            labs.push_back(colour::lab_from_rgb8(items[static_cast<std::size_t>(k)].rgb));
        const std::vector<int> numbers = colour::numbers_for_standard_palette(labs);
        for (std::size_t n = 0; n < kept.size(); ++n)
            items[static_cast<std::size_t>(kept[n])].number = numbers[n];
    }
    for (int k : kept) {
        const Item& item = items[static_cast<std::size_t>(k)];
        drawing.header.palette[item.number] = colour::palette_entry_from_rgb8(item.rgb);
        drawing::set_name(drawing.header, item.number, item.name);
        const char* letter =
            std::strchr(kSymbolLetters, item.symbol.empty() ? '\0' : item.symbol[0]);
        if (ours && item.symbol.size() == 1 && letter != nullptr && *letter != '\0')
            drawing.header.patno[item.number] = static_cast<std::int16_t>(letter - kSymbolLetters);
    }
    drawing.records.clear();
    drawing.records.reserve(squares.size());
    for (const Square& square : squares) {
        const Item* item = &items[static_cast<std::size_t>(square.item)];
        if (item->into >= 0)
            item = &items[static_cast<std::size_t>(item->into)];
        drawing.records.push_back(drawing::Record{static_cast<std::int16_t>(square.column),
                                                  static_cast<std::int16_t>(square.row),
                                                  static_cast<std::uint8_t>(item->number)});
    }
}

// `text` with the characters XML gives a meaning escaped, as an attribute
// value; text that is not UTF-8 is taken as Latin-1. Control characters XML
// cannot hold become '?'.
void append_escaped(std::string& out, const std::string& text) {
    for (char c : as_utf8(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
}

void append_number(std::string& out, std::int64_t number) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

void append_attribute(std::string& out, const char* name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    append_escaped(out, value);
    out += '"';
}

void append_attribute(std::string& out, const char* name, std::int64_t value) {
    append_attribute(out, name, std::to_string(value));
}

// "RRGGBB" of a palette entry.
std::string hex_colour(std::int32_t entry) {
    const colour::Rgb8 rgb = colour::rgb8_from_palette_entry(entry);
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", rgb.r, rgb.g, rgb.b);
    return text;
}

std::string count_of(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The memory of a chart's reading: the file's text and the parser's tree
// (about 180 bytes a stitch) come from large mapped blocks offered large
// pages and given back whole when the reading ends, instead of a few hundred
// thousand small pages faulted in one at a time.
class Arena {
  public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        for (const Block& block : blocks_) munmap(block.start, block.length);
    }

    void* allocate(std::size_t size) {
        size = (size + 15) & ~std::size_t{15};
        if (blocks_.empty() || size > blocks_.back().length - used_) {
            constexpr std::size_t kBlock = std::size_t{64} << 20;
            constexpr std::size_t kLargePage = std::size_t{2} << 20;
            const std::size_t length =
                std::max(kBlock, (size + kLargePage - 1) / kLargePage * kLargePage);
            void* start =
                mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (start == MAP_FAILED)
                return nullptr;
            madvise(start, length, MADV_HUGEPAGE);
            blocks_.push_back(Block{static_cast<char*>(start), length});
            used_ = 0;
        }
        char* const start = blocks_.back().start + used_;
        used_ += size;
        return start;
    }

    bool holds(const void* pointer) const {
        const char* at = static_cast<const char*>(pointer);
        for (const Block& block : blocks_) {
            if (at >= block.start && at < block.start + block.length)
                return true;
        }
        return false;
    }

  private:
    struct Block {
        char* start;
        std::size_t length;
    };
    std::vector<Block> blocks_;
    std::size_t used_ = 0;  // of the last block
};

// The arena the parser takes its memory from on this thread, while a chart
// is read; elsewhere it uses the usual heap.
thread_local Arena* parser_arena = nullptr;

void* parser_allocate(std::size_t size) {
    return parser_arena != nullptr ? parser_arena->allocate(size) : std::malloc(size);
}

void parser_deallocate(void* pointer) {
    if (parser_arena != nullptr && parser_arena->holds(pointer))
        return;  // given back with the arena
    std::free(pointer);
}

// One chart's reading: its arena, the parser drawing on it, and the tree,
// which goes first when the reading ends.
struct Reading {
    Reading() {
        static const bool installed = [] {
            pugi::set_memory_management_functions(parser_allocate, parser_deallocate);
            return true;
        }();
        (void)installed;
        parser_arena = &arena;
    }
    ~Reading() {
        document.reset();
        parser_arena = nullptr;
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    Arena arena;
    pugi::xml_document document;
};

std::string not_well_formed(const std::string& reason, long line) {
    return "not well formed: " +
           (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + reason;
}

// The whole of the file open at `descriptor`, in `arena`, ended by a 0 byte;
// null with `error` when it cannot be read or is too large.
char* read_whole(int descriptor, Arena& arena, std::size_t& size, std::string& error) {
    const std::string too_large =
        "refused: larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
    struct stat status {};
    std::size_t room = 1 << 20;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        if (static_cast<std::uint64_t>(status.st_size) > kMaxFileSize) {
            error = too_large;
            return nullptr;
        }
        room = static_cast<std::size_t>(status.st_size) + 1;
    }
    char* text = static_cast<char*>(arena.allocate(room));
    size = 0;
    while (text != nullptr) {
        if (size + 1 == room) {
            // A pipe, or a file that grew: a larger piece, the text moved there.
            if (room > kMaxFileSize) {
                error = too_large;
                return nullptr;
            }
            char* larger = static_cast<char*>(arena.allocate(room * 2));
            if (larger != nullptr)
                std::memcpy(larger, text, size);
            text = larger;
            room *= 2;
            continue;
        }
        const ssize_t got = read(descriptor, text + size, room - 1 - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            return nullptr;
        }
        if (got == 0) {
            text[size] = '\0';
            return text;
        }
        size += static_cast<std::size_t>(got);
    }
    error = "too little memory";
    return nullptr;
}

// Reads the chart in `text` (which the parse changes) through `reading`'s
// tree. When the text is not well formed, `bad_offset` says where.
bool read_in_place(Reading& reading, char* text, std::size_t size, drawing::Drawing& drawing,
                   Report& report, std::string& error, std::ptrdiff_t& bad_offset) {
    report = Report{};
    if (size > kMaxFileSize) {
        error = "refused: larger than " + std::to_string(kMaxFileSize >> 20) + " MiB";
        return false;
    }
    // No entities are expanded and no external document is fetched: the
    // parser knows only the five predefined ones and character references.
    const unsigned options = pugi::parse_minimal | pugi::parse_escapes | pugi::parse_eol |
                             pugi::parse_wconv_attribute | pugi::parse_doctype;
    pugi::xml_document& document = reading.document;
    const pugi::xml_parse_result result =
        document.load_buffer_inplace(text, size, options, pugi::encoding_auto);
    if (!result) {
        error = result.description();
        bad_offset = result.offset;
        return false;
    }
    if (!document_acceptable(document, error))
        return false;
    const pugi::xml_node chart = document.document_element();
    if (std::strcmp(chart.name(), "chart") != 0) {
        error = std::string("not an OXS chart: its root element is <") + chart.name() + ">";
        return false;
    }
    const pugi::xml_node properties = chart.child("properties");
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    if (!read_size(properties, columns, rows, error))
        return false;

    std::vector<Item> items;
    if (!read_palette(chart, items, error))
        return false;
    // Palette index to item; the first item of an index counts.
    std::int64_t largest = 0;
    for (const Item& item : items) largest = std::max(largest, item.index);
    std::vector<std::int32_t> item_of_index(static_cast<std::size_t>(largest) + 1, -1);
    for (std::size_t k = items.size(); k-- > 0;)
        item_of_index[static_cast<std::size_t>(items[k].index)] = static_cast<std::int32_t>(k);

    std::vector<Square> squares;
    // A stitch takes at least 30 bytes of the file.
    squares.reserve(std::min<std::size_t>(size / 30, static_cast<std::size_t>(columns) * rows));
    for (pugi::xml_node stitches = chart.child("fullstitches"); stitches;
         stitches = stitches.next_sibling("fullstitches"))
        read_stitches(stitches, columns, rows, item_of_index, squares, report);
    order_squares(squares, rows);
    count_left_out(chart, report);

    drawing.header = drawing::editor_default_header();
    drawing.header.rows = rows;
    drawing.header.columns = columns;
    make_drawing(items, squares, properties, drawing, report);
    return true;
}

}  // namespace

std::vector<std::string> Report::lines(const std::string& prefix) const {
    std::vector<std::string> lines;
    if (outside > 0)
        lines.push_back(prefix + "skipped " + count_of(outside, "stitch", "stitches") +
                        " outside the chart");
    if (unknown_colour > 0)
        lines.push_back(prefix + "skipped " + count_of(unknown_colour, "stitch", "stitches") +
                        " of a colour the palette does not have");
    if (!merged.empty()) {
        lines.push_back(prefix + std::to_string(colours_used) + " colours used; " +
                        std::to_string(merged.size()) + " merged into others to leave " +
                        std::to_string(drawing::kColourCount) + ":");
        for (const Merge& merge : merged)
            lines.push_back(prefix + "  " + merge.from + " (" +
                            count_of(merge.stitches, "stitch", "stitches") + ") into " +
                            merge.into);
    }
    std::vector<std::string> parts;
    if (part_stitches > 0)
        parts.push_back(count_of(part_stitches, "part stitch", "part stitches"));
    if (back_stitches > 0)
        parts.push_back(count_of(back_stitches, "back stitch", "back stitches"));
    if (knots_and_beads > 0)
        parts.push_back(std::to_string(knots_and_beads) + " knots and beads");
    if (other_objects > 0)
        parts.push_back(count_of(other_objects, "other object", "other objects"));
    if (!parts.empty()) {
        std::string line = prefix + "left out: ";
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (k > 0)
                line += ", ";
            line += parts[k];
        }
        lines.push_back(line);
    }
    return lines;
}

bool looks_like_xml(const unsigned char* bytes, std::size_t size) {
    std::size_t at = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        at = 3;
    // A byte-order mark of UTF-16: the parser converts the text.
    if (size >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        return true;
    while (at < size && is_space(static_cast<char>(bytes[at]))) ++at;
    return at < size && bytes[at] == '<';
}

bool file_looks_like_xml(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char start[256];
    const std::size_t got = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    return looks_like_xml(start, got);
}

bool read_text(const char* text, std::size_t size, drawing::Drawing& drawing, Report& report,
               std::string& error) {
    Reading reading;
    char* copy = static_cast<char*>(reading.arena.allocate(size + 1));
    if (copy == nullptr) {
        error = "too little memory";
        return false;
    }
    std::memcpy(copy, text, size);
    std::ptrdiff_t bad_offset = -1;
    if (read_in_place(reading, copy, size, drawing, report, error, bad_offset))
        return true;
    if (bad_offset >= 0)
        error = not_well_formed(error, line_of(text, size, bad_offset));
    return false;
}

bool read_file(const std::string& path, drawing::Drawing& drawing, Report& report,
               std::string& error) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    Reading reading;
    std::size_t size = 0;
    char* text = read_whole(descriptor, reading.arena, size, error);
    close(descriptor);
    if (text == nullptr)
        return false;
    std::ptrdiff_t bad_offset = -1;
    if (read_in_place(reading, text, size, drawing, report, error, bad_offset))
        return true;
    if (bad_offset >= 0) {
        // The parse wrote into the text: its lines are counted in the file.
        long line = 0;
        const int again = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (again >= 0) {
            std::string unused;
            const char* const original = read_whole(again, reading.arena, size, unused);
            if (original != nullptr)
                line = line_of(original, size, bad_offset);
            close(again);
        }
        error = not_well_formed(error, line);
    }
    return false;
}

std::string write_text(const drawing::Drawing& drawing, const std::string& title) {
    const std::int32_t columns = drawing.header.columns;
    const std::int32_t rows = drawing.header.rows;
    std::vector<Square> squares;
    squares.reserve(drawing.records.size());
    bool used[drawing::kColourCount] = {};
    for (const drawing::Record& record : drawing.records) {
        if (record.x < 0 || record.x >= columns || record.y < 0 || record.y >= rows)
            continue;
        squares.push_back(Square{record.y, record.x, record.color & 0x0F});
    }
    if (rows > 0)
        order_squares(squares, rows);
    for (const Square& square : squares) used[square.item] = true;
    int palette_count = 0;
    for (bool colour_used : used) palette_count += colour_used ? 1 : 0;

    std::string out;
    out.reserve(squares.size() * 40 + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>\n<properties";
    append_attribute(out, "oxsversion", "1.0");
    append_attribute(out, "software", kSoftware);
    append_attribute(out, "chartwidth", columns);
    append_attribute(out, "chartheight", rows);
    append_attribute(out, "charttitle", title);
    append_attribute(out, "stitchesperinch", kStitchesPerInch);
    append_attribute(out, "palettecount", palette_count);
    out +=
        "/>\n<palette>\n<palette_item index=\"0\" number=\"cloth\" name=\"cloth\" "
        "color=\"FFFFFF\"/>\n";
    for (int colour = 0; colour < drawing::kColourCount; ++colour) {
        if (!used[colour])
            continue;
        std::string number;
        std::string name;
        split_colour_name(drawing::name_of(drawing.header, colour), number, name);
        out += "<palette_item";
        // Colour n is index n + 1, so that a chart read back keeps its numbers.
        append_attribute(out, "index", colour + 1);
        append_attribute(out, "number", number);
        append_attribute(out, "name", name);
        append_attribute(out, "color", hex_colour(drawing.header.palette[colour]));
        const std::int16_t symbol = drawing.header.patno[colour];
        if (symbol >= 0 && symbol < drawing::kColourCount)
            append_attribute(out, "symbol", std::string(1, kSymbolLetters[symbol]));
        out += "/>\n";
    }
    out += "</palette>\n<fullstitches>\n";
    // From the top row down, each row from the left.
    std::size_t end = squares.size();
    while (end > 0) {
        std::size_t begin = end;
        const std::int32_t row = squares[end - 1].row;
        while (begin > 0 && squares[begin - 1].row == row) --begin;
        for (std::size_t k = begin; k < end; ++k) {
            out += "<stitch x=\"";
            append_number(out, squares[k].column);
            out += "\" y=\"";
            append_number(out, rows - 1 - row);
            out += "\" palindex=\"";
            append_number(out, squares[k].item + 1);
            out += "\"/>\n";
        }
        end = begin;
    }
    out += "</fullstitches>\n<backstitches>\n</backstitches>\n</chart>\n";
    return out;
}

bool write_file(const std::string& path, const drawing::Drawing& drawing,
                const std::string& title) {
    const std::string text = write_text(drawing, title);
    return write_file_atomically(path, text.data(), text.size());
}

std::string colour_name(const std::string& number, const std::string& name) {
    const std::string folded = fold_spaces(number);
    // The name begins with the number when the number is followed there by
    // the end of the name or a blank ("DMC 310 Black" after "DMC 310").
    const auto begins_with = [&name](const std::string& start) {
        return name.compare(0, start.size(), start) == 0 &&
               (name.size() == start.size() || is_space(name[start.size()]));
    };
    std::string joined;
    if (folded.empty() || begins_with(folded) || begins_with(number))
        joined = name;
    else if (name.empty())
        joined = folded;
    else
        joined = folded + " " + name;
    return cut_to(joined, drawing::kNameLength - 1);
}

void split_colour_name(const std::string& colour_name_text, std::string& number,
                       std::string& name) {
    const threads::Table& table = threads::dmc();
    if (threads::named_thread(table, colour_name_text) != nullptr) {
        // The brand's word (when there) and the number's.
        std::size_t end = colour_name_text.find(' ');
        if (end != std::string::npos && !table.brand.empty() &&
            strncasecmp(colour_name_text.c_str(), table.brand.c_str(), table.brand.size()) == 0 &&
            end == table.brand.size())
            end = colour_name_text.find(' ', end + 1);
        number = colour_name_text.substr(0, end);
        name = end == std::string::npos ? "" : colour_name_text.substr(end + 1);
        if (colour_name(number, name) == colour_name_text)
            return;
    }
    number = colour_name_text;
    name.clear();
    if (colour_name(number, name) == colour_name_text)
        return;
    number.clear();
    name = colour_name_text;
}

bool is_oxs_name(const std::string& path) {
    return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".oxs") == 0;
}

std::string title_from_path(const std::string& path) {
    std::string title =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    const std::size_t dot = title.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        title.erase(dot);
    return title;
}

}  // namespace morva::oxs
