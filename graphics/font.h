// The stroke typeface: Roman Triplex glyphs for printable ASCII, already
// scaled to the 20-pixel text height, with the pixels their strokes set.
// The table is generated at build time.
#pragma once

#include <cstdint>

namespace kit {

struct GlyphPoint {
    std::int8_t x;  // pixels right of the pen position
    std::int8_t y;  // pixels below the top of the text box
    bool penUp;     // true where a new stroke starts
};

// One pixel a glyph's strokes set, relative to the pen and the top of the
// text box.
struct GlyphPixel {
    std::int8_t dx, dy;
};

struct Glyph {
    std::int16_t advance;     // pixels the pen moves on
    std::int32_t first;       // index of the first point in FONT_POINTS
    std::int16_t count;       // number of points
    std::int32_t pixelFirst;  // index of the first pixel in FONT_PIXELS
    std::int16_t pixelCount;  // number of pixels, row by row, left to right
};

constexpr int FIRST_GLYPH = 32;
constexpr int GLYPH_COUNT = 95;  // ' ' to '~'

extern const Glyph FONT_GLYPHS[GLYPH_COUNT];
extern const GlyphPoint FONT_POINTS[];
// Every glyph's strokes rasterized by the kit's line rule: each segment
// of a stroke leaves out its final point, where the next one starts, and a
// stroke's last point is set on its own.
extern const GlyphPixel FONT_PIXELS[];

// Codes outside printable ASCII are drawn as a space.
inline const Glyph& glyphFor(unsigned char code) {
    int i = code - FIRST_GLYPH;
    return FONT_GLYPHS[(i >= 0 && i < GLYPH_COUNT) ? i : 0];
}

}  // namespace kit
