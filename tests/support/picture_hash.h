// A picture named as the kit's canvasHash names the canvas: the FNV-1a of
// its colour numbers, row by row, told as %08x. A window read back gets its
// numbers from the tests' own colour table, so that a wrong colour in the
// kit's palette shows as a wrong hash.
#pragma once

#include "support/colour_table.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The colour number of an RGB by the tests' table; 255 for one outside it.
inline std::uint8_t colourNumber(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int c = 0; c < 16; ++c)
        if (COLOURS[c] == Rgb{r, g, b}) return static_cast<std::uint8_t>(c);
    return 255;
}

class PictureHash {
public:
    void add(std::uint8_t number) { h_ = (h_ ^ number) * 16777619u; }
    std::string hex() const {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(h_));
        return text;
    }

private:
    std::uint32_t h_ = 2166136261u;
};
