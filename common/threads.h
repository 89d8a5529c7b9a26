// Embroidery threads: the built-in tables of DMC and Anchor six-strand
// cotton and tables of the user's own (`number,name,r,g,b`, or
// `brand,number,name,r,g,b`, with a header line), with the lookups the
// converters and the charts share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/colour.h"

namespace morva::threads {

struct Thread {
    std::string brand;   // from a table's brand column; empty: the table's brand
    std::string number;  // "321", "B5200", "Ecru"
    std::string name;    // "Red"
    colour::Rgb8 rgb;    // approximate sRGB of the thread
    colour::Lab lab;     // the same, in CIELAB
};

struct Table {
    std::string brand;  // "DMC" and "Anchor" for the built-in tables, empty for a file's
    std::vector<Thread> threads;
};

// The 454 DMC threads and the 444 Anchor threads, built into the program.
const Table& dmc();
const Table& anchor();

// "dmc" and "anchor" (in any case) give the built-in tables; anything else is
// the path of a table file. On failure `error` says why, beginning with the
// file's name ("mine.csv line 2: expected number,name,r,g,b").
bool table_from_option(const std::string& option, Table& table, std::string& error);

// The table in `text`, read from a file called `file_name`.
bool parse_table(std::string_view text, const std::string& file_name, Table& table,
                 std::string& error);

// The brand of a thread of `table`: its own, else the table's.
const std::string& brand_of(const Table& table, const Thread& thread);

// "DMC 321 Red" or "Anchor 403" for a thread of a brand, "321 Red" otherwise.
std::string label(const Table& table, const Thread& thread);

// The thread a colour name begins with: "DMC 321", "DMC 321 Red", "321" or
// "321 Red" (the brand optional, letters in any case; "ANC" for Anchor), the
// number followed by the end of the name or a space. Null when the name
// begins with none.
const Thread* named_thread(const Table& table, std::string_view colour_name);

// The thread that looks most like `lab` (least CIEDE2000).
const Thread& nearest(const Table& table, const colour::Lab& lab);

}  // namespace morva::threads
