// The window's integer scaling: which scale and offset each drawable size
// gets, and the scaled copy of a changed region, checked pixel by pixel
// against the rule that every canvas pixel is an exact N x N block.
#include "graphics/scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct PlaceCase {
    int width, height;
    kit::Placement want;
};

const PlaceCase PLACES[] = {
    {640, 480, {1, 0, 0}},        // the default window
    {500, 400, {1, 0, 0}},        // smaller: scale 1, cut off right and bottom
    {500, 1000, {1, 0, 260}},     // too narrow but tall: cut off right, centred down
    {1000, 300, {1, 180, 0}},     // too low but wide
    {1000, 700, {1, 180, 110}},   // between scales 1 and 2
    {1279, 960, {1, 319, 240}},   // one pixel short of scale 2
    {1280, 960, {2, 0, 0}},       // an exact multiple
    {1920, 1080, {2, 320, 60}},   // a full HD screen: the height decides
    {2560, 1440, {3, 320, 0}},    // the height decides again
    {3840, 2160, {4, 640, 120}},  // a 4K screen
    {6400, 480, {1, 2880, 0}},    // very wide and no higher than the picture
    {0, 0, {1, 0, 0}},            // a drawable not sized yet
};

TEST(KitScale, EachDrawableGetsTheLargestWholeScaleThatFitsCentred) {
    for (const PlaceCase& c : PLACES) {
        const kit::Placement got = kit::placePicture(c.width, c.height);
        EXPECT_EQ(got.scale, c.want.scale) << c.width << "x" << c.height;
        EXPECT_EQ(got.left, c.want.left) << c.width << "x" << c.height;
        EXPECT_EQ(got.top, c.want.top) << c.width << "x" << c.height;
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
    {"scale 1 cut off right and bottom", 500, 400, 4, {400, 300, 640, 480}},
    {"scale 1 centred between scales", 1000, 700, 4, {0, 0, 640, 480}},
    {"scale 2 centred, an odd region", 1920, 1080, 4, {3, 7, 9, 8}},
    {"scale 3, the corners", 2000, 1500, 4, {0, 0, 640, 480}},
    {"scale 4, one pixel", 2600, 1950, 4, {639, 479, 640, 480}},
    {"scale 2, 16 bits a pixel", 1300, 970, 2, {10, 20, 333, 101}},
    {"scale 1, 24 bits a pixel", 641, 481, 3, {1, 1, 639, 479}},
    {"a region reaching past the canvas", 1280, 960, 4, {-5, -5, 700, 500}},
    {"an empty region", 1280, 960, 4, {5, 5, 5, 100}},
};

TEST(KitScale, TheCopyPaintsExactBlocksOfTheChangedRegionAndNothingElse) {
    auto canvas = std::make_unique<kit::Canvas>();
    std::uint32_t seed = 12345;
    for (auto& row : canvas->pixels)
        for (auto& px : row)
            px = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16 & 15);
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
        const kit::PixelBuffer buffer{pixels, c.width, c.height, pitch, bpp};
        const kit::Rect wrote = kit::copyScaled(*canvas, c.changed, at, colours, buffer);

        // Where the changed canvas pixels land, clipped to the buffer.
        const int n = at.scale;
        kit::Rect want{std::max(at.left + std::max(c.changed.left, 0) * n, 0),
                       std::max(at.top + std::max(c.changed.top, 0) * n, 0),
                       std::min(at.left + std::min(c.changed.right, kit::WIDTH) * n, c.width),
                       std::min(at.top + std::min(c.changed.bottom, kit::HEIGHT) * n, c.height)};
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
                std::uint8_t expected[4];
                std::memset(expected, UNTOUCHED, 4);
                if (inside) {
                    // The low bytes of the value, as a little-endian surface keeps them.
                    const std::uint32_t v =
                        colours[canvas->pixels[(y - at.top) / n][(x - at.left) / n]];
                    for (int b = 0; b < 4; ++b) expected[b] = static_cast<std::uint8_t>(v >> 8 * b);
                }
                const std::uint8_t* p = pixels + static_cast<std::size_t>(y) * pitch +
                                        static_cast<std::size_t>(x) * bpp;
                if (std::memcmp(p, expected, static_cast<std::size_t>(bpp)) != 0 && wrong++ == 0)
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
