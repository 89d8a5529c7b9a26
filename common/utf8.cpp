/*
 * Keeps text unchanged when all of it passes as UTF-8 and otherwise converts it byte by byte from
 * Latin-1; two helpers fold blanks and shorten text by bytes.
 */
#include "common/utf8.h"

namespace morva {

namespace {

bool valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length; 0 marks a byte that cannot start a character,
        // such as a stray 0x80 to 0xBF.
        const std::size_t length = c < 0x80         ? 1
                                   : (c >> 5) == 6  ? 2
                                   : (c >> 4) == 14 ? 3
                                   : (c >> 3) == 30 ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string as_utf8(std::string_view text) {
    if (valid_utf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // Latin-1 0xE9 becomes 0xC3 0xA9: the top two bits go in the first byte, the low six
            // in the second.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string fold_blanks(std::string_view text) {
    std::string folded;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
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

std::string cut_utf8(std::string_view text, std::size_t most) {
    if (text.size() <= most)
        return std::string(text);
    // text[end] is the first byte dropped; while it continues a character, the cut moves back.
    // Cutting 61 C3 A9 to 2 bytes gives 61.
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

}  // namespace morva
