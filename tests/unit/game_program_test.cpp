// Whole runs of the program on the headless kit, driven by a key script:
// the title, the start key, border crashes and the continue prompt, the key
// drain, the game-over prompt and the closing screen.
#include "support/headless_fixture.h"

namespace {

constexpr std::int64_t TURN_MS = 160;
// Along row 1 from column 0 the head enters column 60, the wall, on turn 60.
constexpr int CRASH_TURN = 60;
constexpr std::int64_t LIFE_MS = CRASH_TURN * TURN_MS;
constexpr std::int64_t FIRST_CRASH_MS = (CRASH_TURN - 1) * TURN_MS;

// Five '8's spend the five Auto charges on auto-turns back to the right, so
// the serpent runs along row 1 into the wall.
const std::string SPEND_AUTO = "88888";

}  // namespace

class Program : public HeadlessTest {};

TEST_F(Program, TitleWaitsForAKeyThenTheGameWaitsForItsStartKey) {
    EXPECT_TRUE(runUntilKeysRunOut());
    EXPECT_TRUE(allPixels(BLUE, 100, 100, 170, 150));
    EXPECT_TRUE(allPixels(LIGHTGRAY, 540, 110, 550, 350));
    EXPECT_GT(countPixels(WHITE, 300, 440, 640, 460), 0);
    EXPECT_TRUE(allPixels(BLACK, 0, 0, 640, 100));

    SetUp();
    keysOnWait("q");
    EXPECT_TRUE(runUntilKeysRunOut());
    // The title is gone; the instructions stand over a new level.
    EXPECT_EQ(countPixels(LIGHTGRAY, 0, 0, 640, 480), 0);
    for (int line = 0; line < 4; ++line) {
        EXPECT_GT(countPixels(YELLOW, 0, 20 * line, 640, 20 * line + 20), 50) << line;
    }
    EXPECT_EQ(countCells(CELL_BORDER), 190);
    EXPECT_EQ(countCookies(), 24);
    EXPECT_EQ(kit::headlessNowMs(), 0);
}

TEST_F(Program, SerpentRunsIntoTheWallAndTheContinuePromptWaits) {
    // 'q' as the start key only starts the game.
    keysAt(0, "xq" + SPEND_AUTO);
    EXPECT_TRUE(runUntilKeysRunOut());
    EXPECT_EQ(kit::headlessNowMs(), FIRST_CRASH_MS);
    EXPECT_EQ(playfield[1][60], CELL_CRASH);
    EXPECT_EQ(pixel(cellX(60) + 1, cellY(1) + 1), RED);
    EXPECT_EQ(pixel(cellX(60), cellY(1)), GREEN);
    // The 29 newest cells of the serpent are still there under the prompt.
    for (int col = 1; col < 60; ++col) {
        EXPECT_EQ(playfield[1][col], col > 30 ? CELL_BODY : CELL_EMPTY) << col;
    }
    EXPECT_GT(countPixels(WHITE, 250, 60, 640, 80), 100);
    EXPECT_TRUE(allPixels(BLACK, 200, 80, 600, 100));
}

TEST_F(Program, ThreeCrashesEndTheGameAndTheLastCrossStays) {
    keysAt(0, "xq" + SPEND_AUTO);
    keysAt(FIRST_CRASH_MS, " " + SPEND_AUTO);
    keysAt(LIFE_MS + FIRST_CRASH_MS, " " + SPEND_AUTO);
    // Stops at the game-over prompt: no third continue prompt asked for a key.
    EXPECT_TRUE(runUntilKeysRunOut());
    EXPECT_EQ(kit::headlessNowMs(), 3 * LIFE_MS);
    EXPECT_EQ(playfield[1][60], CELL_CRASH);
    EXPECT_EQ(pixel(cellX(60) + 1, cellY(1) + 1), RED);
    for (int col = 31; col < 60; ++col) EXPECT_EQ(playfield[1][col], CELL_BODY) << col;
    EXPECT_GT(countPixels(WHITE, 200, 60, 640, 80), 100);
    EXPECT_EQ(score, 0);
}

TEST_F(Program, QuitAtTheContinuePromptStillRestartsTheLifeThenEndsTheGame) {
    keysAt(0, "xs" + SPEND_AUTO);
    keysAt(FIRST_CRASH_MS, "Q");
    EXPECT_TRUE(runUntilKeysRunOut());
    // The turn ran to its end, the drain found nothing, the game-over prompt waits.
    EXPECT_EQ(kit::headlessNowMs(), LIFE_MS);
    for (int col = 1; col < 60; ++col) EXPECT_EQ(playfield[1][col], CELL_EMPTY) << col;
    EXPECT_EQ(playfield[1][60], CELL_BORDER);
    EXPECT_TRUE(allPixels(GREEN, cellX(60), cellY(1), cellX(60) + 10, cellY(1) + 10));
    EXPECT_TRUE(allPixels(YELLOW, 200, 80, 300, 100));
    EXPECT_GT(countPixels(WHITE, 200, 60, 640, 80), 100);

    // 'Y' does not answer the game-over prompt; 'n' ends the run.
    SetUp();
    keysAt(0, "xs" + SPEND_AUTO);
    keysAt(FIRST_CRASH_MS, "Q");
    keysOnWait("Ynk");
    EXPECT_FALSE(runUntilKeysRunOut());
    EXPECT_EQ(kit::headlessPendingKeys(), 0);
    EXPECT_EQ(kit::headlessNowMs(), LIFE_MS);
    // The closing screen: red lines, the white key line, nothing of the game.
    EXPECT_GT(countPixels(RED, 180, 150, 640, 170), 100);
    EXPECT_GT(countPixels(RED, 180, 240, 640, 260), 100);
    EXPECT_GT(countPixels(WHITE, 300, 440, 640, 460), 100);
    EXPECT_EQ(countPixels(GREEN, 0, 0, 640, 480), 0);
    EXPECT_EQ(countPixels(YELLOW, 0, 0, 640, 480), 0);
}

TEST_F(Program, DrainDiscardsEveryQueuedKeyWithFiftyMillisecondsEach) {
    struct Case {
        std::string afterQuit;  // queued with the quit key on turn 10
        std::string duringDrain;
        std::int64_t endMs;
    };
    const std::int64_t quitAt = 9 * TURN_MS;
    const Case cases[] = {
        {"", "", quitAt + TURN_MS},
        {"yyy", "", quitAt + TURN_MS + 3 * 50},
        // A key typed while the drain waits is drained too.
        {"yyy", "y", quitAt + TURN_MS + 4 * 50},
        {" \x1bq8", "", quitAt + TURN_MS + 4 * 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterQuit + "|" + c.duringDrain);
        SetUp();
        keysAt(0, "xs");
        keysAt(quitAt, "q" + c.afterQuit);
        keysAt(quitAt + TURN_MS + 20, c.duringDrain);
        keysOnWait("n");
        EXPECT_TRUE(runUntilKeysRunOut());
        // None of them answered the prompt: 'n' did, and the closing screen waits.
        EXPECT_EQ(kit::headlessNowMs(), c.endMs);
        EXPECT_GT(countPixels(RED, 180, 150, 640, 170), 100);
        EXPECT_EQ(countPixels(GREEN, 0, 0, 640, 480), 0);
    }
}

TEST_F(Program, LowerYPlaysAgainAtOnceWithoutTheTitle) {
    keysAt(0, "xsq");
    keysOnWait("Yy");
    EXPECT_TRUE(runUntilKeysRunOut());
    // Stopped at the new game's start key, right after the one turn of the first.
    EXPECT_EQ(kit::headlessNowMs(), TURN_MS);
    for (int line = 0; line < 4; ++line) {
        EXPECT_GT(countPixels(YELLOW, 0, 20 * line, 640, 20 * line + 20), 50) << line;
    }
    EXPECT_EQ(countPixels(WHITE, 0, 0, 640, 80), 0);
    EXPECT_EQ(countPixels(LIGHTGRAY, 0, 0, 640, 480), 0);
    EXPECT_EQ(countCells(CELL_BODY), 0);
    EXPECT_EQ(countCookies(), 24);
    EXPECT_EQ(score, 0);
}

TEST_F(Program, EveryRunStartsAfreshApartFromTheRandomGenerator) {
    auto run = [this] {
        SetUp();
        // A short game quit from play, then the closing screen.
        keysAt(0, "xs");
        keysAt(5 * TURN_MS, "q");
        keysOnWait("nz");
        EXPECT_FALSE(runUntilKeysRunOut());
        return std::make_pair(
            kit::headlessNowMs(),
            std::vector<std::uint8_t>(&kit::canvas.pixels[0][0],
                                      &kit::canvas.pixels[0][0] + sizeof kit::canvas.pixels));
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first.first, 6 * TURN_MS);
    EXPECT_EQ(first, second);
}
