// The setup of a game: a fresh serpent and level whatever the last game
// left, the instructions and the start key, the status band and meters.
#include "support/headless_fixture.h"

class Setup : public HeadlessTest {
protected:
    // Leftovers of a game played before.
    void dirtyEverything() {
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) paintCell(row, col, CELL_BUST_BODY);
        }
        fillBox(MAGENTA, 0, 0, 640, 100);
        for (int i = 0; i < TRAIL_SIZE; ++i) {
            state.trailRows[i] = 5;
            state.trailCols[i] = 6;
        }
        state.headRow = 20;
        state.headCol = 20;
        state.direction = DIR_UP;
        state.headIndex = 999;
        state.tailIndex = 3;
        state.lengthCounter = 120;
        state.lives = 0;
        state.turnDelay = 10;
        state.crashed = true;
        state.roundActive = false;
        state.bustMeter.adjust(9);
        state.autoMeter.adjust(17);
        score = 4242;
    }
};

TEST_F(Setup, StartsAFreshGameWhateverTheLastOneLeft) {
    for (const char* startKey : {"x", "q", "\x1b", "8", "4"}) {
        SCOPED_TRACE(startKey);
        SetUp();
        dirtyEverything();
        keysOnWait(startKey);
        setupGame(state);

        // The start key is only consumed: it neither quits nor steers.
        EXPECT_EQ(kit::headlessPendingKeys(), 0);
        EXPECT_TRUE(state.roundActive);
        expectFreshLife();
        EXPECT_EQ(state.lives, 3);
        EXPECT_EQ(state.turnDelay, 160);
        EXPECT_EQ(score, 0);
        EXPECT_EQ(state.bustMeter.charges(), 0);

        // A fresh level: wall, obstacles below row 3, 24 cookies off row 1, nothing else.
        EXPECT_EQ(countCells(CELL_BORDER), 190);
        EXPECT_EQ(countCells(CELL_BUST_BODY) + countCells(CELL_BODY), 0);
        EXPECT_EQ(countCookies(), 24);
        EXPECT_GE(countCells(CELL_MORE_COOKIE), 1);
        EXPECT_GE(countCells(CELL_BUST_COOKIE), 1);
        EXPECT_GE(countCells(CELL_AUTO_COOKIE), 1);
        EXPECT_GE(countCells(CELL_LIFE_COOKIE), 1);
        EXPECT_GT(countCells(CELL_OBSTACLE), 0);
        EXPECT_EQ(countCells(CELL_EMPTY) + countCells(CELL_OBSTACLE) + countCookies() + 190,
                  ROWS * COLS);
        for (int col = 1; col < COLS - 1; ++col) EXPECT_EQ(playfield[1][col], CELL_EMPTY);

        // The band: no Speed line yet and no instructions; Score, Lives, Length
        // and the Auto bar of five charges; the Bust strip black.
        EXPECT_TRUE(allPixels(BLACK, 0, 0, 400, 20));
        EXPECT_GT(countPixels(WHITE, 400, 0, 640, 20), 0);
        EXPECT_GT(countPixels(WHITE, 0, 30, 140, 50), 0);
        EXPECT_GT(countPixels(WHITE, 0, 60, 180, 80), 0);
        EXPECT_EQ(countPixels(MAGENTA, 0, 0, 640, 100), 0);
        EXPECT_TRUE(allPixels(BLACK, 200, 60, 600, 80));
        EXPECT_TRUE(allPixels(YELLOW, 200, 80, 300, 100));
        EXPECT_TRUE(allPixels(BLACK, 300, 80, 640, 100));
        EXPECT_EQ(countPixels(YELLOW, 0, 0, 540, 30), 0);
    }
}

TEST_F(Setup, WaitsForTheStartKeyWithTheInstructionsOverTheNewLevel) {
    dirtyEverything();
    EXPECT_THROW(setupGame(state), kit::KeyScriptEmpty);
    // Four yellow lines 20 pixels apart from the top; the last covers the Length line.
    for (int line = 0; line < 4; ++line) {
        EXPECT_GT(countPixels(YELLOW, 0, 20 * line, 640, 20 * line + 20), 50) << line;
    }
    EXPECT_EQ(countPixels(WHITE, 0, 0, 640, 80), 0);
    EXPECT_EQ(countCells(CELL_BORDER), 190);
    EXPECT_EQ(countCookies(), 24);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(state.lives, 3);
    EXPECT_FALSE(state.roundActive);
}
