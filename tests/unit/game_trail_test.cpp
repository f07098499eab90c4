// The Trail: the body follows the head, grows by ten cells per plain cookie,
// can be left with a gap by a Bust crossing, and is wiped when a life restarts.
#include "support/headless_fixture.h"

#include <string>

namespace {

bool isBody(std::int32_t code) { return code == CELL_BODY || code == CELL_BUST_BODY; }

Direction heading(char c) {
    switch (c) {
    case 'U': return DIR_UP;
    case 'D': return DIR_DOWN;
    case 'L': return DIR_LEFT;
    default: return DIR_RIGHT;
    }
}

}  // namespace

class Trail : public HeadlessTest {
protected:
    // 35 turns along row 1 with 3 Bust and no Auto charges, then a heading
    // into the top wall for the next turn, at a faster pace.
    void playThirtyFiveTurnsThenHitTheTopWall() {
        startLife(3, 0);
        state.lives = 3;
        paintCell(2, 5, CELL_MORE_COOKIE);
        for (int turn = 1; turn <= 35; ++turn) runTurn(state);
        // A cookie placed since on a cell the head entered earlier in this life.
        paintCell(1, 3, CELL_COOKIE);
        state.turnDelay = 100;
        state.direction = DIR_UP;
    }
};

TEST_F(Trail, BodyGrowsToTwentyNineCellsThenTenMoreForAPlainCookie) {
    startLife(0, 5);
    paintCell(1, 40, CELL_COOKIE);
    for (int turn = 1; turn <= 58; ++turn) {
        runTurn(state);
        // One cell a turn while the tail's slots are unwritten, then 29; the
        // cookie eaten on turn 40 adds one cell a turn for ten turns.
        int length = turn < 30 ? turn : turn < 40 ? 29 : turn < 50 ? turn - 10 : 39;
        SCOPED_TRACE(testing::Message() << "after turn " << turn);
        ASSERT_EQ(state.headCol, turn);
        for (int col = 1; col < COLS - 1; ++col) {
            bool body = col > turn - length && col <= turn;
            std::int32_t want = body ? CELL_BODY : col == 40 ? CELL_COOKIE : CELL_EMPTY;
            ASSERT_EQ(playfield[1][col], want) << "column " << col;
        }
    }
    EXPECT_EQ(state.lengthCounter, 40);
    EXPECT_EQ(score, 100);
    // The start cell is never painted, and unwritten slots erase nothing,
    // not even the corner that marks them.
    EXPECT_EQ(countCells(CELL_BORDER), 190);
    EXPECT_TRUE(allPixels(GREEN, cellX(0), cellY(0), cellX(0) + 10, cellY(0) + 10));
    // The one body cell outside row 1 would be a fault; the cookie's
    // replacement lies somewhere in the spawn region.
    EXPECT_EQ(countCells(CELL_BODY), 39);
    EXPECT_EQ(countCells(CELL_COOKIE), 1);
}

TEST_F(Trail, CrossingTheBodyWithBustLeavesAGapWhenTheTailFirstPasses) {
    startLife(1, 0);
    // Right, down, and round to cross the downward stretch at (6, 10) on turn 23.
    const std::string path =
        std::string(10, 'R') + std::string(7, 'D') + "RRUU" + "LLLL" + std::string(25, 'D');
    for (int turn = 1; turn <= static_cast<int>(path.size()); ++turn) {
        state.direction = heading(path[turn - 1]);
        runTurn(state);
        ASSERT_FALSE(state.crashed) << "turn " << turn;
        if (turn == 22) {
            EXPECT_EQ(state.bustMeter.charges(), 1);
        }
        if (turn == 23) {
            EXPECT_EQ(state.bustMeter.charges(), 0);
            EXPECT_EQ(playfield[6][10], CELL_BODY);
        }
        if (turn == 43) {
            EXPECT_TRUE(isBody(playfield[6][10]));
        }
        if (turn >= 44 && turn <= 50) {
            // The tail erased the first visit; the newer stretch around it stays.
            EXPECT_EQ(playfield[6][10], CELL_EMPTY) << "turn " << turn;
            EXPECT_TRUE(isBody(playfield[6][9])) << "turn " << turn;
            EXPECT_TRUE(isBody(playfield[6][11])) << "turn " << turn;
        }
    }
    EXPECT_EQ(state.headRow, 31);
    EXPECT_EQ(state.headCol, 8);
    EXPECT_EQ(state.lives, 3);
}

TEST_F(Trail, CrashWithLivesLeftShowsTheContinuePromptAndWaits) {
    playThirtyFiveTurnsThenHitTheTopWall();
    EXPECT_THROW(runTurn(state), kit::KeyScriptEmpty);
    EXPECT_EQ(playfield[0][35], CELL_CRASH);
    EXPECT_EQ(state.lives, 2);
    EXPECT_GT(countPixels(WHITE, 250, 60, 640, 80), 100);
}

TEST_F(Trail, CrashWithLivesLeftWipesTheLifeAndRedrawsBorderAndMeters) {
    playThirtyFiveTurnsThenHitTheTopWall();
    // Keys the prompt does not know are ignored until the space bar.
    keysOnWait("x5 ");
    std::int64_t before = kit::headlessNowMs();
    runTurn(state);

    EXPECT_EQ(kit::headlessPendingKeys(), 0);
    EXPECT_EQ(kit::headlessNowMs() - before, 160);
    EXPECT_TRUE(state.roundActive);
    expectFreshLife();
    EXPECT_EQ(state.lives, 2);
    EXPECT_EQ(state.turnDelay, 160);
    EXPECT_EQ(state.bustMeter.charges(), 3);
    for (int col = 1; col < COLS - 1; ++col) EXPECT_EQ(playfield[1][col], CELL_EMPTY) << col;
    EXPECT_EQ(playfield[2][5], CELL_MORE_COOKIE);
    EXPECT_EQ(countCells(CELL_BORDER), 190);
    // The crash cell and the corner blanked by the unwritten slots are wall again.
    EXPECT_TRUE(allPixels(GREEN, cellX(35), cellY(0), cellX(35) + 10, cellY(0) + 10));
    EXPECT_TRUE(allPixels(GREEN, cellX(0), cellY(0), cellX(0) + 10, cellY(0) + 10));
    // Prompt gone; Bust bar drawn again for its 3 charges, Auto bar for 5.
    EXPECT_EQ(countPixels(WHITE, 250, 60, 640, 90), 0);
    EXPECT_TRUE(allPixels(BLUE, 200, 60, 260, 80));
    EXPECT_TRUE(allPixels(BLACK, 260, 60, 640, 80));
    EXPECT_TRUE(allPixels(YELLOW, 200, 80, 300, 100));
    EXPECT_TRUE(allPixels(BLACK, 300, 80, 640, 100));
    EXPECT_GT(countPixels(WHITE, 0, 60, 180, 80), 0);
}

TEST_F(Trail, RestartEmptiesEveryWrittenSlotAndReadsTheAnswerKeyByKey) {
    struct Case {
        std::string keys;
        bool roundActive;
        int keysLeft;
    };
    const Case cases[] = {
        {" ", true, 0},     {"Q", false, 0},  {"ab5 ", true, 0},
        {"\x1b", false, 0}, {"yq", false, 0}, {" Q", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        kit::headlessReset();
        startLife(4, 12);
        // A full ring of written slots over the whole interior, painted as body.
        for (int i = 0; i < TRAIL_SIZE; ++i) {
            int cell = (i * 7) % (34 * 59);
            state.trailRows[i] = 1 + cell / 59;
            state.trailCols[i] = 1 + cell % 59;
            paintCell(state.trailRows[i], state.trailCols[i], i % 2 ? CELL_BODY : CELL_BUST_BODY);
        }
        state.headIndex = 4321;
        state.tailIndex = 1234;
        state.lengthCounter = 70;
        state.headRow = 17;
        state.headCol = 33;
        state.direction = DIR_LEFT;
        state.crashed = true;
        state.lives = 2;
        keysOnWait(c.keys);

        restartLife(state);

        EXPECT_EQ(state.roundActive, c.roundActive);
        EXPECT_EQ(kit::headlessPendingKeys(), c.keysLeft);
        expectFreshLife();
        EXPECT_EQ(state.lives, 2);
        EXPECT_EQ(state.bustMeter.charges(), 4);
        EXPECT_EQ(countCells(CELL_EMPTY), 34 * 59);
        EXPECT_EQ(countCells(CELL_BORDER), 190);
        EXPECT_TRUE(allPixels(BLACK, cellX(1), cellY(1), cellX(60), cellY(35)));
    }
}
