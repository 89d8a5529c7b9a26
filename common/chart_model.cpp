/*
 * Converts between a drawing, whose squares carry palette colour numbers, and a chart, whose
 * crosses point into a list of threads, and words the report of what was lost. from_drawing drops
 * squares off the sheet, turns the rows over, sorts, then gives each colour still in use a thread.
 * to_drawing goes back: it settles on colour numbers, merges threads when the palette cannot hold
 * them, and fills the Report that lines() prints. It walks the crosses as runs of equal rows, so
 * they must be in the order sort_crosses leaves. The brand and label helpers are shared, so that a
 * name split on the way in can be joined again on the way out.
 */
#include "common/chart_model.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "common/threads.h"
#include "common/utf8.h"

namespace morva::model {

namespace {

bool same_letters(const std::string& a, const std::string& b) {
    // strcasecmp stops at a zero byte, so the sizes must agree too: text after an embedded zero
    // would otherwise go unnoticed.
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The brand a word names by itself, or empty.
std::string known_brand(const std::string& word) {
    if (same_letters(word, "DMC"))
        return "DMC";
    // Both spellings become one brand, so sorting and comparing see a single word; file_number
    // turns it back into "ANC".
    if (same_letters(word, "ANC") || same_letters(word, "Anchor"))
        return "Anchor";
    if (same_letters(word, "Madeira"))
        return "Madeira";
    return {};
}

// The name a thread has in a drawing's 29 bytes.
std::string drawing_name(const Thread& thread) {
    // to_drawing writes names through this same cut, so the check in thread_from_name tests
    // exactly what would be written.
    return cut_utf8(label(thread), drawing::kNameLength - 1);
}

// The thread a drawing's colour name stands for: the brand, number and name
// in it when the name names a thread ("DMC 310 Black", "321 Red"), else the
// whole name as its name. Always such that its drawing name is `name` again.
Thread thread_from_name(const std::string& name) {
    // Splits first and checks afterwards: a split that does not give the same name back is thrown
    // away at the end.
    Thread thread;
    const std::size_t space = name.find(' ');
    if (space != std::string::npos) {
        const std::string first = name.substr(0, space);
        const std::string rest = name.substr(space + 1);
        const std::string brand = known_brand(first);
        if (!brand.empty()) {
            // "DMC 310 Black" gives number "310" and name "Black". Without a second space `end` is
            // npos, so substr takes all of `rest` as the number and the name stays empty.
            const std::size_t end = rest.find(' ');
            thread.brand = brand;
            thread.number = rest.substr(0, end);
            thread.name = end == std::string::npos ? "" : rest.substr(end + 1);
        } else if (threads::named_thread(threads::dmc(), name) != nullptr) {
            // The brand stays empty although the DMC list knows the thread: label would otherwise
            // put "DMC" in front of "321 Red" and the check below would reject the split.
            thread.number = first;
            thread.name = rest;
        }
    }
    // The number must also read back as itself from a file ("B5\t200" would
    // come back as "B5 200").
    std::string brand_back;
    std::string number_back;
    split_brand(file_number(thread.brand, thread.number), brand_back, number_back);
    // Rejects a split that changes the spelling: "dmc 310" would come back as "DMC 310", and "ANC
    // 403" as "Anchor 403", so both are kept whole as names.
    if (thread.number.empty() || drawing_name(thread) != name || brand_back != thread.brand ||
        number_back != thread.number) {
        thread = Thread{};
        thread.name = name;
    }
    return thread;
}

// Merges the threads `used` of `stitches` until at most 16 are left; the
// thread each one's squares went to in `into` (itself when kept).
void merge_threads(const Chart& chart, const std::vector<int>& used,
                   const std::vector<std::int64_t>& stitches_of, std::vector<int>& into,
                   Report& report) {
    // The local arrays are indexed by place in `used`, while `into`, `stitches_of` and
    // chart.threads go by thread index; used[k] leads from one to the other.
    const std::size_t count = used.size();
    std::vector<colour::Lab> labs(count);
    std::vector<std::int64_t> stitches(count);
    for (std::size_t k = 0; k < count; ++k) {
        labs[k] = colour::lab_from_rgb8(chart.threads[used[k]].colour);
        stitches[k] = stitches_of[used[k]];
    }
    std::vector<bool> alive(count, true);
    std::vector<std::size_t> nearest(count, 0);
    std::vector<double> distance(count, 0);
    // Looks only at threads still alive. The strict comparison gives a tie to the lower place, so
    // the result does not depend on chance.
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
    // Each pass retires one thread. More than kColourCount are alive whenever a nearest one is
    // sought, so there is always another to find.
    for (std::size_t left = count; left > drawing::kColourCount; --left) {
        std::size_t best = count;
        double best_cost = 0;
        for (std::size_t k = 0; k < count; ++k) {
            if (!alive[k])
                continue;
            // The cost is how much the picture would change: 10 stitches at distance 5 cost 50 and
            // go before 100 stitches at distance 1, which cost 100.
            const double cost = static_cast<double>(stitches[k]) * distance[k];
            if (best == count || cost < best_cost) {
                best = k;
                best_cost = cost;
            }
        }
        const std::size_t target = nearest[best];
        alive[best] = false;
        merged_into[best] = static_cast<int>(target);
        // The target now answers for these squares as well, which makes it dearer to merge away
        // later. Its colour stays its own; nothing is averaged.
        stitches[target] += stitches[best];
        // Colours never change here, so a retired thread can only affect those that had it as
        // their nearest; the other distances still hold.
        for (std::size_t k = 0; k < count; ++k) {
            if (alive[k] && nearest[k] == best)
                find_nearest(k);
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (alive[k])
            continue;
        // A target may itself have been merged later: if 5 went into 2 and then 2 into 9, the
        // squares of 5 end at 9. The chain ends because a target was alive when chosen, so each
        // step leads to a later retirement or a kept thread.
        std::size_t final = k;
        while (!alive[final]) final = static_cast<std::size_t>(merged_into[final]);
        into[used[k]] = used[final];
        // Reports the thread's own stitches, not the total gathered from earlier merges, so no
        // square is counted twice.
        report.merged.push_back({drawing_name(chart.threads[used[k]]),
                                 drawing_name(chart.threads[used[final]]),
                                 stitches_of[used[k]]});
    }
}

std::string count_of(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Compares numbers as a stitcher reads them: runs of digits by their value.
int compare_naturally(const std::string& a, const std::string& b) {
    // The two positions move separately, since equal numbers may have different lengths: "007" and
    // "7" compare as equal.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digit_a = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digit_b = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digit_a && digit_b) {
            std::size_t end_a = i;
            std::size_t end_b = j;
            while (end_a < a.size() && std::isdigit(static_cast<unsigned char>(a[end_a]))) ++end_a;
            while (end_b < b.size() && std::isdigit(static_cast<unsigned char>(b[end_b]))) ++end_b;
            // Leading zeros are skipped but the last digit is kept, so "000" still counts as one
            // digit, 0.
            std::size_t start_a = i;
            std::size_t start_b = j;
            while (start_a + 1 < end_a && a[start_a] == '0') ++start_a;
            while (start_b + 1 < end_b && b[start_b] == '0') ++start_b;
            // Without leading zeros the longer run is the larger number: "310" comes before
            // "3100". Nothing is converted to an integer, so long runs cannot overflow.
            if (end_a - start_a != end_b - start_b)
                return end_a - start_a < end_b - start_b ? -1 : 1;
            // The runs are equally long here, so comparing them as text gives the order of their
            // values.
            const int order = a.compare(start_a, end_a - start_a, b, start_b, end_b - start_b);
            if (order != 0)
                return order;
            i = end_a;
            j = end_b;
            continue;
        }
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[j]));
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // All of the shorter text matched, so it comes first: "310" before "310a".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

}  // namespace

char32_t drawing_symbol_code_point(int symbol) {
    // Zero is also what Thread::symbol holds for no symbol, so a number outside the set simply
    // leaves the thread without one.
    return symbol >= 0 && symbol < chart::kSymbolSetSize ? chart::symbol_code(symbol) : 0;
}

int drawing_symbol_of(char32_t code_point) {
    const int symbol = chart::symbol_of(code_point);
    // Symbols of the set beyond the print ones have no place in a drawing and count as none.
    return symbol < chart::kPrintSymbols ? symbol : -1;
}

void split_brand(const std::string& text, std::string& brand, std::string& number) {
    const std::string whole = fold_blanks(text);
    brand.clear();
    // Until a brand is recognised the whole text is the number, so "B5200" comes back unchanged
    // with an empty brand.
    number = whole;
    const std::size_t space = whole.find(' ');
    if (space == std::string::npos)
        return;
    const std::string first = whole.substr(0, space);
    const std::string rest = whole.substr(space + 1);
    const std::string known = known_brand(first);
    // A known brand accepts whatever follows it, with or without a digit, so "DMC Ecru" gives the
    // number "Ecru".
    if (!known.empty()) {
        brand = known;
        number = rest;
        return;
    }
    // An unknown word needs stronger evidence: letters only, then a single word with a digit.
    // "Cosmo 2500" is split; "B5 200" is not, because its first word holds a digit.
    const bool letters = std::all_of(first.begin(), first.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0;
    });
    if (letters && rest.find(' ') == std::string::npos &&
        rest.find_first_of("0123456789") != std::string::npos) {
        brand = first;
        number = rest;
    }
}

std::string file_number(const std::string& brand, const std::string& number) {
    // Undoes the renaming in known_brand, so split_brand reads "ANC 403" back as Anchor and 403.
    const std::string word = brand == "Anchor" ? "ANC" : brand;
    if (word.empty())
        return number;
    return number.empty() ? word : word + " " + number;
}

std::string label(const Thread& thread) {
    std::string text = thread.brand;
    const auto add = [&text](const std::string& word) {
        if (word.empty())
            return;
        if (!text.empty())
            text += ' ';
        text += word;
    };
    add(thread.number);
    // A thread whose name repeats its number, such as number "Ecru" and name "ecru", is labelled
    // "DMC Ecru" and not with the word twice.
    if (!same_letters(thread.name, thread.number))
        add(thread.name);
    return text;
}

bool comes_before(const Thread& a, const Thread& b) {
    // Threads without a brand after the branded ones.
    if (a.brand.empty() != b.brand.empty())
        return b.brand.empty();
    // A later key counts only when the earlier ones tie. Threads equal in all three give false
    // both ways, as std::sort requires of its comparison.
    if (const int order = compare_naturally(a.brand, b.brand); order != 0)
        return order < 0;
    if (const int order = compare_naturally(a.number, b.number); order != 0)
        return order < 0;
    return compare_naturally(a.name, b.name) < 0;
}

void sort_crosses(std::vector<Cross>& crosses, std::int32_t rows) {
    if (rows <= 0) {
        crosses.clear();
        return;
    }
    // A counting sort by row. Each y must be from 0 to rows - 1, because it is used directly as an
    // index.
    std::vector<std::size_t> starts(static_cast<std::size_t>(rows) + 1, 0);
    // Counts go one place up, so that after the running sum starts[row] is where the row begins:
    // rows of 2, 0 and 3 crosses give 0, 2, 2, 5.
    for (const Cross& cross : crosses) ++starts[static_cast<std::size_t>(cross.y) + 1];
    for (std::size_t row = 1; row < starts.size(); ++row) starts[row] += starts[row - 1];
    std::vector<Cross> ordered(crosses.size());
    // A separate copy moves forward as the rows fill, since `starts` is still needed for their
    // bounds. Crosses of one row keep their incoming order, on which the choice of the last one
    // rests.
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const Cross& cross : crosses) ordered[next[static_cast<std::size_t>(cross.y)]++] = cross;
    // Within a row: by column, the file's order kept among equals, the last kept.
    std::size_t kept = 0;
    for (std::size_t row = 0; row + 1 < starts.size(); ++row) {
        const auto first = ordered.begin() + static_cast<std::ptrdiff_t>(starts[row]);
        const auto last = ordered.begin() + static_cast<std::ptrdiff_t>(starts[row + 1]);
        const auto by_column = [](const Cross& a, const Cross& b) { return a.x < b.x; };
        // The sort must be stable, or a square given twice could keep its earlier cross. Rows
        // already in order skip it.
        if (!std::is_sorted(first, last, by_column))
            std::stable_sort(first, last, by_column);
        for (auto cross = first; cross != last; ++cross) {
            if (cross + 1 != last && (cross + 1)->x == cross->x)
                continue;
            // `kept` never passes the cross being read, so the rows can be closed up in place.
            ordered[kept++] = *cross;
        }
    }
    ordered.resize(kept);
    crosses.swap(ordered);
}

Chart from_drawing(const drawing::Drawing& drawing, const std::string& title) {
    Chart chart;
    chart.columns = drawing.header.columns;
    chart.rows = drawing.header.rows;
    chart.title = title;
    chart.fabric.count_across = 14;
    chart.symbol_font = kDrawingSymbolFont;
    chart.crosses.reserve(drawing.records.size());
    bool used[drawing::kColourCount] = {};
    for (const drawing::Record& record : drawing.records) {
        // Must come before sort_crosses, which uses the row as an index.
        if (record.x < 0 || record.x >= chart.columns || record.y < 0 || record.y >= chart.rows)
            continue;
        // Turns the rows over: with 10 rows, record row 0 becomes chart row 9. For now `thread`
        // holds the colour number, masked to 0-15 so that it fits the tables below.
        chart.crosses.push_back(Cross{record.x, chart.rows - 1 - record.y, record.color & 0x0F});
    }
    sort_crosses(chart.crosses, chart.rows);
    // Marked only after sorting, so a colour whose squares were all overwritten by later records
    // gets no thread.
    for (const Cross& cross : chart.crosses) used[cross.thread] = true;
    int thread_of[drawing::kColourCount] = {};
    for (int colour = 0; colour < drawing::kColourCount; ++colour) {
        if (!used[colour])
            continue;
        Thread thread = thread_from_name(drawing::name_of(drawing.header, colour));
        thread.colour = colour::rgb8_from_palette_entry(drawing.header.palette[colour]);
        thread.symbol = drawing_symbol_code_point(drawing.header.patno[colour]);
        thread.drawing_colour = colour;
        thread_of[colour] = static_cast<int>(chart.threads.size());
        chart.threads.push_back(std::move(thread));
    }
    // Replaces colour numbers with places in chart.threads: if only colours 2 and 7 are used, they
    // become 0 and 1.
    for (Cross& cross : chart.crosses) cross.thread = thread_of[cross.thread];
    return chart;
}

void to_drawing(const Chart& chart, drawing::Drawing& drawing, Report& report,
                std::vector<int>* colour_of_thread) {
    // Starting from the default header gives colour numbers that no thread takes their default
    // entries.
    drawing.header = drawing::editor_default_header();
    drawing.header.rows = chart.rows;
    drawing.header.columns = chart.columns;
    const std::size_t count = chart.threads.size();
    std::vector<std::int64_t> stitches(count, 0);
    for (const Cross& cross : chart.crosses) ++stitches[static_cast<std::size_t>(cross.thread)];
    std::vector<int> used;
    for (std::size_t k = 0; k < count; ++k) {
        if (stitches[k] > 0)
            used.push_back(static_cast<int>(k));
    }
    report.colours_used = static_cast<int>(used.size());

    // Each thread's colour number; threads merged away take their target's.
    std::vector<int> number(count, -1);
    // The threads keep their own numbers all together or not at all: one missing, out of range or
    // repeated number has all of them numbered afresh.
    bool own_numbers = used.size() <= static_cast<std::size_t>(drawing::kColourCount);
    bool taken[drawing::kColourCount] = {};
    for (int k : used) {
        const int colour = chart.threads[k].drawing_colour;
        if (colour < 0 || colour >= drawing::kColourCount || taken[colour]) {
            own_numbers = false;
            break;
        }
        taken[colour] = true;
    }
    std::vector<int> into(count);
    for (std::size_t k = 0; k < count; ++k) into[k] = static_cast<int>(k);
    std::vector<int> kept;
    if (own_numbers) {
        kept = used;
        for (int k : kept) number[k] = chart.threads[k].drawing_colour;
    } else {
        // With 16 threads or fewer nothing is merged; they arrive here only because their own
        // numbers could not be used.
        if (used.size() > static_cast<std::size_t>(drawing::kColourCount))
            merge_threads(chart, used, stitches, into, report);
        std::vector<colour::Lab> labs;
        for (int k : used) {
            // A thread that still points to itself was kept. `kept` and `labs` grow together, so
            // numbers[n] belongs to kept[n].
            if (into[k] == k) {
                kept.push_back(k);
                labs.push_back(colour::lab_from_rgb8(chart.threads[k].colour));
            }
        }
        const std::vector<int> numbers = colour::numbers_for_standard_palette(labs);
        for (std::size_t n = 0; n < kept.size(); ++n) number[kept[n]] = numbers[n];
    }
    for (int k : kept) {
        const Thread& thread = chart.threads[k];
        drawing.header.palette[number[k]] = colour::palette_entry_from_rgb8(thread.colour);
        drawing::set_name(drawing.header, number[k], drawing_name(thread));
        // A thread without a print symbol leaves the default header's symbol at its number.
        const int symbol = drawing_symbol_of(thread.symbol);
        if (symbol >= 0)
            drawing.header.patno[number[k]] = static_cast<std::int16_t>(symbol);
    }

    // From the bottom row up, each row from the left.
    drawing.records.clear();
    drawing.records.reserve(chart.crosses.size());
    // Walks back from the last cross, one run of equal y at a time: the chart's bottom row is
    // written first, as drawing row 0, while each run is still read left to right.
    std::size_t end = chart.crosses.size();
    while (end > 0) {
        std::size_t begin = end;
        const std::int32_t y = chart.crosses[end - 1].y;
        while (begin > 0 && chart.crosses[begin - 1].y == y) --begin;
        for (std::size_t k = begin; k < end; ++k) {
            const Cross& cross = chart.crosses[k];
            // The colour goes through `into` first, because a thread merged away has no number of
            // its own, only -1.
            drawing.records.push_back(drawing::Record{
                static_cast<std::int16_t>(cross.x), static_cast<std::int16_t>(chart.rows - 1 - y),
                static_cast<std::uint8_t>(number[into[cross.thread]])});
        }
        end = begin;
    }

    if (colour_of_thread != nullptr) {
        colour_of_thread->assign(count, -1);
        for (int k : used) (*colour_of_thread)[k] = number[into[k]];
    }
    // These counts are added to the report, not set, so what it already holds is kept.
    report.part_stitches += static_cast<std::int64_t>(chart.part_stitches.size());
    report.back_stitches += static_cast<std::int64_t>(chart.back_stitches.size());
    for (const Object& object : chart.objects) {
        if (object.kind == ObjectKind::other)
            ++report.other_objects;
        else
            ++report.knots_and_beads;
    }
}

std::vector<std::string> Report::lines(const std::string& prefix) const {
    // A count of zero adds no line, so a report with nothing to tell gives an empty list.
    std::vector<std::string> lines;
    if (outside > 0)
        lines.push_back(prefix + "skipped " + count_of(outside, "stitch", "stitches") +
                        " outside the chart");
    if (unknown_colour > 0)
        lines.push_back(prefix + "skipped " + count_of(unknown_colour, "stitch", "stitches") +
                        " of a colour the palette does not have");
    if (unreadable_threads > 0)
        lines.push_back(prefix + "skipped " +
                        count_of(unreadable_threads, "palette item", "palette items") +
                        " without a readable index or colour");
    if (unreadable_parts > 0)
        lines.push_back(prefix + "skipped " +
                        count_of(unreadable_parts, "part stitch, back stitch or object",
                                 "part stitches, back stitches and objects") +
                        " unreadable, outside the chart or of a colour the palette does not have");
    if (!merged.empty()) {
        // With 20 colours used and 4 merged this reads "20 colours used; 4 merged into others to
        // leave 16:", followed by one indented line for each merge.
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
    // What the drawing cannot hold shares one line, such as "left out: 3 part stitches, 1 back
    // stitch".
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

}  // namespace morva::model
