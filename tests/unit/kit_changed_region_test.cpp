// The changed region a present shows: a short list of rectangles, each
// write's changed pixels added and joined with what they touch, the list
// held to its bound by joining where it grows least, and never a changed
// pixel left outside it.
#include "support/headless_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using KitChangedRegion = KitTest;

// Takes a copy and orders it by top, then left, so a comparison does not depend on the order in
// which the kit happens to keep its rectangles.
std::vector<kit::Rect> sorted(std::vector<kit::Rect> v) {
    std::sort(v.begin(), v.end(), [](const kit::Rect& a, const kit::Rect& b) {
        return std::tie(a.top, a.left, a.bottom, a.right) <
               std::tie(b.top, b.left, b.bottom, b.right);
    });
    return v;
}

// What the last present showed, in a fixed order.
std::vector<kit::Rect> lastPresented() {
    // The reference is to the kit's own record, of which only the first count entries are in use.
    // They are copied out, so a later present cannot change the result.
    const kit::DirtyRegion& d = kit::headlessLastPresent();
    return sorted({d.rects, d.rects + d.count});
}

// Rectangles are compared as text, so a failed check prints both whole lists. An empty list reads
// as "none" rather than as a blank.
std::string describe(const std::vector<kit::Rect>& rects) {
    std::string s;
    for (const kit::Rect& r : rects)
        s += "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
             std::to_string(r.right) + "," + std::to_string(r.bottom) + "} ";
    return s.empty() ? "none" : s;
}

// One drawing call of a sequence.
struct Paint {
    // The kind decides what a to d mean: left, top, right and bottom for BAR, the two end points
    // for LINE, and the position in a and b alone for TEXT. CLEAR ignores them all, and the colour
    // too.
    enum Kind { BAR, LINE, TEXT, CLEAR } kind;
    int colour, a, b, c, d;
    const char* text = nullptr;

    void draw() const {
        switch (kind) {
        case BAR: fillBox(colour, a, b, c, d); break;
        case LINE:
            setcolor(colour);
            line(a, b, c, d);
            break;
        case TEXT:
            setcolor(colour);
            outtextxy(a, b, text);
            break;
        case CLEAR: cleardevice(); break;
        }
    }
};

Paint bar(int colour, int left, int top, int right, int bottom) {
    return {Paint::BAR, colour, left, top, right, bottom};
}
// A 10 x 10 cell, as the playfield paints them.
Paint cell(int colour, int left, int top) { return bar(colour, left, top, left + 10, top + 10); }

// Rectangles leave out their right and bottom edges, so a 10 x 10 cell at (100, 50) is {100, 50,
// 110, 60}. An empty presented list means that no present may happen at all.
struct Case {
    const char* what;
    std::vector<Paint> before;  // drawn and presented first
    std::vector<Paint> paints;
    std::vector<kit::Rect> presented;  // in sorted order
};

TEST_F(KitChangedRegion, APresentShowsTheChangedPixelsAsTheJoiningRuleSays) {
    // Measured rather than written as a number, so the expected text box follows the typeface.
    const int speedWidth = kit::textWidth("Speed: 150");
    // Eight cells 40 apart fill the list, and the ninth touches none of them. Joined with the cell
    // at x = 280 it makes 330 x 410 pixels, against 610 x 410 with the cell at 0, so the last one
    // takes it.
    std::vector<Paint> nineCells;
    for (int i = 0; i < 8; ++i) nineCells.push_back(cell(RED, i * 40, 0));
    nineCells.push_back(cell(RED, 600, 400));
    std::vector<Paint> sevenThenTwo;
    for (int i = 0; i < 8; ++i) sevenThenTwo.push_back(cell(GREEN, 0, i * 40));
    const std::vector<Case> cases = {
        {"one cell", {}, {cell(BLUE, 100, 50)}, {{100, 50, 110, 60}}},
        {"the same cell again in its colour", {cell(BLUE, 100, 50)}, {cell(BLUE, 100, 50)}, {}},
        {"head and tail far apart stay apart",
         {},
         {cell(YELLOW, 300, 200), cell(BLACK, 20, 20), cell(GREEN, 20, 460)},
         {{300, 200, 310, 210}, {20, 460, 30, 470}}},
        {"cells meeting at an edge join",
         {},
         {cell(RED, 0, 0), cell(RED, 10, 0)},
         {{0, 0, 20, 10}}},
        {"cells meeting at a corner join",
         {},
         {cell(RED, 50, 50), cell(RED, 60, 60)},
         {{50, 50, 70, 70}}},
        {"cells a pixel apart stay apart",
         {},
         {cell(RED, 50, 50), cell(RED, 61, 50)},
         {{50, 50, 60, 60}, {61, 50, 71, 60}}},
        {"a bar over two rectangles joins them and what it reaches",
         {},
         {cell(RED, 0, 100), cell(RED, 200, 100), cell(RED, 400, 100), bar(RED, 5, 130, 205, 140),
          bar(CYAN, 100, 105, 101, 131)},
         {{0, 100, 210, 140}, {400, 100, 410, 110}}},
        {"only the pixels that change count",
         {bar(BLUE, 0, 0, 100, 100)},
         {bar(BLUE, 0, 0, 100, 100), bar(WHITE, 90, 90, 95, 95)},
         {{90, 90, 95, 95}}},
        {"a line's pixels join into its bounds",
         {},
         {{Paint::LINE, WHITE, 300, 200, 305, 198}},
         {{300, 198, 305, 201}}},
        {"a text box over a bar changes every pixel of the box",
         {bar(BLUE, 0, 0, 640, 40)},
         {{Paint::TEXT, WHITE, 10, 5, 0, 0, "Speed: 150"}},
         {{10, 5, 10 + speedWidth, 25}}},
        {"text redrawn over itself changes nothing",
         {bar(BLUE, 0, 0, 640, 40), {Paint::TEXT, WHITE, 10, 5, 0, 0, "Speed: 150"}},
         {{Paint::TEXT, WHITE, 10, 5, 0, 0, "Speed: 150"}},
         {}},
        {"a ninth apart joins the rectangle it grows least",
         {},
         nineCells,
         {{0, 0, 10, 10},
          {40, 0, 50, 10},
          {80, 0, 90, 10},
          {120, 0, 130, 10},
          {160, 0, 170, 10},
          {200, 0, 210, 10},
          {240, 0, 250, 10},
          {280, 0, 610, 410}}},
        {"a joined rectangle goes on to join what it then touches",
         {},
         [&] {
             auto v = sevenThenTwo;              // a column of eight, the list full
             // The new cell is {25, 300, 35, 310}. Joining it with the lowest cell gives 35 x 30 =
             // 1050 pixels, while the next cell up would give 35 x 70 = 2450.
             v.push_back(cell(GREEN, 25, 300));  // joins {0, 280, 10, 290}
             return v;
         }(),
         {{0, 0, 10, 10},
          {0, 40, 10, 50},
          {0, 80, 10, 90},
          {0, 120, 10, 130},
          {0, 160, 10, 170},
          {0, 200, 10, 210},
          {0, 240, 10, 250},
          {0, 280, 35, 310}}},
        {"cleardevice is the bounds of what it clears, the cells it clears in it",
         {cell(RED, 0, 0)},
         {cell(BLUE, 100, 100), cell(BLUE, 500, 300), {Paint::CLEAR, 0, 0, 0, 0, 0}},
         {{0, 0, 510, 310}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cleardevice();
        for (const Paint& p : c.before) p.draw();
        // Presents the clear and the earlier picture together, so the changed region is empty
        // before the paints under test. The present count is read only after this, or it would
        // include that present.
        delay(0);
        const int presents = kit::headlessPresentCount();
        for (const Paint& p : c.paints) p.draw();
        delay(0);
        // With no new present, the last one recorded still belongs to earlier drawing, so its
        // rectangles must not be compared here.
        if (c.presented.empty()) {
            EXPECT_EQ(kit::headlessPresentCount(), presents) << "nothing changed";
            continue;
        }
        EXPECT_EQ(kit::headlessPresentCount(), presents + 1) << "one present for all of them";
        const std::vector<kit::Rect> got = lastPresented();
        EXPECT_EQ(describe(got), describe(sorted(c.presented)));
    }
}

// Random frames of bars, lines and text anywhere, partly off the canvas:
// every pixel that differs between two frames lies in a presented
// rectangle, and the rectangles of one present neither overlap nor touch.
TEST_F(KitChangedRegion, NoChangedPixelIsLeftOutsideThePresentedRectangles) {
    static const char* const texts[] = {"Speed: 150", "Score: 12345", "Game Over", "ver 2.0", "Q"};
    // A fixed seed repeats the same frames on each run with the same C library, so the frame
    // number in a failure can be found again.
    std::srand(20261219);
    auto any = [](int n) { return std::rand() % n; };
    static std::uint8_t before[kit::HEIGHT][kit::WIDTH];
    for (int frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        std::copy(&kit::canvas.pixels[0][0], &kit::canvas.pixels[0][0] + sizeof before,
                  &before[0][0]);
        const int presents = kit::headlessPresentCount();
        // Every tenth frame may draw up to 60 shapes instead of 12, which puts more pressure on
        // the bound of the list.
        const int paints = 1 + any(frame % 10 == 0 ? 60 : 12);
        for (int i = 0; i < paints; ++i) {
            // Positions start at -30 and run past the far edges, so clipping is exercised on all
            // four sides.
            const int x = any(700) - 30, y = any(540) - 30, colour = any(16);
            switch (any(4)) {
            // Snaps to multiples of ten like the playfield's cells, so that many of them meet
            // exactly at edges and corners. For example, 37 becomes 30, and -25 becomes -20
            // because the remainder keeps its sign.
            case 0: cell(colour, x - x % 10, y - y % 10).draw(); break;
            case 1: bar(colour, x, y, x + any(120), y + any(90)).draw(); break;
            case 2:
                Paint{Paint::LINE, colour, x, y, x + any(200) - 100, y + any(200) - 100}.draw();
                break;
            default: Paint{Paint::TEXT, colour, x, y, 0, 0, texts[any(5)]}.draw(); break;
            }
        }
        delay(0);
        const bool presented = kit::headlessPresentCount() == presents + 1;
        // Without a present the list is empty, so a single changed pixel is then enough to fail
        // the frame.
        const std::vector<kit::Rect> rects = presented ? lastPresented() : std::vector<kit::Rect>{};
        ASSERT_LE(rects.size(), static_cast<std::size_t>(kit::DIRTY_RECTS));
        int outside = 0;
        for (int py = 0; py < kit::HEIGHT; ++py) {
            for (int px = 0; px < kit::WIDTH; ++px) {
                // Compares only the start and end of the frame. A pixel painted and then put back
                // is skipped, so rectangles may cover more than the net change but never less.
                if (kit::canvas.pixels[py][px] == before[py][px]) continue;
                const bool in = std::any_of(rects.begin(), rects.end(), [&](const kit::Rect& r) {
                    return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
                });
                // Counts each stray pixel but reports only the first, so one missed shape does not
                // flood the log.
                if (!in && ++outside == 1)
                    ADD_FAILURE() << "(" << px << ", " << py << ") changed outside "
                                  << describe(rects);
            }
        }
        // Stops at the first bad frame, since the later ones would mostly repeat the failure.
        ASSERT_EQ(outside, 0);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const kit::Rect& a = rects[i];
            EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= kit::WIDTH &&
                        a.bottom <= kit::HEIGHT && !a.empty())
                << describe({a});
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const kit::Rect& b = rects[j];
                // Using <= makes a shared edge or corner count as touching: {0, 0, 10, 10} and
                // {10, 0, 20, 10} fail, while a left edge of 11 leaves a gap of one pixel and
                // passes.
                EXPECT_FALSE(a.left <= b.right && b.left <= a.right && a.top <= b.bottom &&
                             b.top <= a.bottom)
                    << describe({a, b}) << "touch";
            }
        }
    }
}

}  // namespace
