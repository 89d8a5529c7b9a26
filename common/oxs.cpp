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
#include <cmath>
#include <limits>
#include <pugixml.hpp>
#include <sstream>

#include "common/atomic_file.h"
#include "common/colour.h"
#include "common/utf8.h"

namespace morva::oxs {

namespace {

constexpr std::int64_t kMaxIndex = 1 << 20;     // largest palette index looked up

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

// A number with a fraction in `text` ("1.5", " 14 "); false for anything
// else, or a value that is not finite.
bool parse_real(const char* text, double& value) {
    while (is_space(*text)) ++text;
    const char* end = text + std::strlen(text);
    while (end > text && is_space(end[-1])) --end;
    if (text < end && *text == '+')
        ++text;
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// True when an attribute of the same name comes before `attribute` in its
// element: the first of them counts, as a lookup by name finds it.
bool repeated(const pugi::xml_attribute& attribute) {
    for (pugi::xml_attribute before = attribute.previous_attribute(); before;
         before = before.previous_attribute()) {
        if (std::strcmp(before.name(), attribute.name()) == 0)
            return true;
    }
    return false;
}

bool is_named(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// The code point of a symbol attribute: a number of 32 or more (as other
// programs write it), else the one character it holds (a byte that is not
// UTF-8 taken as Latin-1 and a control character as '?', as the writer
// writes them). 0 when it is neither.
char32_t symbol_code_point(const char* value) {
    std::int64_t number = 0;
    if (parse_whole(value, number) && number >= 32 && number <= 0x10FFFF &&
        (number < 0xD800 || number > 0xDFFF))
        return static_cast<char32_t>(number);
    std::string text = as_utf8(value);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            c = '?';  // as the writer writes a control character
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    const std::size_t size = text.size();
    if (size == 0)
        return 0;
    const std::size_t length = bytes[0] < 0x80           ? 1
                               : (bytes[0] >> 5) == 6  ? 2
                               : (bytes[0] >> 4) == 14 ? 3
                               : (bytes[0] >> 3) == 30 ? 4
                                                       : 0;
    if (length == 0 || length != size)
        return 0;
    char32_t code = length == 1 ? bytes[0] : bytes[0] & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((bytes[k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (bytes[k] & 0x3F);
    }
    // Past the last code point, or a surrogate half, is no character.
    return code >= 32 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) ? code : 0;
}

// True when `text` begins with the word or words of `number`, letters in
// any case.
bool begins_with_number(const std::string& text, const std::string& number) {
    return !number.empty() && text.size() >= number.size() &&
           strncasecmp(text.c_str(), number.c_str(), number.size()) == 0 &&
           (text.size() == number.size() || is_space(text[number.size()]));
}

// The name of a palette item without the number it may begin with ("DMC
// B5200 Snow White" after "DMC B5200"), as the file writes the number, as it
// is written back ("dmc 310" as "DMC 310") or as the thread's label ("Anchor
// 403" for "ANC 403"). A name that is the number alone, or whose rest begins
// with it again, is kept whole, so that a name read back is the name written.
std::string name_after_number(const std::string& name, const std::vector<std::string>& numbers) {
    for (const std::string& number : numbers) {
        if (!begins_with_number(name, number))
            continue;
        std::size_t start = number.size();
        while (start < name.size() && is_space(name[start])) ++start;
        const std::string rest = name.substr(start);
        return rest.empty() || begins_with_number(rest, number) ? name : rest;
    }
    return name;
}

// While a chart is read: the palette's index of each thread.
struct Palette {
    std::vector<std::int32_t> thread_of_index;  // -1: none; index 0 the cloth
    bool has_drawing_colours = false;           // some item says its drawing colour
    bool has_blend_colours = false;             // some item gives blendcolor (ours always do)

    // The thread of palette index `index` as an attribute gives it;
    // kUnknown for an index the palette lacks, kUnreadable, kCloth.
    static constexpr std::int32_t kUnknown = -1;
    static constexpr std::int32_t kUnreadable = -2;
    static constexpr std::int32_t kCloth = -3;
    std::int32_t thread(const char* text) const {
        std::int64_t index = -1;
        if (!parse_whole(text, index) || index < 0)
            return kUnreadable;
        if (index == 0)
            return kCloth;
        if (index >= static_cast<std::int64_t>(thread_of_index.size()))
            return kUnknown;
        return thread_of_index[static_cast<std::size_t>(index)];
    }
};

// The cloth's palette item: its colour, name and the rest.
void read_cloth(const pugi::xml_node& node, model::Fabric& fabric) {
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        if (repeated(attribute))
            continue;
        const char* name = attribute.name();
        const std::string value = attribute.value();
        if (std::strcmp(name, "index") == 0)
            continue;
        if (std::strcmp(name, "color") == 0 && parse_colour(value.c_str(), fabric.colour))
            continue;
        if (std::strcmp(name, "name") == 0) {
            if (value != "cloth")
                fabric.name = value;
            continue;
        }
        if (std::strcmp(name, "number") == 0) {
            if (value != "cloth" && fabric.name.empty() && node.attribute("name").empty())
                fabric.name = value;
            continue;
        }
        fabric.extra.emplace_back(name, value);
    }
}

// A thread's palette item; false when its colour cannot be read.
bool read_thread(const pugi::xml_node& node, const std::string& chart_font, model::Thread& thread,
                 Palette& palette) {
    colour::Rgb8 rgb{};
    if (!parse_colour(node.attribute("color").value(), rgb))
        return false;
    thread.colour = rgb;
    std::string number_text;
    std::string name;
    const pugi::xml_attribute blend_colour = node.attribute("blendcolor");
    colour::Rgb8 blend_rgb{};
    const bool blended = parse_colour(blend_colour.value(), blend_rgb);
    if (blend_colour)
        palette.has_blend_colours = true;
    if (blended)
        thread.blend = model::Blend{"", "", "", blend_rgb};
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        if (repeated(attribute))
            continue;
        const char* key = attribute.name();
        const char* value = attribute.value();
        std::int64_t whole = 0;
        if (std::strcmp(key, "index") == 0 || std::strcmp(key, "color") == 0)
            continue;
        if (std::strcmp(key, "number") == 0) {
            number_text = value;
        } else if (std::strcmp(key, "name") == 0) {
            name = value;
        } else if (std::strcmp(key, "strands") == 0 && parse_whole(value, whole) && whole > 0 &&
                   whole <= 1000) {
            thread.strands = static_cast<int>(whole);
        } else if (std::strcmp(key, "bsstrands") == 0 && parse_whole(value, whole) && whole > 0 &&
                   whole <= 1000) {
            thread.back_strands = static_cast<int>(whole);
        } else if (std::strcmp(key, "symbol") == 0 && symbol_code_point(value) != 0) {
            thread.symbol = symbol_code_point(value);
        } else if (std::strcmp(key, "fontname") == 0) {
            if (chart_font != value)
                thread.symbol_font = value;
        } else if (std::strcmp(key, "blendcolor") == 0 &&
                   (blended || std::strcmp(value, "nil") == 0 || *value == '\0')) {
            // read above
        } else if (std::strcmp(key, "blendnumber") == 0 && blended) {
            model::split_brand(value, thread.blend->brand, thread.blend->number);
        } else if (std::strcmp(key, "blendname") == 0 && blended) {
            thread.blend->name = value;
        } else if (std::strcmp(key, "drawingcolour") == 0 && parse_whole(value, whole) &&
                   whole >= 0 && whole < drawing::kColourCount) {
            thread.drawing_colour = static_cast<int>(whole);
            palette.has_drawing_colours = true;
        } else {
            thread.extra.emplace_back(key, value);
        }
    }
    model::split_brand(number_text, thread.brand, thread.number);
    thread.name = name_after_number(
        name, {fold_blanks(number_text), model::file_number(thread.brand, thread.number),
               thread.brand.empty() ? std::string() : thread.brand + " " + thread.number});
    return true;
}

// The palette: the cloth into the fabric, every other readable item a thread
// in the file's order. An item without an index has its place as its index.
bool read_palette(const pugi::xml_node& chart_node, model::Chart& chart, Palette& palette,
                  Report& report, std::string& error) {
    std::vector<std::int64_t> indexes;
    std::int64_t position = 0;
    bool cloth_seen = false;
    for (pugi::xml_node section = chart_node.child("palette"); section;
         section = section.next_sibling("palette")) {
        for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element)
                continue;
            if (!is_named(node, "palette_item")) {
                ++report.unreadable_threads;
                continue;
            }
            std::int64_t index = position++;
            const pugi::xml_attribute index_text = node.attribute("index");
            if ((index_text && !parse_whole(index_text.value(), index)) || index < 0 ||
                index > kMaxIndex) {
                ++report.unreadable_threads;
                continue;
            }
            if (index == 0) {
                if (!cloth_seen)
                    read_cloth(node, chart.fabric);
                cloth_seen = true;
                continue;
            }
            model::Thread thread;
            if (!read_thread(node, chart.symbol_font, thread, palette)) {
                ++report.unreadable_threads;
                continue;
            }
            if (chart.threads.size() == kMaxThreads) {
                error = "refused: more than " + std::to_string(kMaxThreads) + " threads";
                return false;
            }
            chart.threads.push_back(std::move(thread));
            indexes.push_back(index);
        }
    }
    // Palette index to thread; the first item of an index counts.
    std::int64_t largest = 0;
    for (std::int64_t index : indexes) largest = std::max(largest, index);
    palette.thread_of_index.assign(static_cast<std::size_t>(largest) + 1, -1);
    for (std::size_t k = indexes.size(); k-- > 0;)
        palette.thread_of_index[static_cast<std::size_t>(indexes[k])] = static_cast<std::int32_t>(k);
    return true;
}

// A chart this program wrote before it gave each thread its drawing colour
// (and every item a blendcolor): colour n at index n + 1, its symbol a letter
// A to P after its print symbol.
void read_old_drawing_colours(const pugi::xml_node& properties, const Palette& palette,
                              model::Chart& chart) {
    if (palette.has_drawing_colours || palette.has_blend_colours ||
        !starts_with_nocase(properties.attribute("software").value(), kSoftware))
        return;
    for (std::size_t index = 1;
         index < palette.thread_of_index.size() && index <= drawing::kColourCount; ++index) {
        const std::int32_t k = palette.thread_of_index[index];
        if (k < 0)
            continue;
        model::Thread& thread = chart.threads[static_cast<std::size_t>(k)];
        thread.drawing_colour = static_cast<int>(index - 1);
        if (thread.symbol >= U'A' && thread.symbol <= U'P')
            thread.symbol = model::drawing_symbol_code_point(static_cast<int>(thread.symbol - U'A'));
    }
}

// The properties the model knows, and the rest as they came.
void read_properties(const pugi::xml_node& properties, model::Chart& chart) {
    for (pugi::xml_attribute attribute = properties.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        if (repeated(attribute))
            continue;
        const char* key = attribute.name();
        const char* value = attribute.value();
        double real = 0;
        if (std::strcmp(key, "chartwidth") == 0 || std::strcmp(key, "chartheight") == 0 ||
            std::strcmp(key, "oxsversion") == 0 || std::strcmp(key, "software") == 0 ||
            std::strcmp(key, "software_version") == 0 || std::strcmp(key, "palettecount") == 0)
            continue;  // read apart, or written afresh
        if (std::strcmp(key, "charttitle") == 0)
            chart.title = value;
        else if (std::strcmp(key, "author") == 0)
            chart.author = value;
        else if (std::strcmp(key, "copyright") == 0)
            chart.copyright = value;
        else if (std::strcmp(key, "instructions") == 0)
            chart.instructions = value;
        else if (std::strcmp(key, "fontname") == 0)
            chart.symbol_font = value;
        else if (std::strcmp(key, "stitchesperinch") == 0 && parse_real(value, real) && real > 0)
            chart.fabric.count_across = real;
        else if (std::strcmp(key, "stitchesperinch_y") == 0 && parse_real(value, real) && real > 0)
            chart.fabric.count_down = real;
        else
            chart.extra_properties.emplace_back(key, value);
    }
}

// The full stitches of a `fullstitches` element.
void read_crosses(const pugi::xml_node& stitches, const Palette& palette, model::Chart& chart,
                  Report& report) {
    const std::int32_t columns = chart.columns;
    const std::int32_t rows = chart.rows;
    for (pugi::xml_node node = stitches.first_child(); node; node = node.next_sibling()) {
        if (!is_named(node, "stitch"))
            continue;
        std::int64_t x = -1;
        std::int64_t y = -1;
        const char* index = "";
        bool readable = true;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            if (repeated(attribute))
                continue;
            const char* name = attribute.name();
            if (std::strcmp(name, "palindex") == 0) {
                index = attribute.value();
                continue;
            }
            std::int64_t* field = std::strcmp(name, "x") == 0   ? &x
                                  : std::strcmp(name, "y") == 0 ? &y
                                                                : nullptr;
            if (field != nullptr && !parse_whole(attribute.value(), *field))
                readable = false;
        }
        const std::int32_t thread = palette.thread(index);
        if (thread == Palette::kCloth)
            continue;  // the cloth: no stitch
        if (!readable || thread == Palette::kUnreadable || x < 0 || x >= columns || y < 0 || y >= rows) {
            ++report.outside;
            continue;
        }
        if (thread < 0) {
            ++report.unknown_colour;
            continue;
        }
        chart.crosses.push_back(
            model::Cross{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), thread});
    }
}

// The corner a part stitch's direction names: 1 top left, 2 top right,
// 3 bottom right, 4 bottom left.
bool corner_of(const char* text, model::Corner& corner) {
    std::int64_t direction = 0;
    if (!parse_whole(text, direction) || direction < 1 || direction > 4)
        return false;
    corner = static_cast<model::Corner>(direction - 1);
    return true;
}

model::Corner opposite(model::Corner corner) {
    return static_cast<model::Corner>((static_cast<int>(corner) + 2) % 4);
}

// The part stitches of a `partstitches` element. A part stitch without an
// objecttype (as other programs write them) is the square split along a
// diagonal: palindex1 the triangle at the corner of its direction,
// palindex2 the other (0 for none), each a three-quarter stitch.
void read_part_stitches(const pugi::xml_node& section, const Palette& palette,
                        model::Chart& chart, Report& report) {
    for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        std::int64_t x = -1;
        std::int64_t y = -1;
        model::Corner corner{};
        const std::string type = node.attribute("objecttype").value();
        if (!is_named(node, "partstitch") || !parse_whole(node.attribute("x").value(), x) ||
            !parse_whole(node.attribute("y").value(), y) || x < 0 || x >= chart.columns ||
            y < 0 || y >= chart.rows || !corner_of(node.attribute("direction").value(), corner)) {
            ++report.unreadable_parts;
            continue;
        }
        model::PartKind kind = model::PartKind::three_quarter;
        if (type == "halfstitch")
            kind = (corner == model::Corner::top_left || corner == model::Corner::bottom_right)
                       ? model::PartKind::half_backslash
                       : model::PartKind::half_slash;
        else if (type == "quarterstitch")
            kind = model::PartKind::quarter;
        else if (type == "petitestitch")
            kind = model::PartKind::petite;
        else if (!type.empty() && type != "threequarterstitch") {
            ++report.unreadable_parts;
            continue;
        }
        const bool half =
            kind == model::PartKind::half_slash || kind == model::PartKind::half_backslash;
        const std::int32_t first = palette.thread(node.attribute("palindex1").value());
        const std::int32_t second = kind == model::PartKind::three_quarter
                                        ? palette.thread(node.attribute("palindex2").value())
                                        : -1;
        if (first < 0 && second < 0) {
            ++report.unreadable_parts;
            continue;
        }
        const auto add = [&](std::int32_t thread, model::Corner at) {
            if (thread >= 0)
                chart.part_stitches.push_back(
                    model::PartStitch{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                      kind, half ? model::Corner::top_left : at, thread});
        };
        add(first, corner);
        add(second, opposite(corner));
    }
}

// A point of a back stitch on the half-square lattice, within `most` halves.
bool lattice_point(const char* text, std::int32_t most, std::int32_t& halves) {
    double value = 0;
    if (!parse_real(text, value))
        return false;
    const double doubled = value * 2;
    const double whole = std::round(doubled);
    if (std::fabs(doubled - whole) > 1e-6 || whole < 0 || whole > most)
        return false;
    halves = static_cast<std::int32_t>(whole);
    return true;
}

void read_back_stitches(const pugi::xml_node& section, const Palette& palette,
                        model::Chart& chart, Report& report) {
    const std::int32_t across = 2 * chart.columns;
    const std::int32_t down = 2 * chart.rows;
    for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        model::BackStitch line{};
        line.thread = palette.thread(node.attribute("palindex").value());
        if (!is_named(node, "backstitch") || line.thread < 0 ||
            !lattice_point(node.attribute("x1").value(), across, line.x1) ||
            !lattice_point(node.attribute("y1").value(), down, line.y1) ||
            !lattice_point(node.attribute("x2").value(), across, line.x2) ||
            !lattice_point(node.attribute("y2").value(), down, line.y2)) {
            ++report.unreadable_parts;
            continue;
        }
        if (std::strstr(node.attribute("objecttype").value(), "straight") != nullptr)
            line.kind = model::LineKind::straight;
        chart.back_stitches.push_back(line);
    }
}

void read_objects(const pugi::xml_node& section, const Palette& palette, model::Chart& chart,
                  Report& report) {
    for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        model::Object object{};
        object.thread = palette.thread(node.attribute("palindex").value());
        if (!is_named(node, "object") || object.thread < 0 ||
            !parse_real(node.attribute("x1").value(), object.x) ||
            !parse_real(node.attribute("y1").value(), object.y) || object.x < 0 ||
            object.x > chart.columns || object.y < 0 || object.y > chart.rows) {
            ++report.unreadable_parts;
            continue;
        }
        object.type = node.attribute("objecttype").value();
        std::string kind = object.type;
        for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        object.kind = kind.find("knot") != std::string::npos   ? model::ObjectKind::knot
                      : kind.find("bead") != std::string::npos ? model::ObjectKind::bead
                                                               : model::ObjectKind::other;
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            if (repeated(attribute))
                continue;
            const char* key = attribute.name();
            if (std::strcmp(key, "x1") != 0 && std::strcmp(key, "y1") != 0 &&
                std::strcmp(key, "palindex") != 0 && std::strcmp(key, "objecttype") != 0)
                object.extra.emplace_back(key, attribute.value());
        }
        chart.objects.push_back(std::move(object));
    }
}

// The parts of the chart, and the elements it has no part for as XML text.
void read_parts(const pugi::xml_node& chart_node, const pugi::xml_node& properties,
                const Palette& palette, model::Chart& chart, Report& report) {
    const char* after = "";
    for (pugi::xml_node node = chart_node.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        const char* name = node.name();
        if (node == properties || std::strcmp(name, "palette") == 0) {
            after = node == properties ? "properties" : "palette";
        } else if (std::strcmp(name, "fullstitches") == 0) {
            read_crosses(node, palette, chart, report);
            after = "fullstitches";
        } else if (std::strcmp(name, "partstitches") == 0) {
            read_part_stitches(node, palette, chart, report);
            after = "partstitches";
        } else if (std::strcmp(name, "backstitches") == 0) {
            read_back_stitches(node, palette, chart, report);
            after = "backstitches";
        } else if (std::strcmp(name, "ornaments_inc_knots_and_beads") == 0) {
            read_objects(node, palette, chart, report);
            after = "ornaments_inc_knots_and_beads";
        } else {
            std::ostringstream xml;
            node.print(xml, "", pugi::format_raw);
            chart.unknown_elements.push_back(model::Element{after, xml.str()});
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


// The memory of a chart's reading: the file's text and the parser's tree
// (about 180 bytes a stitch) come from mapped blocks, the larger ones offered
// large pages, given back whole when the reading ends, instead of a few
// hundred thousand small pages faulted in one at a time. Each block is as
// large as all before it together, from 256 KiB to 64 MiB, so that a small
// chart maps little and a large one few blocks.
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
            const std::size_t length = next_block_length(size);
            void* start =
                mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (start == MAP_FAILED)
                return nullptr;
            if (length >= kLargePage)
                madvise(start, length, MADV_HUGEPAGE);
            blocks_.push_back(Block{static_cast<char*>(start), length});
            mapped_ += length;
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
    static constexpr std::size_t kFirstBlock = std::size_t{256} << 10;
    // Unless one piece is larger.
    static constexpr std::size_t kLargestBlock = std::size_t{64} << 20;
    static constexpr std::size_t kPage = std::size_t{4} << 10;
    static constexpr std::size_t kLargePage = std::size_t{2} << 20;

    // A block for a piece of `size` bytes: as large as the blocks before it
    // together, within kFirstBlock and kLargestBlock, and in whole pages
    // (large pages from one large page on).
    std::size_t next_block_length(std::size_t size) const {
        const std::size_t length = std::max(std::clamp(mapped_, kFirstBlock, kLargestBlock), size);
        const std::size_t page = length >= kLargePage ? kLargePage : kPage;
        return (length + page - 1) / page * page;
    }

    struct Block {
        char* start;
        std::size_t length;
    };
    std::vector<Block> blocks_;
    std::size_t mapped_ = 0;  // all the blocks' lengths
    std::size_t used_ = 0;    // of the last block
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
bool read_in_place(Reading& reading, char* text, std::size_t size, model::Chart& chart,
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
    const pugi::xml_node chart_node = document.document_element();
    if (std::strcmp(chart_node.name(), "chart") != 0) {
        error = std::string("not an OXS chart: its root element is <") + chart_node.name() + ">";
        return false;
    }
    const pugi::xml_node properties = chart_node.child("properties");
    model::Chart read;
    if (!read_size(properties, read.columns, read.rows, error))
        return false;
    read_properties(properties, read);
    Palette palette;
    if (!read_palette(chart_node, read, palette, report, error))
        return false;
    read_old_drawing_colours(properties, palette, read);
    // A stitch takes at least 30 bytes of the file.
    read.crosses.reserve(
        std::min<std::size_t>(size / 30, static_cast<std::size_t>(read.columns) * read.rows));
    read_parts(chart_node, properties, palette, read, report);
    model::sort_crosses(read.crosses, read.rows);
    chart = std::move(read);
    return true;
}

}  // namespace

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

bool read_input(const std::string& path, std::string& bytes, std::string& error) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    Arena arena;
    std::size_t size = 0;
    const char* text = read_whole(descriptor, arena, size, error);
    close(descriptor);
    if (text == nullptr)
        return false;
    bytes.assign(text, size);
    return true;
}

bool read_text(const char* text, std::size_t size, model::Chart& chart, Report& report,
               std::string& error) {
    Reading reading;
    char* copy = static_cast<char*>(reading.arena.allocate(size + 1));
    if (copy == nullptr) {
        error = "too little memory";
        return false;
    }
    std::memcpy(copy, text, size);
    copy[size] = '\0';
    std::ptrdiff_t bad_offset = -1;
    if (read_in_place(reading, copy, size, chart, report, error, bad_offset))
        return true;
    if (bad_offset >= 0)
        error = not_well_formed(error, line_of(text, size, bad_offset));
    return false;
}

bool read_file(const std::string& path, model::Chart& chart, Report& report, std::string& error) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    Reading reading;
    std::size_t size = 0;
    char* text = read_whole(descriptor, reading.arena, size, error);
    close(descriptor);
    if (text == nullptr)
        return false;
    if (!regular) {
        // A pipe cannot be read again: the text is parsed from a copy of it,
        // so that the line of a fault can be found in what was read.
        return read_text(text, size, chart, report, error);
    }
    std::ptrdiff_t bad_offset = -1;
    if (read_in_place(reading, text, size, chart, report, error, bad_offset))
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

bool read_text(const char* text, std::size_t size, drawing::Drawing& drawing, Report& report,
               std::string& error) {
    model::Chart chart;
    if (!read_text(text, size, chart, report, error))
        return false;
    model::to_drawing(chart, drawing, report);
    return true;
}

bool read_file(const std::string& path, drawing::Drawing& drawing, Report& report,
               std::string& error) {
    model::Chart chart;
    if (!read_file(path, chart, report, error))
        return false;
    model::to_drawing(chart, drawing, report);
    return true;
}

std::string colour_name(const std::string& number, const std::string& name) {
    const std::string folded = fold_blanks(number);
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
    return cut_utf8(joined, drawing::kNameLength - 1);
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
