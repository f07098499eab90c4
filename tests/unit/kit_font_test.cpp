// The generated typeface: every glyph inside its box, the metrics the layout
// of the game's lines relies on.
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>

namespace {

TEST(KitFont, EveryGlyphStaysInsideItsBox) {
    for (int code = kit::FIRST_GLYPH; code < kit::FIRST_GLYPH + kit::GLYPH_COUNT; ++code) {
        const kit::Glyph& g = kit::glyphFor(static_cast<unsigned char>(code));
        for (int i = 0; i < g.count; ++i) {
            const kit::GlyphPoint& p = kit::FONT_POINTS[g.first + i];
            EXPECT_GE(p.x, 0) << "'" << static_cast<char>(code) << "'";
            EXPECT_LT(p.x, g.advance) << "'" << static_cast<char>(code) << "'";
            EXPECT_GE(p.y, 0) << "'" << static_cast<char>(code) << "'";
            EXPECT_LT(p.y, kit::TEXT_HEIGHT) << "'" << static_cast<char>(code) << "'";
        }
    }
}

}  // namespace
