// The scaling rule: which scale, size and offset each drawing area gets,
// with and without whole numbers only and at the fit itself, and the scaled
// copy of a changed region, checked pixel by pixel: exact N x N blocks at a
// whole number, and at a fraction each pixel the mix of the canvas pixels
// under its footprint, worked out here in floating point, and the exact
// colour where they are all one.
#include "graphics/scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Which placement: the kit's rule, whole numbers only, or the fit itself.
enum Rule { KIT, WHOLE, FIT };

struct PlaceCase {
    int width, height;
    Rule rule;
    kit::Placement want;  // num, den, width, height, left, top
};

const PlaceCase PLACES[] = {
    {640, 480, KIT, {1, 1, 640, 480, 0, 0}},             // the default window
    {1366, 768, KIT, {8, 5, 1024, 768, 171, 0}},         // a common laptop: 1.6
    {1600, 900, KIT, {15, 8, 1200, 900, 200, 0}},        // 1.875
    {1280, 720, KIT, {3, 2, 960, 720, 160, 0}},          // 1.5
    {1440, 900, KIT, {15, 8, 1200, 900, 120, 0}},        // 1.875, the height decides
    {1920, 1080, KIT, {2, 1, 1280, 960, 320, 60}},       // f 2.25: 2 is at least 0.8 f
    {2560, 1440, KIT, {3, 1, 1920, 1440, 320, 0}},       // exactly 3
    {3840, 2160, KIT, {4, 1, 2560, 1920, 640, 120}},     // f 4.5: 4
    {1920, 1200, KIT, {2, 1, 1280, 960, 320, 120}},      // f 2.5: 2 = 0.8 f, the boundary
    {1920, 1201, KIT, {1201, 480, 1601, 1201, 159, 0}},  // just past it: f itself
    {1280, 960, KIT, {2, 1, 1280, 960, 0, 0}},           // an exact multiple
    {1400, 1000, KIT, {2, 1, 1280, 960, 60, 20}},        // between 2 and 3, near 2
    {1000, 700, KIT, {35, 24, 933, 700, 33, 0}},         // between 1 and 2
    {1279, 960, KIT, {1279, 640, 1279, 959, 0, 0}},      // one pixel short of 2
    {500, 400, KIT, {25, 32, 500, 375, 0, 12}},          // a small window
    {320, 240, KIT, {1, 2, 320, 240, 0, 0}},             // the smallest window
    {1170, 2412, KIT, {117, 64, 1170, 877, 0, 767}},     // a phone upright at ratio 3
    {2532, 1050, KIT, {2, 1, 1280, 960, 626, 45}},       // the same phone on its side
    {390, 804, KIT, {39, 64, 390, 292, 0, 256}},         // a phone upright at ratio 1
    {6400, 480, KIT, {1, 1, 640, 480, 2880, 0}},         // very wide, no higher
    {100, 50, KIT, {1, 4, 160, 120, 0, 0}},              // below the smallest scale: cut
    {0, 0, KIT, {1, 1, 640, 480, 0, 0}},                 // a drawable not sized yet
    // Whole numbers only: the largest that fits, a fraction only below 1.
    {1366, 768, WHOLE, {1, 1, 640, 480, 363, 144}},
    {1600, 900, WHOLE, {1, 1, 640, 480, 480, 210}},
    {1000, 700, WHOLE, {1, 1, 640, 480, 180, 110}},
    {1920, 1080, WHOLE, {2, 1, 1280, 960, 320, 60}},
    {2000, 1600, WHOLE, {3, 1, 1920, 1440, 40, 80}},
    {640, 480, WHOLE, {1, 1, 640, 480, 0, 0}},
    {500, 400, WHOLE, {25, 32, 500, 375, 0, 12}},
    // At the fit itself, for a window sized to the desktop's scale.
    {800, 600, KIT, {1, 1, 640, 480, 80, 60}},    // 125 %: 1 is exactly 0.8 f
    {800, 600, FIT, {5, 4, 800, 600, 0, 0}},      // the same at the fit
    {960, 720, FIT, {3, 2, 960, 720, 0, 0}},      // 150 %
    {1280, 960, FIT, {2, 1, 1280, 960, 0, 0}},    // 200 %: whole
    {1440, 1080, FIT, {9, 4, 1440, 1080, 0, 0}},  // 225 %, where the rule keeps 2
    {1366, 768, FIT, {8, 5, 1024, 768, 171, 0}},  // not the canvas's shape: centred
    {100, 50, FIT, {1, 4, 160, 120, 0, 0}},       // still no smaller than the smallest
    {0, 0, FIT, {1, 1, 640, 480, 0, 0}},
};

TEST(KitScale, EachDrawingAreaGetsItsScaleSizeAndOffset) {
    for (const PlaceCase& c : PLACES) {
        const kit::Placement got = c.rule == FIT
                                       ? kit::placeAtFit(c.width, c.height)
                                       : kit::placePicture(c.width, c.height, c.rule == WHOLE);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 (c.rule == WHOLE ? " whole only"
                                  : c.rule == FIT ? " at the fit"
                                                  : "");
        EXPECT_EQ(got.num, c.want.num) << what;
        EXPECT_EQ(got.den, c.want.den) << what;
        EXPECT_EQ(got.width, c.want.width) << what;
        EXPECT_EQ(got.height, c.want.height) << what;
        EXPECT_EQ(got.left, c.want.left) << what;
        EXPECT_EQ(got.top, c.want.top) << what;
    }
}

// Colour values that differ in every byte, so a wrong index or a byte out of
// place shows.
std::uint32_t colourValue(int index) {
    return 0x01020304u * static_cast<std::uint32_t>(index + 1) ^ 0x80000000u;
}

constexpr std::uint8_t UNTOUCHED = 0xA5;

struct CopyCase {
    const char* what;
    int width, height, bytesPerPixel;
    kit::Rect changed;
};

const CopyCase COPIES[] = {
    {"scale 1, the whole canvas", 640, 480, 4, {0, 0, 640, 480}},
    {"scale 1, an odd region", 640, 480, 4, {251, 250, 350, 291}},
    {"scale 2 centred, an odd region", 1920, 1080, 4, {3, 7, 9, 8}},
    {"scale 3, the corners", 2000, 1500, 4, {0, 0, 640, 480}},
    {"scale 4, one pixel", 2600, 1950, 4, {639, 479, 640, 480}},
    {"scale 2, 16 bits a pixel", 1300, 970, 2, {10, 20, 333, 101}},
    {"scale 1, 24 bits a pixel", 641, 481, 3, {1, 1, 639, 479}},
    {"a region reaching past the canvas", 1280, 960, 4, {-5, -5, 700, 500}},
    {"an empty region", 1280, 960, 4, {5, 5, 5, 100}},
    {"1.6, an odd region", 1366, 768, 4, {251, 250, 350, 291}},
    {"1.6, the corners", 1366, 768, 4, {0, 0, 640, 480}},
    {"1.875, one pixel", 1600, 900, 4, {321, 123, 322, 124}},
    {"1.46 centred across", 1000, 700, 4, {0, 200, 640, 230}},
    {"below 1, the whole canvas", 500, 400, 4, {0, 0, 640, 480}},
    {"below 1, 24 bits a pixel", 500, 400, 3, {17, 33, 211, 300}},
    {"half size", 320, 240, 4, {0, 0, 640, 480}},
    {"the smallest scale, cut", 100, 50, 4, {0, 0, 640, 480}},
    {"a fraction, a region past the canvas", 1000, 700, 4, {600, 450, 900, 900}},
};

// What an output pixel must hold at a fraction, from the placement alone:
// the canvas pixels its footprint covers, each by the share it covers, and
// whether they are all one colour index.
struct Mix {
    double level[4] = {};
    bool uniform = true;
    int index = -1;
};

Mix mixAt(const kit::Canvas& canvas, const kit::Placement& at, int x, int y,
          const std::uint32_t colours[16], const std::uint32_t masks[4]) {
    const double sx = static_cast<double>(kit::WIDTH) / at.width;
    const double sy = static_cast<double>(kit::HEIGHT) / at.height;
    const double x0 = (x - at.left) * sx, x1 = x0 + sx, y0 = (y - at.top) * sy, y1 = y0 + sy;
    Mix m;
    for (int cy = static_cast<int>(y0); cy < y1 && cy < kit::HEIGHT; ++cy) {
        const double h = std::min<double>(cy + 1, y1) - std::max<double>(cy, y0);
        for (int cx = static_cast<int>(x0); cx < x1 && cx < kit::WIDTH; ++cx) {
            const double w = std::min<double>(cx + 1, x1) - std::max<double>(cx, x0);
            if (w * h < 1e-9) continue;
            const int index = canvas.pixels[cy][cx];
            if (m.index < 0) m.index = index;
            if (index != m.index) m.uniform = false;
            for (int k = 0; k < 4; ++k) {
                if (!masks[k]) continue;
                const std::uint32_t v = colours[index] & masks[k];
                m.level[k] +=
                    w * h / (sx * sy) * static_cast<double>(v >> std::countr_zero(masks[k]));
            }
        }
    }
    return m;
}

TEST(KitScale, TheCopyPaintsTheChangedRegionAtTheRuleAndNothingElse) {
    auto canvas = std::make_unique<kit::Canvas>();
    std::uint32_t seed = 12345;
    for (auto& row : canvas->pixels)
        for (auto& px : row)
            px = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16 & 15);
    // Plain areas as well, where a fraction must give the exact colours.
    for (int y = 100; y < 300; ++y)
        for (int x = 200; x < 500; ++x)
            canvas->pixels[y][x] = static_cast<std::uint8_t>(x / 7 % 16);
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = colourValue(i);

    for (const CopyCase& c : COPIES) {
        SCOPED_TRACE(c.what);
        const kit::Placement at = kit::placePicture(c.width, c.height);
        const int bpp = c.bytesPerPixel;
        const int pitch = (c.width * bpp + 7) / 4 * 4;  // rows padded, as surfaces may be
        const std::size_t size = static_cast<std::size_t>(pitch) * c.height;
        // Four words more than the rows, to catch a write past the end.
        std::vector<std::uint32_t> storage(size / 4 + 4);
        auto* pixels = reinterpret_cast<std::uint8_t*>(storage.data());
        std::memset(pixels, UNTOUCHED, storage.size() * 4);
        kit::PixelBuffer buffer{pixels, c.width, c.height, pitch, bpp};
        if (bpp == 2) {
            const std::uint32_t masks565[4] = {0xF800, 0x07E0, 0x001F, 0};
            std::memcpy(buffer.masks, masks565, sizeof masks565);
        } else if (bpp == 3) {
            buffer.masks[3] = 0;
        }
        const kit::Rect wrote = kit::copyScaled(*canvas, c.changed, at, colours, buffer);

        // Where the changed canvas pixels land, clipped to the buffer: the
        // output pixels whose footprint reaches into the region.
        const double sx = static_cast<double>(at.width) / kit::WIDTH;
        const double sy = static_cast<double>(at.height) / kit::HEIGHT;
        kit::Rect want{
            std::max(at.left + static_cast<int>(std::floor(std::max(c.changed.left, 0) * sx)), 0),
            std::max(at.top + static_cast<int>(std::floor(std::max(c.changed.top, 0) * sy)), 0),
            std::min(
                at.left + static_cast<int>(std::ceil(std::min(c.changed.right, kit::WIDTH) * sx)),
                c.width),
            std::min(
                at.top + static_cast<int>(std::ceil(std::min(c.changed.bottom, kit::HEIGHT) * sy)),
                c.height)};
        if (c.changed.empty()) want = {};
        EXPECT_EQ(wrote.left, want.left);
        EXPECT_EQ(wrote.top, want.top);
        EXPECT_EQ(wrote.right, want.right);
        EXPECT_EQ(wrote.bottom, want.bottom);

        int wrong = 0;
        std::string first;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool inside =
                    x >= want.left && x < want.right && y >= want.top && y < want.bottom;
                const std::uint8_t* p = pixels + static_cast<std::size_t>(y) * pitch +
                                        static_cast<std::size_t>(x) * bpp;
                std::uint32_t got = 0;
                std::memcpy(&got, p, static_cast<std::size_t>(bpp));
                bool right = true;
                if (!inside) {
                    for (int b = 0; b < bpp; ++b) right = right && p[b] == UNTOUCHED;
                } else if (at.whole()) {
                    const int n = at.num;
                    const std::uint32_t v =
                        colours[canvas->pixels[(y - at.top) / n][(x - at.left) / n]];
                    right = std::memcmp(p, &v, static_cast<std::size_t>(bpp)) == 0;
                } else {
                    const Mix m = mixAt(*canvas, at, x, y, colours, buffer.masks);
                    if (m.uniform) {
                        right =
                            std::memcmp(p, &colours[m.index], static_cast<std::size_t>(bpp)) == 0;
                    } else {
                        for (int k = 0; k < 4; ++k) {
                            if (!buffer.masks[k]) continue;
                            const double level = static_cast<double>(
                                (got & buffer.masks[k]) >> std::countr_zero(buffer.masks[k]));
                            right = right && std::abs(level - m.level[k]) <= 1.0;
                        }
                    }
                }
                if (!right && wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")" +
                            (inside ? " inside" : " outside");
            }
        }
        EXPECT_EQ(wrong, 0) << "first wrong pixel " << first;
        // Nothing written into the row padding's end or past the last row.
        for (std::size_t i = size; i < storage.size() * 4; ++i) ASSERT_EQ(pixels[i], UNTOUCHED);
    }
}

}  // namespace
