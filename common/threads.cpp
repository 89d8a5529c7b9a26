/*
 * Reads thread tables from CSV text and answers lookups on them. parse_table splits the text into
 * lines and thread_line turns each into a Thread, with its CIELAB colour computed once; built-in
 * tables and the user's files both pass through it. The lookups share one rule for a thread's
 * brand, its own before the table's. named_thread returns a pointer and nearest a reference into
 * the given table, so the table must outlive the result and stay unchanged.
 */
#include "common/threads.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace morva::threads {

// These are turned into string_views without a length, so each text must end in a zero byte.
extern const char kDmcTable[];     // data/dmc-threads.csv, built in
extern const char kAnchorTable[];  // data/anchor-threads.csv, built in

namespace {

// Only A to Z are folded, whatever the locale; the bytes of accented letters must match exactly.
bool same_letters(std::string_view x, std::string_view y) {
    if (x.size() != y.size()) {
        return false;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(x[i]) != lower(y[i])) {
            return false;
        }
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// One channel value 0..255, all digits.
bool channel(std::string_view text, std::uint8_t& value) {
    text = trimmed(text);
    // Three digits at most keep v below 1000, so the sum cannot overflow; "007" reads as 7 and
    // "256" is refused below.
    if (text.empty() || text.size() > 3) {
        return false;
    }
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    if (v > 255) {
        return false;
    }
    value = static_cast<std::uint8_t>(v);
    return true;
}

// One line `number,name,r,g,b` (`brand,number,name,r,g,b` when `branded`);
// the name may not hold a comma.
bool thread_line(std::string_view line, bool branded, Thread& thread) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(
            line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    // A row of five fields is accepted in a branded table too; its brand stays empty and brand_of
    // falls back to the table's. Once the brand is removed, both layouts use the same indexes
    // below.
    if (branded && fields.size() == 6) {
        thread.brand = std::string(trimmed(fields[0]));
        fields.erase(fields.begin());
    }
    if (fields.size() != 5) {
        return false;
    }
    const std::string_view number = trimmed(fields[0]);
    // named_thread takes a number only up to the next space, so one holding a space could never be
    // found.
    if (number.empty() || number.find(' ') != std::string_view::npos) {
        return false;
    }
    thread.number = std::string(number);
    thread.name = std::string(trimmed(fields[1]));
    if (!channel(fields[2], thread.rgb.r) || !channel(fields[3], thread.rgb.g) ||
        !channel(fields[4], thread.rgb.b)) {
        return false;
    }
    thread.lab = colour::lab_from_rgb8(thread.rgb);
    return true;
}

}  // namespace

bool parse_table(std::string_view text, const std::string& file_name, Table& table,
                 std::string& error) {
    // Rows gather in a local table, so a failure leaves the caller's table as it was.
    Table read;
    std::size_t line_number = 0;
    std::size_t start = 0;
    // A header line beginning "brand," gives each thread its brand.
    const bool branded = same_letters(trimmed(text.substr(0, 6)), "brand,");
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++line_number;
        // The first line is skipped whatever it holds, and skipped lines are still counted, so an
        // error gives the line's number in the file.
        if (line_number == 1 || line.empty()) {
            continue;  // the header line, and blank lines
        }
        Thread thread;
        if (!thread_line(line, branded, thread)) {
            error = file_name + " line " + std::to_string(line_number) + ": expected " +
                    (branded ? "brand," : "") + "number,name,r,g,b";
            return false;
        }
        read.threads.push_back(std::move(thread));
    }
    if (read.threads.empty()) {
        error = file_name + ": no threads in the table";
        return false;
    }
    table = std::move(read);
    return true;
}

namespace {

// A table built into the program; its text is known to read.
Table built_in(std::string_view text, const char* file_name, const char* brand) {
    Table built;
    std::string error;
    parse_table(text, file_name, built, error);
    // Set after parsing, because a successful parse_table replaces the whole table, brand
    // included.
    built.brand = brand;
    return built;
}

}  // namespace

const Table& dmc() {
    // Parsed on the first call and kept until the program ends, so references and pointers into it
    // stay valid.
    static const Table table = built_in(kDmcTable, "dmc-threads.csv", "DMC");
    return table;
}

const Table& anchor() {
    static const Table table = built_in(kAnchorTable, "anchor-threads.csv", "Anchor");
    return table;
}

bool table_from_option(const std::string& option, Table& table, std::string& error) {
    // The two names win over files: a file called dmc needs a path such as ./dmc. The table is
    // copied, so the caller may change its own.
    if (same_letters(option, "dmc")) {
        table = dmc();
        return true;
    }
    if (same_letters(option, "anchor")) {
        table = anchor();
        return true;
    }
    std::ifstream file(option, std::ios::binary);
    if (!file) {
        error = option + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        error = option + ": " + std::strerror(errno);
        return false;
    }
    return parse_table(text.str(), option, table, error);
}

const std::string& brand_of(const Table& table, const Thread& thread) {
    return thread.brand.empty() ? table.brand : thread.brand;
}

std::string label(const Table& table, const Thread& thread) {
    const std::string& brand = brand_of(table, thread);
    std::string text = brand.empty() ? thread.number : brand + " " + thread.number;
    // A name equal to the number is left out: number and name "Ecru" under DMC give "DMC Ecru".
    if (!thread.name.empty() && !same_letters(thread.name, thread.number)) {
        text += " " + thread.name;
    }
    return text;
}

const Thread* named_thread(const Table& table, std::string_view colour_name) {
    // "ANC" is how charts write Anchor's threads.
    const auto names_brand = [](std::string_view word, const std::string& brand) {
        return !brand.empty() &&
               (same_letters(word, brand) || (same_letters(brand, "Anchor") && same_letters(word, "ANC")));
    };
    // For "DMC 321 Red" first is "DMC" and second "321"; for "321 Red" they are "321" and "Red",
    // and the number is left to the second loop.
    const std::string_view rest = trimmed(colour_name);
    const std::string_view first = rest.substr(0, rest.find(' '));
    const std::string_view after =
        first.size() < rest.size() ? trimmed(rest.substr(first.size())) : std::string_view();
    const std::string_view second = after.substr(0, after.find(' '));
    bool any_brand = !table.brand.empty();
    bool branded = false;
    for (const Thread& thread : table.threads) {
        any_brand = any_brand || !thread.brand.empty();
        if (!second.empty() && names_brand(first, brand_of(table, thread)) &&
            same_letters(thread.number, second)) {
            return &thread;
        }
        // Remembers that the first word was a brand, so "DMC 9999" with no such thread ends as
        // null and is not tried as a bare number.
        branded = branded || (!second.empty() && names_brand(first, brand_of(table, thread)));
    }
    // Without the brand only a number with a digit counts, so that a colour
    // called "White" is not taken for the thread of that name.
    if (branded || first.empty() ||
        (any_brand && first.find_first_of("0123456789") == std::string_view::npos)) {
        return nullptr;
    }
    for (const Thread& thread : table.threads) {
        if (same_letters(thread.number, first)) {
            return &thread;
        }
    }
    return nullptr;
}

const Thread& nearest(const Table& table, const colour::Lab& lab) {
    // front() needs at least one thread, which parse_table guarantees for the tables it accepts.
    // The strict comparison below keeps the earlier of two equal matches.
    const Thread* best = &table.threads.front();
    double least = colour::ciede2000(lab, best->lab);
    for (const Thread& thread : table.threads) {
        const double difference = colour::ciede2000(lab, thread.lab);
        if (difference < least) {
            least = difference;
            best = &thread;
        }
    }
    return *best;
}

}  // namespace morva::threads
