// Pixel checks for the screens and status lines: pictures of the canvas,
// reference renderings of a text on its own, region comparisons that save a
// PNG of the canvas when they fail.
#pragma once

#include "snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/canvas.h"
#include "graphics/graphics.h"
#include "graphics/headless.h"

namespace pixels {

struct Picture {
    std::uint8_t at[kit::HEIGHT][kit::WIDTH];
};

inline std::unique_ptr<Picture> snapshot() {
    auto p = std::make_unique<Picture>();
    std::memcpy(p->at, kit::canvas.pixels, sizeof p->at);
    return p;
}

// The box that outtextxy paints for text at (x, y).
inline kit::Rect textBox(int x, int y, const char* text) {
    return {x, y, x + kit::textWidth(text), y + kit::TEXT_HEIGHT};
}

inline bool inside(const kit::Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The text drawn alone with outtextxy on a black canvas; the canvas under
// test is left as it was.
inline std::unique_ptr<Picture> referenceText(int x, int y, const char* text, int colour) {
    auto saved = std::make_unique<kit::Canvas>(kit::canvas);
    kit::canvasClear();
    setcolor(colour);
    outtextxy(x, y, text);
    auto p = snapshot();
    kit::canvas = *saved;
    return p;
}

// The canvas matches the picture everywhere in the region.
inline ::testing::AssertionResult regionMatches(const Picture& expected, const kit::Rect& r) {
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (kit::canvas.pixels[y][x] != expected.at[y][x]) {
                saveSnapshot(currentTestName());
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(kit::canvas.pixels[y][x])
                       << ", expected " << int(expected.at[y][x]);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Every pixel of the region that `skip` does not exclude has the colour.
template <typename Skip>
::testing::AssertionResult regionIs(int colour, const kit::Rect& r, Skip skip) {
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (!skip(x, y) && kit::canvas.pixels[y][x] != colour) {
                saveSnapshot(currentTestName());
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << int(kit::canvas.pixels[y][x])
                       << ", expected " << colour;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult regionIs(int colour, const kit::Rect& r) {
    return regionIs(colour, r, [](int, int) { return false; });
}

inline int countColour(int colour, const kit::Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            n += kit::canvas.pixels[y][x] == colour;
        }
    }
    return n;
}

constexpr kit::Rect WHOLE{0, 0, kit::WIDTH, kit::HEIGHT};

}  // namespace pixels
