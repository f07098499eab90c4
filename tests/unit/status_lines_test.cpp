// The status lines: their texts, places and colours on the canvas, the
// running score, the legend, the Length erase bar, and lines redrawn over
// longer ones without a trace of the old digits.
#include <gtest/gtest.h>

#include "display/status.h"
#include "support/canvas_checks.h"

namespace {

using pixels::inside;
using pixels::textBox;

class StatusLines : public ::testing::Test {
protected:
    void SetUp() override {
        kit::headlessReset();
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
        score = 0;
        // A loud background shows every pixel a line paints, and a foreign
        // drawing colour shows that each line sets its own.
        kit::canvasBar(0, 0, kit::WIDTH, kit::HEIGHT, MAGENTA);
        setcolor(RED);
    }
};

struct LegendLabel {
    int x;
    const char* text;
    int colour;
};

const LegendLabel LEGEND[] = {
    {150, "Cookies:", WHITE}, {280, "Bust,", BLUE},  {370, "Life,", WHITE},
    {460, "More,", CYAN},     {550, "Auto", YELLOW},
};

bool inLegend(int x, int y) {
    for (const LegendLabel& l : LEGEND) {
        if (inside(textBox(l.x, 30, l.text), x, y)) return true;
    }
    return false;
}

struct LineCase {
    const char* name;
    std::int32_t scoreBefore;
    void (*draw)();
    int x, y;
    const char* text;
    std::int32_t scoreAfter;
};

const LineCase LINES[] = {
    {"speed at the slowest pace", 0, [] { showSpeed(160); }, 0, 0, "Speed: 0  ", 0},
    {"speed at the fastest pace", 0, [] { showSpeed(10); }, 0, 0, "Speed: 150  ", 0},
    {"speed after 13 speed cookies", 0, [] { showSpeed(95); }, 0, 0, "Speed: 65  ", 0},
    {"score at a game's start", 0, [] { addScore(0); }, 400, 0, "Score: 0  ", 0},
    {"score after a speed cookie", 2500, [] { addScore(150); }, 400, 0, "Score: 2650  ", 2650},
    {"score past a million", 999900, [] { addScore(500); }, 400, 0, "Score: 1000400  ", 1000400},
    {"three lives", 0, [] { showLives(3); }, 0, 30, "Lives: 3 ", 0},
    {"ten lives", 0, [] { showLives(10); }, 0, 30, "Lives: 10 ", 0},
    {"length at a life's start", 0, [] { showLength(30); }, 0, 60, "Length: 30  ", 0},
    {"length after many cookies", 0, [] { showLength(1234); }, 0, 60, "Length: 1234  ", 0},
};

TEST_F(StatusLines, DrawTheirTextInWhiteOnItsBoxAndNothingElse) {
    for (const LineCase& line : LINES) {
        SCOPED_TRACE(line.name);
        SetUp();
        score = line.scoreBefore;
        line.draw();
        EXPECT_EQ(score, line.scoreAfter);

        kit::Rect box = textBox(line.x, line.y, line.text);
        auto expected = pixels::referenceText(line.x, line.y, line.text, WHITE);
        EXPECT_TRUE(pixels::regionMatches(*expected, box));
        EXPECT_GT(pixels::countColour(WHITE, box), 0);

        // Only the Length line has its erase bar; the legend comes with Lives.
        const kit::Rect eraseBar{0, 60, 180, 80};
        bool length = line.y == 60, lives = line.y == 30;
        EXPECT_TRUE(pixels::regionIs(BLACK, eraseBar,
                                     [&](int x, int y) { return !length || inside(box, x, y); }));
        EXPECT_TRUE(pixels::regionIs(MAGENTA, pixels::WHOLE, [&](int x, int y) {
            return inside(box, x, y) || (length && inside(eraseBar, x, y)) ||
                   (lives && inLegend(x, y));
        }));
    }
}

TEST_F(StatusLines, ScoreAddsUpAcrossCalls) {
    const std::int32_t points[] = {0, 100, 150, 300, 500, 500, 100};
    std::int32_t total = 0;
    for (std::int32_t p : points) {
        addScore(p);
        total += p;
        EXPECT_EQ(score, total);
    }
    auto expected = pixels::referenceText(400, 0, "Score: 1650  ", WHITE);
    EXPECT_TRUE(pixels::regionMatches(*expected, textBox(400, 0, "Score: 1650  ")));
}

TEST_F(StatusLines, LegendNamesEachSpecialCookieInItsColour) {
    showLives(3);
    for (const LegendLabel& label : LEGEND) {
        SCOPED_TRACE(label.text);
        kit::Rect box = textBox(label.x, 30, label.text);
        auto expected = pixels::referenceText(label.x, 30, label.text, label.colour);
        EXPECT_TRUE(pixels::regionMatches(*expected, box));
        EXPECT_GT(pixels::countColour(label.colour, box), 0);
    }
}

// A shorter number drawn over a longer one: nothing of the old digits may
// remain, so the place of the old line shows exactly the new text.
struct Overwrite {
    const char* name;
    void (*drawOld)();
    void (*drawNew)();
    int x, y;
    const char* oldText;
    const char* newText;
};

const Overwrite OVERWRITES[] = {
    {"speed 150 back to 0", [] { showSpeed(10); }, [] { showSpeed(160); }, 0, 0, "Speed: 150  ",
     "Speed: 0  "},
    {"speed 15 back to 0", [] { showSpeed(145); }, [] { showSpeed(160); }, 0, 0, "Speed: 15  ",
     "Speed: 0  "},
    {"lives 10 down to 9", [] { showLives(10); }, [] { showLives(9); }, 0, 30, "Lives: 10 ",
     "Lives: 9 "},
    {"length 1234 back to 30", [] { showLength(1234); }, [] { showLength(30); }, 0, 60,
     "Length: 1234  ", "Length: 30  "},
};

TEST_F(StatusLines, ShorterNumberLeavesNoTraceOfTheLongerOne) {
    for (const Overwrite& o : OVERWRITES) {
        SCOPED_TRACE(o.name);
        SetUp();
        kit::canvasBar(0, 0, kit::WIDTH, 100, BLACK);  // the band as the game setup leaves it
        o.drawOld();
        o.drawNew();
        kit::Rect oldBox = textBox(o.x, o.y, o.oldText);
        ASSERT_GT(oldBox.right, textBox(o.x, o.y, o.newText).right);
        auto expected = pixels::referenceText(o.x, o.y, o.newText, WHITE);
        EXPECT_TRUE(pixels::regionMatches(*expected, oldBox));
    }
}

TEST_F(StatusLines, LengthBarBlacksOutItsStripOnly) {
    showLength(30);
    const kit::Rect strip{0, 60, 180, 80};
    kit::Rect box = textBox(0, 60, "Length: 30  ");
    ASSERT_LT(box.right, strip.right);
    EXPECT_TRUE(pixels::regionIs(BLACK, strip, [&](int x, int y) { return inside(box, x, y); }));
    // The edges just outside stay as they were.
    EXPECT_TRUE(pixels::regionIs(MAGENTA, {180, 60, 181, 80}));
    EXPECT_TRUE(pixels::regionIs(MAGENTA, {0, 59, 181, 60}));
    EXPECT_TRUE(pixels::regionIs(MAGENTA, {0, 80, 181, 81}));
}

}  // namespace
