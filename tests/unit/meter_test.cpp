// The charge meter: its count clamped to 0..20 and its bar on screen, erased
// exactly as far as it was drawn.
#include "support/headless_fixture.h"

class MeterBar : public HeadlessTest {};

namespace {

// At 20 pixels a unit, a full bar of 20 units runs from x = 200 to 600.
constexpr int X = 200;
constexpr int Y = 80;

}  // namespace

TEST_F(MeterBar, BuildingItDrawsNothingAndHoldsNoCharge) {
    // On a background of another colour, anything the constructor painted would show.
    fillBox(MAGENTA, 0, 0, kit::WIDTH, kit::HEIGHT);
    Meter meter(X, Y, YELLOW);
    EXPECT_TRUE(meter.isEmpty());
    EXPECT_EQ(meter.charges(), 0);
    EXPECT_EQ(meter.unitsShown(), 0);
    EXPECT_TRUE(allPixels(MAGENTA, 0, 0, kit::WIDTH, kit::HEIGHT));
}

TEST_F(MeterBar, AdjustClampsErasesWhatWasShownAndDrawsTheNewBar) {
    struct Case {
        std::int32_t start, delta, want;
    };
    // The cases cross both limits, land exactly on them and include zero deltas. In the last one,
    // 4 + 2147483647 does not fit in 32 bits, so the clamp must not depend on a plain 32-bit sum.
    const Case cases[] = {
        {0, 5, 5},           {5, -1, 4},          {1, -1, 0},  {1, -3, 0},  {0, -1, 0},
        {3, 0, 3},           {18, 5, 20},         {19, 2, 20}, {20, 2, 20}, {20, 0, 20},
        {0, 25, 20},         {20, -20, 0},        {7, -4, 3},  {2, 9, 11},  {20, -1, 19},
        {4, -2147483647, 0}, {4, 2147483647, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " adjusted by " << c.delta);
        fillBox(BLACK, 0, 0, kit::WIDTH, kit::HEIGHT);
        Meter meter(X, Y, YELLOW);
        meter.adjust(c.start);
        // Something drawn over the strip since: only the units last shown are erased.
        fillBox(MAGENTA, 190, 75, kit::WIDTH, 105);
        meter.adjust(c.delta);

        EXPECT_EQ(meter.charges(), c.want);
        EXPECT_EQ(meter.unitsShown(), c.want);
        EXPECT_EQ(meter.isEmpty(), c.want == 0);
        int drawnEnd = X + 20 * c.want;
        // From 5 down to 4, yellow ends at 280 and black at 300, with magenta beyond. When the bar
        // grows or stays the same, both ends coincide and the black part is empty.
        int erasedEnd = X + 20 * std::max(c.start, c.want);
        EXPECT_TRUE(allPixels(YELLOW, X, Y, drawnEnd, Y + 20));
        EXPECT_TRUE(allPixels(BLACK, drawnEnd, Y, erasedEnd, Y + 20));
        EXPECT_TRUE(allPixels(MAGENTA, erasedEnd, Y, kit::WIDTH, Y + 20));
        EXPECT_TRUE(allPixels(MAGENTA, 190, 75, X, 105));
        EXPECT_TRUE(allPixels(MAGENTA, 190, 75, kit::WIDTH, Y));
        EXPECT_TRUE(allPixels(MAGENTA, 190, Y + 20, kit::WIDTH, 105));
    }
}

TEST_F(MeterBar, ResetBlacksOutTheWholeStripEvenWhenEmpty) {
    for (std::int32_t charges : {0, 6, 20}) {
        Meter meter(X, Y, YELLOW);
        meter.adjust(charges);
        // This covers the bar after it was drawn, so black in the strip can only come from reset,
        // even with 0 charges.
        fillBox(MAGENTA, 0, 0, kit::WIDTH, kit::HEIGHT);
        meter.reset();
        EXPECT_TRUE(meter.isEmpty());
        EXPECT_EQ(meter.unitsShown(), 0);
        EXPECT_TRUE(allPixels(BLACK, X, Y, X + 400, Y + 20)) << charges;
        // The strip is 400 by 20 pixels; every pixel outside it must still be magenta.
        EXPECT_EQ(countPixels(MAGENTA, 0, 0, kit::WIDTH, kit::HEIGHT),
                  kit::WIDTH * kit::HEIGHT - 400 * 20);
    }
}

TEST_F(MeterBar, RedrawRestoresExactlyTheChargesHeldOverACutAndErasesNothing) {
    Meter bust(200, 60, BLUE);
    bust.adjust(7);
    // The continue prompt's erase bar cuts into the strip; something sits beyond the bar.
    fillBox(BLACK, 250, 60, 640, 90);
    // Seven units end at 200 + 7 * 20 = 340, so this block starts beyond the bar but inside the
    // full strip. A redraw that erased the rest of the strip would blacken it.
    fillBox(MAGENTA, 400, 60, 600, 80);
    bust.redraw();
    EXPECT_EQ(bust.charges(), 7);
    EXPECT_EQ(bust.unitsShown(), 7);
    EXPECT_TRUE(allPixels(BLUE, 200, 60, 340, 80));
    EXPECT_TRUE(allPixels(BLACK, 340, 60, 400, 80));
    EXPECT_TRUE(allPixels(MAGENTA, 400, 60, 600, 80));
}

TEST_F(MeterBar, ColourIsTheArgumentModuloSixteen) {
    // 17 % 16 = 1, the code of BLUE.
    Meter meter(X, Y, 17);
    meter.adjust(1);
    EXPECT_TRUE(allPixels(BLUE, X, Y, X + 20, Y + 20));
}
