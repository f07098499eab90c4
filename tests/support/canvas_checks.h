// Reading the headless kit's canvas in tests: pixels, boxes of one colour,
// pictures of the canvas, reference renderings of a text on its own, region
// comparisons, and a PNG of the canvas when a test fails, so a person can see
// what went wrong.
#pragma once

#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "support/canvas_png.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Writes the canvas to <QUORVEL_SNAPSHOT_DIR>/<name>.png (.ppm on Windows)
// when that is set.
inline void saveSnapshot(const std::string& name) {
    const char* dir = std::getenv("QUORVEL_SNAPSHOT_DIR");
    if (!dir) return;
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    std::string path = std::string(dir) + "/" + name + PICTURE_EXTENSION;
    if (writeCanvasPng(path)) std::printf("canvas saved as %s\n", path.c_str());
}

inline void saveSnapshotIfFailed() {
    if (::testing::Test::HasFailure()) saveSnapshot(currentTestName());
}

inline int pixel(int x, int y) { return kit::canvas.pixels[y][x]; }

// A box of one colour drawn as the game draws one: bar in that colour.
inline void fillBox(int colour, int left, int top, int right, int bottom) {
    setcolor(colour);
    setfillstyle(SOLID_FILL, colour);
    bar(left, top, right, bottom);
}

// Pixels of one colour in left <= x < right, top <= y < bottom.
inline int countPixels(int colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) n += pixel(x, y) == colour;
    }
    return n;
}

inline bool allPixels(int colour, int left, int top, int right, int bottom) {
    return countPixels(colour, left, top, right, bottom) == (right - left) * (bottom - top);
}

// Every pixel of the canvas that does not hold `colour`, as (x, y).
inline std::vector<std::pair<int, int>> pixelsNot(int colour) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < kit::HEIGHT; ++y) {
        for (int x = 0; x < kit::WIDTH; ++x) {
            if (pixel(x, y) != colour) out.emplace_back(x, y);
        }
    }
    return out;
}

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
    return countPixels(colour, r.left, r.top, r.right, r.bottom);
}

constexpr kit::Rect WHOLE{0, 0, kit::WIDTH, kit::HEIGHT};

}  // namespace pixels
