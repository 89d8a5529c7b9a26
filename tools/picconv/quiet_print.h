// The converter's formatted progress print on the standard error stream, which
// a caller may switch off. (giflib 5 no longer offers one of its own.)
#pragma once

#include <cstdarg>
#include <cstdio>

inline bool gif_noisy_print = true;  // false silences gif_quiet_print

inline void gif_quiet_print(const char* format, ...) {
    if (!gif_noisy_print)
        return;
    va_list list;
    va_start(list, format);
    std::vfprintf(stderr, format, list);
    va_end(list);
}
