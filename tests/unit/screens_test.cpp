// The title screen (blue box with its shadow, the texts on their black
// strips, the one face of later text) and the closing screen.
#include <gtest/gtest.h>

#include "display/screens.h"
#include "display/status.h"
#include "support/canvas_checks.h"

namespace {

using pixels::inside;
using pixels::textBox;

// x and y are the top left corner of the text's box, as given to outtextxy.
struct Text {
    int x, y;
    const char* text;
};

// The first three texts lie within the blue box; the last stands below it on the black window.
const Text TITLE_TEXTS[] = {{170, 150, "Welcome to QUORVEL!"},
                            {180, 220, "by Brannoc"},
                            {220, 290, "ver 2.0"},
                            {300, 440, "Press any key..."}};

// Right and bottom edges are exclusive, so this box is 440 by 240 pixels. The shadow strips are 10
// pixels thick and start 10 pixels in from the box's top and left edges.
const kit::Rect BLUE_BOX{100, 100, 540, 340};
const kit::Rect SHADOW_RIGHT{540, 110, 550, 350};
const kit::Rect SHADOW_BOTTOM{110, 340, 550, 350};

bool inTitleText(int x, int y) {
    for (const Text& t : TITLE_TEXTS) {
        if (inside(textBox(t.x, t.y, t.text), x, y)) return true;
    }
    return false;
}

class TitleScreen : public ::testing::Test {
protected:
    void SetUp() override {
        kit::headlessReset();  // the freshly opened, black window
        // A foreign drawing colour: anything the title draws without setting its own colour comes
        // out magenta and fails the checks.
        setcolor(MAGENTA);
        showTitle();
    }
};

TEST_F(TitleScreen, ShadowShowsOnlyAlongTheRightAndBottomEdges) {
    EXPECT_TRUE(pixels::regionIs(LIGHTGRAY, SHADOW_RIGHT));
    EXPECT_TRUE(pixels::regionIs(LIGHTGRAY, SHADOW_BOTTOM));
    // Nowhere else, above and left of the box included.
    EXPECT_TRUE(pixels::regionIs(BLACK, pixels::WHOLE, [](int x, int y) {
        // Excludes the places where something may be drawn; all other pixels must be black.
        return inside(BLUE_BOX, x, y) || inside(SHADOW_RIGHT, x, y) ||
               inside(SHADOW_BOTTOM, x, y) || inTitleText(x, y);
    }));
    // The strips are 10 by 240 and 440 by 10 and share a 10 by 10 corner. Counting that once
    // leaves 430 * 10 for the bottom one, 6700 pixels in total.
    EXPECT_EQ(pixels::countColour(LIGHTGRAY, pixels::WHOLE), 10 * 240 + 430 * 10);
}

TEST_F(TitleScreen, TextsStandOnBlackStripsInsideTheBlueBox) {
    for (const Text& t : TITLE_TEXTS) {
        SCOPED_TRACE(t.text);
        kit::Rect box = textBox(t.x, t.y, t.text);
        bool inBlueBox = box.left >= BLUE_BOX.left && box.right <= BLUE_BOX.right &&
                         box.top >= BLUE_BOX.top && box.bottom <= BLUE_BOX.bottom;
        // The box ends at y = 340, so the texts at 150, 220 and 290 must fit inside it and the one
        // at 440 must not.
        EXPECT_EQ(inBlueBox, t.y < 400);
        // The reference is drawn on black, so a title text painted straight onto the blue, without
        // its strip, would not match.
        auto expected = pixels::referenceText(t.x, t.y, t.text, WHITE);
        EXPECT_TRUE(pixels::regionMatches(*expected, box));
        // Two blank pictures would also match, so both colours must really occur in the box.
        EXPECT_GT(pixels::countColour(WHITE, box), 0);
        EXPECT_GT(pixels::countColour(BLACK, box), 0);
    }
    EXPECT_TRUE(pixels::regionIs(BLUE, BLUE_BOX, inTitleText));
}

TEST_F(TitleScreen, LaterTextAfterClearingIsDrawnInTheOneFace) {
    cleardevice();
    EXPECT_TRUE(pixels::regionIs(BLACK, pixels::WHOLE));
    // The status line is drawn once after the title and once on a reset kit; any text setting the
    // title left behind would make the pictures differ.
    showLives(3);
    const auto afterTitle = pixels::snapshot();
    // A kit that never saw the title's settextstyle draws the same pixels.
    kit::headlessReset();
    showLives(3);
    EXPECT_TRUE(pixels::regionMatches(*afterTitle, pixels::WHOLE));
    EXPECT_GT(pixels::countColour(WHITE, textBox(0, 30, "Lives: 3 ")), 0);
}

TEST(ClosingScreen, ShowsItsTextsOnABlackWindowWithNothingOfTheGame) {
    kit::headlessReset();
    // Whatever the last game left: colours everywhere, the style of the run.
    for (int i = 0; i < 16; ++i) kit::canvasBar(i * 40, 0, i * 40 + 40, kit::HEIGHT, i);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    setcolor(GREEN);
    showGoodbye();

    const struct {
        Text text;
        int colour;
    } texts[] = {{{180, 150, "Thanks for playing"}, RED},
                 {{180, 240, "Now go make your own game."}, RED},
                 {{300, 440, "Press any key to quit..."}, WHITE}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text.text);
        auto expected = pixels::referenceText(t.text.x, t.text.y, t.text.text, t.colour);
        EXPECT_TRUE(pixels::regionMatches(*expected, textBox(t.text.x, t.text.y, t.text.text)));
        EXPECT_GT(pixels::countColour(t.colour, textBox(t.text.x, t.text.y, t.text.text)), 0);
    }
    // Outside the three text boxes no trace of the bars may remain.
    EXPECT_TRUE(pixels::regionIs(BLACK, pixels::WHOLE, [&](int x, int y) {
        for (const auto& t : texts) {
            if (inside(textBox(t.text.x, t.text.y, t.text.text), x, y)) return true;
        }
        return false;
    }));
}

TEST(ClosingScreen, LooksTheSameWhateverTextStyleWasSet) {
    kit::headlessReset();
    settextstyle(0, HORIZ_DIR, 1);
    showGoodbye();
    const auto otherStyle = pixels::snapshot();
    // The reset keeps the first run from affecting the second, so only the text style differs.
    kit::headlessReset();
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    showGoodbye();
    EXPECT_TRUE(pixels::regionMatches(*otherStyle, pixels::WHOLE));
    // Guards against two equal but empty screens.
    EXPECT_GT(pixels::countColour(RED, textBox(180, 150, "Thanks for playing")), 0);
}

}  // namespace
