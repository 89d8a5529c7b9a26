// Text that may come from an old code page, made fit for UTF-8 output.
#pragma once

#include <string>
#include <string_view>

namespace morva {

// `text` as UTF-8: valid UTF-8 as it is, anything else (names typed on an old
// code page) read byte by byte as Latin-1. Control characters are kept.
std::string as_utf8(std::string_view text);

}  // namespace morva
