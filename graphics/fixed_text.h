// Text in a fixed array of the caller's, built by printf formats: what does
// not fit is cut at the end of the array, and the text always ends in its
// terminator. The window program's messages are built so, without
// allocating.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace kit {

// Appends the formatted text to the terminated text held in text[0, size).
[[gnu::format(printf, 3, 4)]] inline void appendText(char* text, std::size_t size,
                                                     const char* format, ...) {
    const std::size_t used = size ? std::strlen(text) : 0;
    if (used + 1 >= size) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, size - used, format, args);
    va_end(args);
}

}  // namespace kit
