// One turn end to end: the head painted by the Bust charges left, the crash
// of the last life, a quit key, and the pace.
#include "support/headless_fixture.h"

// Plays turns through runTurn and checks what they leave in the playfield codes, the pixels, the
// charges, the lives and the virtual clock. The tests start a life, move the head to row 10,
// column 10 facing right, then paint the cell ahead or script a key before running the turn. The
// playfield, score and canvas are shared globals, so that set-up has to come first.
class Turn : public HeadlessTest {
protected:
    void atCentre(std::int32_t bust, std::int32_t autoCharges) {
        startLife(bust, autoCharges);
        state.headRow = 10;
        state.headCol = 10;
        state.direction = DIR_RIGHT;
    }
};

TEST_F(Turn, HeadIsPaintedAsBustBodyWhileChargesRemainAfterTheRule) {
    struct Case {
        std::int32_t bust, ahead, painted, bustAfter;
    };
    // The colour follows the charges left after the move. One charge into an obstacle is spent
    // first, so the head is plain body with 0 left, while a Bust cookie eaten with none gives 2
    // and paints a Bust body at once.
    const Case cases[] = {
        {0, CELL_EMPTY, CELL_BODY, 0},
        {1, CELL_EMPTY, CELL_BUST_BODY, 1},
        {1, CELL_OBSTACLE, CELL_BODY, 0},
        {2, CELL_OBSTACLE, CELL_BUST_BODY, 1},
        {1, CELL_BODY, CELL_BODY, 0},
        {1, CELL_BUST_BODY, CELL_BODY, 0},
        {0, CELL_BUST_COOKIE, CELL_BUST_BODY, 2},
        {0, CELL_CRASH, CELL_BODY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bust << " Bust into code " << c.ahead);
        // gtest runs SetUp once per test, not per case, so the loop calls it again.
        SetUp();
        atCentre(c.bust, 0);
        paintCell(10, 11, c.ahead);
        runTurn(state);
        EXPECT_FALSE(state.crashed);
        EXPECT_EQ(playfield[10][11], c.painted);
        EXPECT_EQ(state.bustMeter.charges(), c.bustAfter);
        int colour = c.painted == CELL_BODY ? YELLOW : BLUE;
        EXPECT_TRUE(allPixels(colour, cellX(11), cellY(10), cellX(11) + 10, cellY(10) + 10));
    }
}

TEST_F(Turn, LastLifeLostEndsTheGameWithoutAPromptAndKeepsThePicture) {
    atCentre(0, 0);
    state.lives = 1;
    // Five turns take the head from column 10 to 15, so the obstacle at 16 is hit on the sixth.
    for (int turn = 0; turn < 5; ++turn) runTurn(state);
    paintCell(10, 16, CELL_OBSTACLE);
    // The crash still lands in column 16, which shows that this key is read after the head has
    // moved.
    keysAt(kit::headlessNowMs(), "8");
    std::int64_t before = kit::headlessNowMs();
    // No key is scripted for a prompt: a wait would throw.
    runTurn(state);
    EXPECT_TRUE(state.crashed);
    EXPECT_FALSE(state.roundActive);
    EXPECT_EQ(state.lives, 0);
    EXPECT_EQ(playfield[10][16], CELL_CRASH);
    EXPECT_EQ(pixel(cellX(16) + 1, cellY(10) + 1), RED);
    EXPECT_EQ(pixel(cellX(16), cellY(10)), LIGHTGREEN);
    for (int col = 11; col <= 15; ++col) EXPECT_EQ(playfield[10][col], CELL_BODY) << col;
    EXPECT_EQ(countPixels(WHITE, 250, 60, 640, 90), 0);
    // The turn still read its key and waited.
    EXPECT_EQ(state.direction, DIR_UP);
    EXPECT_EQ(kit::headlessNowMs() - before, 160);
}

TEST_F(Turn, QuitKeyEndsTheGameAfterTheTurnButCapitalQDoesNot) {
    struct Case {
        char key;
        bool quits;
    };
    for (const Case& c :
         {Case{'q', true}, Case{'\x1b', true}, Case{'Q', false}, Case{' ', false}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // The reset puts the clock back to 0, so the key at time 0 is already due and the turn
        // ends at exactly 120 ms.
        kit::headlessReset();
        atCentre(0, 5);
        state.lives = 3;
        state.turnDelay = 120;
        score = 700;
        keysAt(0, std::string(1, c.key));
        runTurn(state);
        EXPECT_EQ(state.roundActive, !c.quits);
        EXPECT_EQ(state.lives, 3);
        EXPECT_EQ(score, 700);
        EXPECT_EQ(kit::headlessNowMs(), 120);
        EXPECT_EQ(kit::headlessPendingKeys(), 0);
        EXPECT_EQ(playfield[10][11], CELL_BODY);
    }
}

TEST_F(Turn, EachTurnDrawsTheSpeedLineAndWaitsItsDelay) {
    atCentre(0, 5);
    for (std::int32_t delayMs : {160, 155, 10}) {
        state.turnDelay = delayMs;
        fillBox(MAGENTA, 0, 0, 140, 20);
        std::int64_t before = kit::headlessNowMs();
        runTurn(state);
        EXPECT_FALSE(allPixels(MAGENTA, 0, 0, 140, 20));
        EXPECT_EQ(kit::headlessNowMs() - before, delayMs);
    }
    // One key a turn: the second waits for the next turn.
    keysAt(kit::headlessNowMs(), "22");
    runTurn(state);
    EXPECT_EQ(state.direction, DIR_DOWN);
    EXPECT_TRUE(kbhit());
    // Turned back to the right, so only the second queued 2 can make the heading down again.
    state.direction = DIR_RIGHT;
    runTurn(state);
    EXPECT_EQ(state.direction, DIR_DOWN);
}
