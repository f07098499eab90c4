// The stroke typeface: Roman Triplex glyphs for printable ASCII, already
// scaled to the 20-pixel text height. The table is generated at build time.
#pragma once

#include <cstdint>

namespace kit {

struct GlyphPoint {
    std::int8_t x;  // pixels right of the pen position
    std::int8_t y;  // pixels below the top of the text box
    bool penUp;     // true where a new stroke starts
};

struct Glyph {
    std::int16_t advance;  // pixels the pen moves on
    std::int32_t first;    // index of the first point in FONT_POINTS
    std::int16_t count;    // number of points
};

constexpr int FIRST_GLYPH = 32;
constexpr int GLYPH_COUNT = 95;  // ' ' to '~'

extern const Glyph FONT_GLYPHS[GLYPH_COUNT];
extern const GlyphPoint FONT_POINTS[];

// Codes outside printable ASCII are drawn as a space.
inline const Glyph& glyphFor(unsigned char code) {
    int i = code - FIRST_GLYPH;
    return FONT_GLYPHS[(i >= 0 && i < GLYPH_COUNT) ? i : 0];
}

}  // namespace kit
