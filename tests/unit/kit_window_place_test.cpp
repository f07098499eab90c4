// Where a kept window opens on the screens there are now: as it was left
// while enough of its top edge shows on one of them, made to fit the
// screen it covers most, and moved onto that screen (the main one when it
// covers none) when it was off them all or had to be made smaller.
#include "graphics/window_place.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kit::Frame;
using kit::Rect;
using kit::Settings;

Settings kept(int left, int top, int width, int height) {
    Settings s;
    s.placeKept = true;
    s.left = left;
    s.top = top;
    s.width = width;
    s.height = height;
    return s;
}

struct Case {
    const char* what;
    std::vector<Rect> screens;
    Settings kept;
    int left, top, width, height;
};

// A frame of openbox's theme: 1 pixel at the sides, 20 above, 5 below.
const Frame FRAME{1, 20, 1, 5};
// 1920 x 1080 with a taskbar of 40 at its foot, and a 1280 x 1024 right of it.
const Rect MAIN{0, 0, 1920, 1040};
const Rect RIGHT{1920, 0, 3200, 1024};

TEST(KitWindowPlace, AKeptWindowOpensOnAScreenAndFitsIt) {
    const Case cases[] = {
        {"where it was left", {MAIN}, kept(300, 200, 800, 600), 300, 200, 800, 600},
        {"on the second screen", {MAIN, RIGHT}, kept(2000, 100, 1000, 800), 2000, 100, 1000, 800},
        {"across both screens", {MAIN, RIGHT}, kept(1500, 100, 800, 600), 1500, 100, 800, 600},
        {"half off the right edge, its title bar in reach",
         {MAIN},
         kept(1600, 100, 800, 600),
         1600,
         100,
         800,
         600},
        {"the second screen unplugged", {MAIN}, kept(2000, 100, 1000, 800), 918, 100, 1000, 800},
        {"far off to the right and below", {MAIN}, kept(5000, 4000, 800, 600), 1118, 415, 800, 600},
        {"far off to the left and above", {MAIN}, kept(-3000, -3000, 640, 480), 0, 0, 640, 480},
        {"its title bar above the screen", {MAIN}, kept(100, -30, 640, 480), 100, 0, 640, 480},
        {"larger than the screen", {MAIN}, kept(100, 100, 4000, 3000), 0, 0, 1918, 1015},
        {"wider than the screen only", {MAIN}, kept(10, 10, 2500, 500), 0, 10, 1918, 500},
        {"smaller than the smallest allowed", {MAIN}, kept(10, 10, 100, 50), 10, 10, 320, 240},
        {"larger than the second screen it is on",
         {MAIN, RIGHT},
         kept(2000, 50, 1900, 1000),
         1920,
         0,
         1278,
         999},
        {"no screen known: kept as it is",
         {},
         kept(5000, 5000, 9000, 9000),
         5000,
         5000,
         9000,
         9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Settings got = kit::placeOnScreens(c.kept, c.screens.data(),
                                                 static_cast<int>(c.screens.size()), FRAME);
        EXPECT_EQ(got.left, c.left);
        EXPECT_EQ(got.top, c.top);
        EXPECT_EQ(got.width, c.width);
        EXPECT_EQ(got.height, c.height);
        EXPECT_TRUE(got.placeKept);
    }
}

// Before the frame is known (0 all round) the same rule holds for the
// drawing area alone; the states are left as they were.
TEST(KitWindowPlace, WithoutAFrameTheDrawingAreaAloneIsPlacedAndStatesStay) {
    Settings s = kept(5000, 4000, 800, 600);
    s.maximised = true;
    s.arrowKeys = true;
    const Settings got = kit::placeOnScreens(s, &MAIN, 1, Frame{});
    EXPECT_EQ(got.left, 1120);
    EXPECT_EQ(got.top, 440);
    EXPECT_TRUE(got.maximised);
    EXPECT_TRUE(got.arrowKeys);
}

}  // namespace
