// Text that may come from an old code page, made fit for UTF-8 output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morva {

// `text` as UTF-8: valid UTF-8 as it is, anything else (names typed on an old
// code page) read byte by byte as Latin-1. Control characters are kept.
std::string as_utf8(std::string_view text);

// `text` with each run of blanks (spaces, tabs, line ends) as one space and
// none at its ends: "DMC    310" as "DMC 310".
std::string fold_blanks(std::string_view text);

// `text` cut to at most `most` bytes, not inside a UTF-8 character.
std::string cut_utf8(std::string_view text, std::size_t most);

}  // namespace morva
