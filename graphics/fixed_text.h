// Text in a fixed array of the caller's, built by printf formats: what does
// not fit is cut at the end of the array, and the text always ends in its
// terminator. The window program's messages are built so, without
// allocating.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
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

// The same built piece by piece, words and numbers, without the printf
// family, whose code the page would carry for the player's data alone:
// what does not fit is cut, and fits() tells.
class TextBuilder {
public:
    TextBuilder(char* text, std::size_t size) : text_(text), size_(size) {
        if (size_) text_[0] = '\0';
    }

    TextBuilder& add(const char* s) {
        while (*s) put(*s++);
        return *this;
    }
    TextBuilder& add(char c) {
        put(c);
        return *this;
    }
    // A number in decimal, at least `width` digits (zeros before it).
    TextBuilder& add(std::int64_t n, int width = 1) {
        char digits[24];
        int k = 0;
        std::uint64_t u = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
        do {
            digits[k++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0 || k < width);
        if (n < 0) put('-');
        while (k > 0) put(digits[--k]);
        return *this;
    }
    TextBuilder& add(int n, int width = 1) { return add(static_cast<std::int64_t>(n), width); }

    std::size_t length() const { return used_; }
    bool fits() const { return fits_; }

private:
    void put(char c) {
        if (used_ + 1 >= size_) {
            fits_ = false;
            return;
        }
        text_[used_++] = c;
        text_[used_] = '\0';
    }

    char* text_;
    std::size_t size_;
    std::size_t used_ = 0;
    bool fits_ = true;
};

}  // namespace kit
