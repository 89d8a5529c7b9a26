// The OXS writer: a chart model as the text of an OXS file.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "common/atomic_file.h"
#include "common/oxs.h"
#include "common/utf8.h"

namespace morva::oxs {

namespace {

// `text` with the characters XML gives a meaning escaped, as an attribute
// value; text that is not UTF-8 is taken as Latin-1. Control characters XML
// cannot hold become '?'.
void append_escaped(std::string& out, const std::string& text) {
    // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so they match no case here and
    // pass through unchanged. Tab, newline and carriage return become character references because
    // an XML reader turns the bare characters into spaces inside an attribute value, and a title
    // of two lines would come back as one.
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
                // The cast matters where char is signed: a byte such as 0xC3 would be negative
                // there, compare below 0x20 and turn an accented letter into question marks.
                out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
}


void append_number(std::string& out, std::int64_t number) {
    // The longest 64-bit value takes 20 characters, a sign and 19 digits, so to_chars cannot run
    // out of room. It writes no terminator, hence the append up to result.ptr.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

// The shortest text that reads back as `number`.
void append_real(std::string& out, double number) {
    char digits[32];
    // Without a precision to_chars picks the shortest form that round-trips, 14 for 14.0, and uses
    // a point whatever the locale; a printf-style call could write a decimal comma.
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr);
}

// A point of the half-square lattice in squares: "3", "3.5".
void append_halves(std::string& out, std::int32_t halves) {
    // Meant for counts from 0 up, since the division drops the remainder: 7 gives 3 and then .5,
    // while 6 gives just 3.
    append_number(out, halves / 2);
    if (halves % 2 != 0)
        out += ".5";
}

std::string hex_colour(colour::Rgb8 rgb) {
    // Six digits and the terminator take 7 of the 8 bytes. The zero padding keeps the width fixed:
    // 255, 0, 10 becomes FF000A, with no leading hash sign.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", rgb.r, rgb.g, rgb.b);
    return text;
}

// The attributes of one element: those the model knows, each left out when
// the file's own value of that name (one the model could not read) is among
// the element's kept attributes, which follow.
class Tag {
  public:
    // The opening goes straight into the shared output, so an element must be finished with end()
    // before anything else is appended; no destructor does it. Both arguments are held by
    // reference and must outlive the tag.
    Tag(std::string& out, const char* name, const model::Attributes& extra)
        : out_(out), extra_(extra) {
        out_ += '<';
        out_ += name;
    }
    // The value is escaped but the name is written as given, so names must already be valid XML;
    // the callers here pass literals.
    void text(const char* name, const std::string& value) {
        if (kept(name))
            return;
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        append_escaped(out_, value);
        out_ += '"';
    }
    void number(const char* name, std::int64_t value) {
        if (kept(name))
            return;
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        append_number(out_, value);
        out_ += '"';
    }
    void real(const char* name, double value) {
        if (kept(name))
            return;
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        append_real(out_, value);
        out_ += '"';
    }
    // The kept attributes, and the element's end.
    void end() {
        // Values are escaped here, so they must be held in plain form: one stored already escaped
        // would have its ampersands escaped a second time.
        for (const auto& [name, value] : extra_) {
            out_ += ' ';
            out_ += name;
            out_ += "=\"";
            append_escaped(out_, value);
            out_ += '"';
        }
        out_ += "/>\n";
    }

  private:
    // An exact, case-sensitive match. It gives the kept value precedence and stops the same name
    // being written twice in one element, which XML does not allow.
    bool kept(const char* name) const {
        return std::any_of(extra_.begin(), extra_.end(),
                           [name](const auto& attribute) { return attribute.first == name; });
    }
    std::string& out_;
    const model::Attributes& extra_;
};

// An empty list for elements that have no kept attributes. It lives at namespace scope because Tag
// stores a reference to it.
const model::Attributes kNone;

// Writes the elements whose place is right behind the part named `after`, in their stored order;
// an empty name stands for the place before the first part. The XML goes out verbatim, without
// escaping, so it must be well formed by itself.
void write_unknown(std::string& out, const model::Chart& chart, const char* after) {
    for (const model::Element& element : chart.unknown_elements) {
        if (element.after == after) {
            out += element.xml;
            out += '\n';
        }
    }
}

void write_properties(std::string& out, const model::Chart& chart) {
    Tag properties(out, "properties", chart.extra_properties);
    properties.text("oxsversion", "1.0");
    properties.text("software", kSoftware);
    properties.number("chartwidth", chart.columns);
    properties.number("chartheight", chart.rows);
    properties.text("charttitle", chart.title);
    if (!chart.author.empty())
        properties.text("author", chart.author);
    if (!chart.copyright.empty())
        properties.text("copyright", chart.copyright);
    if (!chart.instructions.empty())
        properties.text("instructions", chart.instructions);
    // A count of 0 or less is left out rather than written as a number.
    if (chart.fabric.count_across > 0)
        properties.real("stitchesperinch", chart.fabric.count_across);
    if (chart.fabric.count_down > 0)
        properties.real("stitchesperinch_y", chart.fabric.count_down);
    if (!chart.symbol_font.empty())
        properties.text("fontname", chart.symbol_font);
    // The cloth is not counted: with 5 threads this says 5, while the palette holds 6 items, 0 to
    // 5.
    properties.number("palettecount", static_cast<std::int64_t>(chart.threads.size()));
    properties.end();
}

void write_palette(std::string& out, const model::Chart& chart) {
    out += "<palette>\n";
    Tag cloth(out, "palette_item", chart.fabric.extra);
    cloth.number("index", 0);
    cloth.text("number", "cloth");
    cloth.text("name", chart.fabric.name.empty() ? "cloth" : chart.fabric.name);
    cloth.text("color", hex_colour(chart.fabric.colour));
    cloth.end();
    // Threads no stitch uses are written too. Skipping one would shift the items behind it, and
    // the stitches' palindex would name the wrong thread.
    for (std::size_t k = 0; k < chart.threads.size(); ++k) {
        const model::Thread& thread = chart.threads[k];
        Tag item(out, "palette_item", thread.extra);
        // Thread k is item k + 1, as item 0 is the cloth. The functions that write stitches and
        // objects add the same 1, so the two must change together.
        item.number("index", static_cast<std::int64_t>(k + 1));
        item.text("number", model::file_number(thread.brand, thread.number));
        item.text("name", thread.name);
        item.text("color", hex_colour(thread.colour));
        if (thread.strands > 0)
            item.number("strands", thread.strands);
        if (thread.back_strands > 0)
            item.number("bsstrands", thread.back_strands);
        if (thread.symbol != 0)
            item.number("symbol", thread.symbol);
        // A thread's own font is written even without a symbol; the chart's font stands in only
        // when the thread has a symbol to draw with it.
        if (!thread.symbol_font.empty() || (thread.symbol != 0 && !chart.symbol_font.empty()))
            item.text("fontname",
                      thread.symbol_font.empty() ? chart.symbol_font : thread.symbol_font);
        if (thread.blend) {
            item.text("blendcolor", hex_colour(thread.blend->colour));
            const std::string number = model::file_number(thread.blend->brand, thread.blend->number);
            if (!number.empty())
                item.text("blendnumber", number);
            if (!thread.blend->name.empty())
                item.text("blendname", thread.blend->name);
        } else {
            item.text("blendcolor", "nil");
        }
        // Here 0 is a real colour and a negative value means none, unlike the strands and symbol
        // above, where 0 means unset.
        if (thread.drawing_colour >= 0)
            item.number("drawingcolour", thread.drawing_colour);
        item.end();
    }
    out += "</palette>\n";
}

// With 5 threads this accepts 0 to 4. Callers skip whatever fails, since the added 1 would turn -1
// into 0, the cloth, and 5 into 6, an item the palette lacks.
bool valid_thread(const model::Chart& chart, std::int32_t thread) {
    return thread >= 0 && static_cast<std::size_t>(thread) < chart.threads.size();
}

void write_crosses(std::string& out, const model::Chart& chart) {
    out += "<fullstitches>\n";
    for (const model::Cross& cross : chart.crosses) {
        if (!valid_thread(chart, cross.thread))
            continue;
        // Written without Tag: crosses carry no kept attributes to look up, and numbers need no
        // escaping.
        out += "<stitch x=\"";
        append_number(out, cross.x);
        out += "\" y=\"";
        append_number(out, cross.y);
        out += "\" palindex=\"";
        append_number(out, cross.thread + 1);
        out += "\"/>\n";
    }
    out += "</fullstitches>\n";
}

// A three-quarter stitch is written as other programs write a part stitch:
// the triangle at the corner of its direction; the other kinds name
// themselves in objecttype (a half along \ has direction 1, along / 2).
void write_part_stitches(std::string& out, const model::Chart& chart) {
    out += "<partstitches>\n";
    for (const model::PartStitch& part : chart.part_stitches) {
        if (!valid_thread(chart, part.thread))
            continue;
        // The corner's enum value plus 1 is the direction in the file, so reordering that enum
        // would change the charts written. The two half stitches overwrite it below.
        int direction = static_cast<int>(part.corner) + 1;
        const char* type = nullptr;
        switch (part.kind) {
            case model::PartKind::half_backslash:
                direction = 1;
                type = "halfstitch";
                break;
            case model::PartKind::half_slash:
                direction = 2;
                type = "halfstitch";
                break;
            case model::PartKind::quarter:
                type = "quarterstitch";
                break;
            case model::PartKind::petite:
                type = "petitestitch";
                break;
            // The type stays null, so no objecttype is written and the direction alone describes
            // the stitch.
            case model::PartKind::three_quarter:
                break;
        }
        Tag element(out, "partstitch", kNone);
        element.number("x", part.x);
        element.number("y", part.y);
        element.number("palindex1", part.thread + 1);
        // The model holds one thread for a part stitch, so the second index is 0, the cloth's
        // item.
        element.number("palindex2", 0);
        element.number("direction", direction);
        if (type != nullptr)
            element.text("objecttype", type);
        element.end();
    }
    out += "</partstitches>\n";
}

void write_back_stitches(std::string& out, const model::Chart& chart) {
    out += "<backstitches>\n";
    for (const model::BackStitch& line : chart.back_stitches) {
        if (!valid_thread(chart, line.thread))
            continue;
        out += "<backstitch x1=\"";
        // Line ends are held in half squares: an x1 of 7 is written as 3.5.
        append_halves(out, line.x1);
        out += "\" y1=\"";
        append_halves(out, line.y1);
        out += "\" x2=\"";
        append_halves(out, line.x2);
        out += "\" y2=\"";
        append_halves(out, line.y2);
        out += "\" palindex=\"";
        append_number(out, line.thread + 1);
        // Both endings begin with the quote that closes the palindex value.
        out += line.kind == model::LineKind::straight ? "\" objecttype=\"straightstitch\"/>\n"
                                                      : "\" objecttype=\"backstitch\"/>\n";
    }
    out += "</backstitches>\n";
}

void write_objects(std::string& out, const model::Chart& chart) {
    out += "<ornaments_inc_knots_and_beads>\n";
    for (const model::Object& object : chart.objects) {
        if (!valid_thread(chart, object.thread))
            continue;
        Tag element(out, "object", object.extra);
        element.real("x1", object.x);
        element.real("y1", object.y);
        element.number("palindex", object.thread + 1);
        // The word for the kind is a fallback: a type name held in the object wins, so a more
        // specific name is not flattened to one of these three.
        const char* word = object.kind == model::ObjectKind::knot   ? "knot"
                           : object.kind == model::ObjectKind::bead ? "bead"
                                                                    : "object";
        element.text("objecttype", object.type.empty() ? word : object.type);
        element.end();
    }
    out += "</ornaments_inc_knots_and_beads>\n";
}

}  // namespace

std::string write_text(const model::Chart& chart) {
    std::string out;
    // An estimate to spare regrowth of the string, not a limit. A line for a full stitch with
    // two-digit coordinates takes about 37 bytes, hence 40 each.
    out.reserve(chart.crosses.size() * 40 + chart.part_stitches.size() * 90 +
                chart.back_stitches.size() * 100 + chart.objects.size() * 80 +
                chart.threads.size() * 160 + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>\n";
    write_unknown(out, chart, "");
    write_properties(out, chart);
    write_unknown(out, chart, "properties");
    write_palette(out, chart);
    write_unknown(out, chart, "palette");
    write_crosses(out, chart);
    write_unknown(out, chart, "fullstitches");
    write_part_stitches(out, chart);
    write_unknown(out, chart, "partstitches");
    write_back_stitches(out, chart);
    write_unknown(out, chart, "backstitches");
    write_objects(out, chart);
    write_unknown(out, chart, "ornaments_inc_knots_and_beads");
    // Elements placed after a part this writer does not know: at the end.
    for (const model::Element& element : chart.unknown_elements) {
        // These names must match the write_unknown() calls above. A name missing here would have
        // its elements written twice; one listed here without a call would lose them.
        static const char* const known[] = {"",           "properties",   "palette",
                                            "fullstitches", "partstitches", "backstitches",
                                            "ornaments_inc_knots_and_beads"};
        if (std::none_of(std::begin(known), std::end(known),
                         [&element](const char* name) { return element.after == name; })) {
            out += element.xml;
            out += '\n';
        }
    }
    out += "</chart>\n";
    return out;
}

bool write_file(const std::string& path, const model::Chart& chart) {
    // The text is complete in memory before the file is touched.
    const std::string text = write_text(chart);
    return write_file_atomically(path, text.data(), text.size());
}

std::string write_text(const drawing::Drawing& drawing, const std::string& title) {
    // The converted chart is a temporary that lasts until the chart overload has returned its
    // text.
    return write_text(model::from_drawing(drawing, title));
}

bool write_file(const std::string& path, const drawing::Drawing& drawing,
                const std::string& title) {
    const std::string text = write_text(drawing, title);
    return write_file_atomically(path, text.data(), text.size());
}

}  // namespace morva::oxs
