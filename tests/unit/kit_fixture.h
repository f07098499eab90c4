// A freshly opened headless kit for each kit test, whole-canvas readers, and
// a PNG of the canvas in QUORVEL_SNAPSHOT_DIR when a test fails.
#pragma once

#include "snapshot.h"

#include "graphics/canvas.h"
#include "graphics/graphics.h"
#include "graphics/headless.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::headlessReset();
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
    }

    void TearDown() override { saveSnapshotIfFailed(); }

    static int pixel(int x, int y) { return kit::canvas.pixels[y][x]; }

    static void solidBar(int colour, int left, int top, int right, int bottom) {
        setcolor(colour);
        setfillstyle(SOLID_FILL, colour);
        bar(left, top, right, bottom);
    }

    // Every pixel of the canvas that does not hold `colour`, as (x, y).
    static std::vector<std::pair<int, int>> pixelsNot(int colour) {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < kit::HEIGHT; ++y) {
            for (int x = 0; x < kit::WIDTH; ++x) {
                if (pixel(x, y) != colour) out.emplace_back(x, y);
            }
        }
        return out;
    }

    // Pixels of one colour in left <= x < right, top <= y < bottom.
    static int count(int colour, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) n += pixel(x, y) == colour;
        }
        return n;
    }
};
