// The generated typeface: every glyph inside its box, the metrics the layout
// of the game's lines relies on, and the pixels built with the table being
// those its strokes set.
#include "graphics/kit_testing.h"
#include "graphics/raster_line.h"

#include <gtest/gtest.h>

#include <vector>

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

// The pixel list built with the table is each glyph's strokes stepped by the
// canvas's line rule, every pixel once, row by row and left to right: a
// converter that dropped a stroke's last point, joined strokes across a
// pen lift or listed a pixel twice would show here.
TEST(KitFont, EveryGlyphsPixelsAreItsStrokesSteppedOnce) {
    for (int code = kit::FIRST_GLYPH; code < kit::FIRST_GLYPH + kit::GLYPH_COUNT; ++code) {
        const kit::Glyph& g = kit::glyphFor(static_cast<unsigned char>(code));
        const char ch = static_cast<char>(code);
        const int width = g.advance > 0 ? g.advance : 1;
        std::vector<int> want(static_cast<std::size_t>(width * kit::TEXT_HEIGHT), 0);
        const kit::Rect box{0, 0, width, kit::TEXT_HEIGHT};
        auto put = [&want, width](int x, int y) {
            want[static_cast<std::size_t>(y * width + x)] = 1;
        };
        const kit::GlyphPoint* pts = kit::FONT_POINTS + g.first;
        for (int i = 0; i < g.count; ++i) {
            if (i + 1 < g.count && !pts[i + 1].penUp)
                kit::rasterLine(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, box, put);
            else
                put(pts[i].x, pts[i].y);
        }
        std::vector<int> got(want.size(), 0);
        int previous = -1;
        for (int k = 0; k < g.pixelCount; ++k) {
            const kit::GlyphPixel p = kit::FONT_PIXELS[g.pixelFirst + k];
            ASSERT_TRUE(p.dx >= 0 && p.dx < width && p.dy >= 0 && p.dy < kit::TEXT_HEIGHT)
                << "'" << ch << "' pixel " << k << " outside its box";
            const int at = p.dy * width + p.dx;
            EXPECT_GT(at, previous) << "'" << ch << "' pixel " << k << " out of order or twice";
            previous = at;
            got[static_cast<std::size_t>(at)] = 1;
        }
        EXPECT_EQ(got, want) << "'" << ch << "'";
        if (code != ' ') {
            EXPECT_GT(g.pixelCount, 0) << "'" << ch << "' sets no pixel";
        }
    }
}

}  // namespace
