// The kit's raster operations, exact to the pixel: half-open bars, lines
// without their final point, clipping at every edge, cleardevice and the
// state initgraph leaves.
#include "support/headless_fixture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<int, int>>;

struct Area {
    int left, top, right, bottom;  // half-open; empty when right <= left
    // An area whose right or bottom bound does not exceed its opposite holds no pixel, so empty
    // areas need no special case. {20, 100, 30, 110} holds x from 20 to 29 and y from 100 to 109,
    // 100 pixels in all.
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

const Area NOTHING{0, 0, 0, 0};

// Counts the canvas pixels that differ from want(x, y) and describes the
// first few, so a failure says where the picture went wrong.
template <typename Want>
int mismatches(Want want, std::string& where) {
    // The whole canvas is compared, not just the area of interest, so a stray pixel far from the
    // shape counts as well.
    int n = 0;
    for (int y = 0; y < kit::HEIGHT; ++y) {
        for (int x = 0; x < kit::WIDTH; ++x) {
            int expected = want(x, y);
            if (kit::canvas.pixels[y][x] == expected) continue;
            // All differences are counted but only five are described, which keeps a failure
            // readable when a whole region is wrong. The text is appended, so the caller passes an
            // empty string.
            if (++n <= 5) {
                where += " (" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                         std::to_string(kit::canvas.pixels[y][x]) + " not " +
                         std::to_string(expected) + ";";
            }
        }
    }
    return n;
}

struct BarCase {
    const char* name;
    int left, top, right, bottom;
    // This is the area left after clipping: a bar from x = -5 to 5 leaves 0 to 5.
    Area painted;
};

// GoogleTest uses this operator to print the parameter; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const BarCase& c) { return os << c.name; }

// A bar with swapped corners paints nothing and is not turned round. For BeyondEveryEdge right -
// left does not fit an int, so the bounds have to be clipped before a width is taken from them.
const BarCase BAR_CASES[] = {
    {"OneCell", 20, 100, 30, 110, {20, 100, 30, 110}},
    {"CellCore", 23, 103, 27, 107, {23, 103, 27, 107}},
    {"OnePixel", 5, 5, 6, 6, {5, 5, 6, 6}},
    {"ZeroWidth", 200, 60, 200, 80, NOTHING},
    {"ZeroHeight", 200, 60, 220, 60, NOTHING},
    {"NegativeWidth", 220, 60, 200, 80, NOTHING},
    {"NegativeHeight", 200, 80, 220, 60, NOTHING},
    {"ClippedLeft", -5, 10, 5, 20, {0, 10, 5, 20}},
    {"ClippedTop", 10, -5, 20, 5, {10, 0, 20, 5}},
    {"ClippedRight", 635, 10, 645, 20, {635, 10, 640, 20}},
    {"ClippedBottom", 10, 475, 20, 485, {10, 475, 20, 480}},
    {"EndsOnRightEdge", 630, 10, 640, 20, {630, 10, 640, 20}},
    {"LeftOfWindow", -20, 10, 0, 20, NOTHING},
    {"AboveWindow", 10, -20, 20, 0, NOTHING},
    {"RightOfWindow", 640, 10, 650, 20, NOTHING},
    {"BelowWindow", 10, 480, 20, 490, NOTHING},
    {"WholeWindow", 0, 0, 640, 480, {0, 0, 640, 480}},
    {"BeyondEveryEdge", INT_MIN, INT_MIN, INT_MAX, INT_MAX, {0, 0, 640, 480}},
    {"TopBand", 0, 0, 640, 90, {0, 0, 640, 90}},
};

// KitTest is already a fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second ::testing::Test base.
class KitBar : public KitTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(KitBar, FillsTheHalfOpenRectangleInTheFillColourOnly) {
    const BarCase& c = GetParam();
    // The blue ground differs from both colours set below, so an outline or a wrongly painted
    // pixel stands out.
    fillBox(BLUE, 0, 0, 640, 480);
    setcolor(RED);  // the drawing colour must not show: no outline
    setfillstyle(SOLID_FILL, YELLOW);
    bar(c.left, c.top, c.right, c.bottom);
    std::string where;
    int wrong =
        mismatches([&c](int x, int y) { return c.painted.holds(x, y) ? YELLOW : BLUE; }, where);
    EXPECT_EQ(wrong, 0) << where;
}

// The names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, KitBar, ::testing::ValuesIn(BAR_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A straight run of `count` pixels from (x, y) in steps of (dx, dy).
Points run(int x, int y, int dx, int dy, int count) {
    Points p;
    // The count leaves out the line's end: run(29, 101, -1, 1, 8) stops at (22, 108), one step
    // before the final point (21, 109) of the rising stroke.
    for (int i = 0; i < count; ++i) p.emplace_back(x + i * dx, y + i * dy);
    return p;
}

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    // The order of the points does not matter, but each must lie on the canvas, because the test
    // uses it as an index without a check.
    Points drawn;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

const std::vector<LineCase>& lineCases() {
    // For EastSouthEast y grows by 2 / 5 = 0.4 a step: 100, 100.4, 100.8, 101.2 and 101.6 round to
    // 100, 100, 101, 101 and 102. The far diagonals span more than an int can hold, so their
    // differences need wider arithmetic, and a line may not be walked pixel by pixel from its
    // distant start.
    static const std::vector<LineCase> cases = {
        // The eight octants around (100, 100), each five steps long with the
        // minor coordinate rounded to the nearest pixel.
        {"EastSouthEast",
         100,
         100,
         105,
         102,
         {{100, 100}, {101, 100}, {102, 101}, {103, 101}, {104, 102}}},
        {"SouthSouthEast",
         100,
         100,
         102,
         105,
         {{100, 100}, {100, 101}, {101, 102}, {101, 103}, {102, 104}}},
        {"SouthSouthWest",
         100,
         100,
         98,
         105,
         {{100, 100}, {100, 101}, {99, 102}, {99, 103}, {98, 104}}},
        {"WestSouthWest",
         100,
         100,
         95,
         102,
         {{100, 100}, {99, 100}, {98, 101}, {97, 101}, {96, 102}}},
        {"WestNorthWest", 100, 100, 95, 98, {{100, 100}, {99, 100}, {98, 99}, {97, 99}, {96, 98}}},
        {"NorthNorthWest", 100, 100, 98, 95, {{100, 100}, {100, 99}, {99, 98}, {99, 97}, {98, 96}}},
        {"NorthNorthEast",
         100,
         100,
         102,
         95,
         {{100, 100}, {100, 99}, {101, 98}, {101, 97}, {102, 96}}},
        {"EastNorthEast",
         100,
         100,
         105,
         98,
         {{100, 100}, {101, 100}, {102, 99}, {103, 99}, {104, 98}}},
        {"East", 10, 10, 14, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {"West", 14, 10, 10, 10, {{14, 10}, {13, 10}, {12, 10}, {11, 10}}},
        {"South", 10, 10, 10, 13, {{10, 10}, {10, 11}, {10, 12}}},
        {"North", 10, 13, 10, 10, {{10, 13}, {10, 12}, {10, 11}}},
        // The two strokes of the crash cross in cell (0, 0).
        {"CrossRisingStroke", 29, 101, 21, 109, run(29, 101, -1, 1, 8)},
        {"CrossFallingStroke", 21, 101, 29, 109, run(21, 101, 1, 1, 8)},
        {"OneStep", 50, 50, 51, 50, {{50, 50}}},
        {"ZeroLength", 50, 50, 50, 50, {}},
        // Clipping at every edge and corner; the final point stays out even
        // where the first one lies outside.
        {"ClippedLeft", -3, 20, 3, 20, run(0, 20, 1, 0, 3)},
        {"ClippedRight", 637, 20, 643, 20, run(637, 20, 1, 0, 3)},
        {"ClippedTop", 20, -3, 20, 3, run(20, 0, 0, 1, 3)},
        {"ClippedBottom", 20, 477, 20, 483, run(20, 477, 0, 1, 3)},
        {"ClippedTopLeftCorner", -3, -3, 3, 3, run(0, 0, 1, 1, 3)},
        {"ClippedBottomRightCorner", 637, 477, 643, 483, run(637, 477, 1, 1, 3)},
        {"EndsOnRightEdge", 636, 20, 640, 20, run(636, 20, 1, 0, 4)},
        {"EntersFromRight", 645, 20, 637, 20, {{639, 20}, {638, 20}}},
        {"OutsideAboveLeft", -10, -10, -1, -20, {}},
        {"OutsideRight", 700, 10, 800, 400, {}},
        {"AcrossTheWholeRow", INT_MIN, 240, INT_MAX, 240, run(0, 240, 1, 0, 640)},
        {"FarDiagonalDown", INT_MIN, INT_MIN, INT_MAX, INT_MAX, run(0, 0, 1, 1, 480)},
        {"FarDiagonalUp", INT_MAX, INT_MAX, INT_MIN, INT_MIN, run(479, 479, -1, -1, 480)},
    };
    return cases;
}

class KitLine : public KitTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(KitLine, DrawsExactlyItsPixelsWithoutTheFinalPoint) {
    const LineCase& c = GetParam();
    fillBox(BLUE, 0, 0, 640, 480);
    setcolor(LIGHTRED);
    setfillstyle(SOLID_FILL, GREEN);  // the fill colour must not show
    line(c.x1, c.y1, c.x2, c.y2);
    // One flag for each canvas pixel, all false at first and stored row by row: (100, 101) is at
    // 101 * 640 + 100 = 64740.
    std::vector<bool> on(kit::WIDTH * kit::HEIGHT);
    for (const auto& [x, y] : c.drawn) on[y * kit::WIDTH + x] = true;
    std::string where;
    int wrong =
        mismatches([&on](int x, int y) { return on[y * kit::WIDTH + x] ? LIGHTRED : BLUE; }, where);
    EXPECT_EQ(wrong, 0) << where;
}

INSTANTIATE_TEST_SUITE_P(Cases, KitLine, ::testing::ValuesIn(lineCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Far lines against the line rule worked out directly in 128 bits: the
// minor coordinate at step i is the minor start plus round(i * minor delta /
// n), halves rounded up, for every step i < n whose major coordinate lies on
// the canvas. One end of each line is near the canvas, the other anywhere
// an int reaches, so the rounding products run far beyond 64 bits.
TEST_F(KitTest, FarLinesDrawThePixelsOfTheExactRule) {
    __extension__ typedef __int128 Wide;
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    auto anywhere = [&next] { return static_cast<int>(static_cast<std::uint32_t>(next())); };
    auto near = [&next](int size) { return static_cast<int>(next() % (3 * size)) - size; };
    for (int lineIndex = 0; lineIndex < 300; ++lineIndex) {
        int x1 = near(kit::WIDTH), y1 = near(kit::HEIGHT), x2 = anywhere(), y2 = anywhere();
        if (lineIndex % 2) std::swap(x1, x2), std::swap(y1, y2);
        if (lineIndex % 3 == 0) y2 = y1 + static_cast<int>(next() % 5) - 2;  // nearly level
        fillBox(BLUE, 0, 0, 640, 480);
        setcolor(LIGHTRED);
        line(x1, y1, x2, y2);

        std::vector<bool> on(kit::WIDTH * kit::HEIGHT);
        const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const long long n = std::max(std::llabs(dx), std::llabs(dy));
        const long long majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
        const long long majorDir = (xMajor ? dx : dy) < 0 ? -1 : 1;
        const long long minorDelta = xMajor ? dy : dx;
        for (long long major = 0; major < (xMajor ? kit::WIDTH : kit::HEIGHT); ++major) {
            const long long i = (major - majorStart) * majorDir;
            if (i < 0 || i >= n) continue;
            const Wide rounded = (Wide{2} * i * std::llabs(minorDelta) + n) / (Wide{2} * n);
            const long long minor =
                minorStart + (minorDelta < 0 ? -1 : 1) * static_cast<long long>(rounded);
            const long long x = xMajor ? major : minor, y = xMajor ? minor : major;
            if (x >= 0 && x < kit::WIDTH && y >= 0 && y < kit::HEIGHT)
                on[y * kit::WIDTH + x] = true;
        }
        std::string where;
        const int wrong = mismatches(
            [&on](int x, int y) { return on[y * kit::WIDTH + x] ? LIGHTRED : BLUE; }, where);
        ASSERT_EQ(wrong, 0) << "line (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2
                            << "):" << where;
    }
}

TEST_F(KitTest, InitgraphLeavesBlackWindowWhiteColourAndSolidWhiteFill) {
    // The canvas is painted first, so that black afterwards shows it was cleared and not merely
    // never touched.
    fillBox(GREEN, 0, 0, 640, 480);
    kit::headlessReset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    EXPECT_TRUE(pixelsNot(BLACK).empty());
    bar(10, 10, 20, 20);
    line(30, 10, 40, 10);
    EXPECT_EQ(countPixels(WHITE, 10, 10, 20, 20), 100);
    EXPECT_EQ(countPixels(WHITE, 30, 10, 40, 11), 10);
    // 100 pixels of the bar and 10 of the line make up all the white in the window, so neither
    // call painted outside its own area.
    EXPECT_EQ(countPixels(WHITE, 0, 0, 640, 480), 110);
}

TEST_F(KitTest, CleardeviceBlacksOutAllAndKeepsColoursAndTheFace) {
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    setcolor(LIGHTMAGENTA);
    outtextxy(50, 50, "Lives: 3 ");
    // A copy is needed because the drawing below overwrites the canvas. It takes the rows as one
    // run of 640 * 480 bytes.
    const auto before =
        std::vector<std::uint8_t>(&kit::canvas.pixels[0][0], &kit::canvas.pixels[0][0] + 640 * 480);
    // The fill colour differs from the drawing colour, so the counts at the end show separately
    // that each of them outlived cleardevice.
    setfillstyle(SOLID_FILL, BROWN);
    bar(0, 100, 640, 480);
    line(0, 10, 640, 10);
    cleardevice();
    EXPECT_TRUE(pixelsNot(BLACK).empty());

    // The text comes out as before, in the same colour and face.
    outtextxy(50, 50, "Lives: 3 ");
    // All pixels are compared, so the text must return in the same place, size, face and colour.
    // This has to come before the bar and line below, which would spoil the match.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), &kit::canvas.pixels[0][0]));
    bar(0, 200, 10, 210);
    line(0, 300, 10, 300);
    EXPECT_EQ(countPixels(BROWN, 0, 200, 10, 210), 100);
    EXPECT_EQ(countPixels(LIGHTMAGENTA, 0, 300, 10, 301), 10);
}

// The negative colour needs more than C++'s % operator, which keeps the sign: -1 % 16 is -1,
// whereas -1 & 15 is 15, the value of WHITE.
TEST_F(KitTest, ColoursAreTakenModuloSixteen) {
    setfillstyle(SOLID_FILL, 16 + RED);
    bar(0, 0, 10, 10);
    setcolor(-1);  // the low four bits: WHITE
    line(0, 20, 10, 20);
    EXPECT_EQ(countPixels(RED, 0, 0, 10, 10), 100);
    EXPECT_EQ(countPixels(WHITE, 0, 20, 10, 21), 10);
}

}  // namespace
