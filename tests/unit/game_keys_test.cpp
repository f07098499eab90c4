// Every key code 0-255 against the play keys and the two prompts, the
// relative turns, and keys read during play one per turn.
#include "support/headless_fixture.h"

#include <map>
#include <optional>

namespace {

// The expected effects, kept apart from the game's own key handling so that the two can be
// compared. MARK shows in these tests as the cookie at (20, 20) becoming CELL_CRASH.
enum class Effect { QUIT, UP, DOWN, LEFT, RIGHT, MARK, TURN_LEFT, TURN_RIGHT };

// What the instructions promise, case for case: 'q' quits but 'Q' does not.
const std::map<int, Effect> PLAY_KEYS = {
    {'q', Effect::QUIT},      {27, Effect::QUIT},        {'8', Effect::UP},    {'2', Effect::DOWN},
    {'5', Effect::DOWN},      {'4', Effect::LEFT},       {'6', Effect::RIGHT}, {'b', Effect::MARK},
    {',', Effect::TURN_LEFT}, {'.', Effect::TURN_RIGHT},
};

// A code absent from a prompt table is expected to give ANSWER_NONE.
const std::map<int, PromptAnswer> CONTINUE_KEYS = {
    {' ', ANSWER_YES}, {'q', ANSWER_NO}, {'Q', ANSWER_NO}, {27, ANSWER_NO}};

// 'Y' is absent on purpose of the comparison: it must give ANSWER_NONE, while 'n' and 'q' refuse
// in either case.
const std::map<int, PromptAnswer> PLAY_AGAIN_KEYS = {{'y', ANSWER_YES}, {27, ANSWER_NO},
                                                     {'N', ANSWER_NO},  {'Q', ANSWER_NO},
                                                     {'n', ANSWER_NO},  {'q', ANSWER_NO}};

const Direction ALL_DIRECTIONS[] = {DIR_UP, DIR_DOWN, DIR_LEFT, DIR_RIGHT};

// Quarter turns as seen on the screen.
Direction anticlockwise(Direction d) {
    switch (d) {
    case DIR_UP: return DIR_LEFT;
    case DIR_LEFT: return DIR_DOWN;
    case DIR_DOWN: return DIR_RIGHT;
    case DIR_RIGHT: return DIR_UP;
    }
    // Reached only by a value outside the four directions; without it such a value would run off
    // the end of the function.
    return d;
}

// Three quarter turns one way equal one the other way: up goes to left, down, then right.
Direction clockwise(Direction d) { return anticlockwise(anticlockwise(anticlockwise(d))); }

}  // namespace

class Keys : public HeadlessTest {};

// Runs 256 codes with four headings each, 1024 calls, against one grid and one picture saved
// beforehand.
TEST_F(Keys, PlayKeysDoExactlyWhatTheirTableSays) {
    blankField();
    paintCell(20, 20, CELL_COOKIE);
    std::int32_t grid[ROWS][COLS];
    std::memcpy(grid, playfield, sizeof grid);
    auto* canvasBefore = new kit::Canvas(kit::canvas);

    for (int code = 0; code < 256; ++code) {
        for (Direction heading : ALL_DIRECTIONS) {
            SCOPED_TRACE(testing::Message() << "key " << code << " heading " << heading);
            auto found = PLAY_KEYS.find(code);
            // Stays empty for a key without effect. An empty optional equals no Effect, so the
            // heading is then expected unchanged and the round still active.
            std::optional<Effect> effect;
            if (found != PLAY_KEYS.end()) effect = found->second;

            Direction want = heading;
            if (effect == Effect::UP) want = DIR_UP;
            if (effect == Effect::DOWN) want = DIR_DOWN;
            if (effect == Effect::LEFT) want = DIR_LEFT;
            if (effect == Effect::RIGHT) want = DIR_RIGHT;
            if (effect == Effect::TURN_LEFT) want = anticlockwise(heading);
            if (effect == Effect::TURN_RIGHT) want = clockwise(heading);

            // Both are set again for every call, since the key before may have turned the serpent
            // or ended the round.
            state.direction = heading;
            state.roundActive = true;
            applyPlayKey(state, code);

            EXPECT_EQ(state.direction, want);
            EXPECT_EQ(state.roundActive, effect != Effect::QUIT);
            EXPECT_EQ(playfield[20][20], effect == Effect::MARK ? CELL_CRASH : CELL_COOKIE);
            if (effect == Effect::MARK) {
                // Back to the old cookie for the next key.
                paintCell(20, 20, CELL_COOKIE);
            }
            // After a mark this also proves that repainting the cookie removed the whole cross.
            // ASSERT stops here because later keys would start from a changed field.
            ASSERT_EQ(std::memcmp(grid, playfield, sizeof grid), 0);
            ASSERT_EQ(
                std::memcmp(canvasBefore->pixels, kit::canvas.pixels, sizeof kit::canvas.pixels),
                0);
        }
    }
    delete canvasBefore;
}

TEST_F(Keys, PromptAnswersFollowTheirTables) {
    for (int code = 0; code < 256; ++code) {
        auto cont = CONTINUE_KEYS.find(code);
        auto again = PLAY_AGAIN_KEYS.find(code);
        EXPECT_EQ(continueAnswer(code), cont == CONTINUE_KEYS.end() ? ANSWER_NONE : cont->second)
            << "key " << code;
        EXPECT_EQ(playAgainAnswer(code),
                  again == PLAY_AGAIN_KEYS.end() ? ANSWER_NONE : again->second)
            << "key " << code;
    }
}

TEST_F(Keys, RelativeTurnsAreQuarterTurnsOnTheScreen) {
    for (Direction d : ALL_DIRECTIONS) {
        EXPECT_EQ(turnLeft(d), anticlockwise(d)) << d;
        EXPECT_EQ(turnRight(d), clockwise(d)) << d;
        EXPECT_EQ(turnRight(turnLeft(d)), d);
        // Two left turns give the opposite heading, for example up, left, down.
        EXPECT_NE(turnLeft(turnLeft(d)), d);
    }
}

TEST_F(Keys, MarkKeyCrossesTheCookieAtRowTwentyOnceAndCapitalBDoesNothing) {
    blankField();
    paintCell(20, 20, CELL_LIFE_COOKIE);
    applyPlayKey(state, 'B');
    EXPECT_EQ(playfield[20][20], CELL_LIFE_COOKIE);
    applyPlayKey(state, 'b');
    EXPECT_EQ(playfield[20][20], CELL_CRASH);
    int x = cellX(20), y = cellY(20);
    // The cookie still shows under the cross: white frame corner, red core.
    EXPECT_EQ(pixel(x, y), WHITE);
    EXPECT_EQ(pixel(x + 9, y + 9), WHITE);
    // The cross starts one pixel in from the corner, so this pixel turns red while (x, y) stays
    // white.
    EXPECT_EQ(pixel(x + 1, y + 1), RED);
    // Nine of the cross pixels fall on the white frame, six on the red core.
    EXPECT_EQ(countPixels(WHITE, x, y, x + CELL_SIZE, y + CELL_SIZE), 84 - 9);
    // The cell now holds CELL_CRASH and no longer a cookie code, so a second press must leave
    // every pixel alone.
    auto* once = new kit::Canvas(kit::canvas);
    applyPlayKey(state, 'b');
    EXPECT_EQ(std::memcmp(once->pixels, kit::canvas.pixels, sizeof once->pixels), 0);
    delete once;
}

TEST_F(Keys, QueuedKeysApplyOnePerTurnSoTwoRelativeTurnsReverseTheHeading) {
    struct Case {
        char key;
        Direction afterOne, afterTwo;
        Cell path[3];  // head after turns 1, 2, 3
    };
    // Each turn moves first and reads its key afterwards. With ',' the head goes right to (10, 11)
    // and then turns up, goes to (9, 11) and then turns left, and reaches (9, 10) on the third
    // turn.
    const Case cases[] = {
        {',', DIR_UP, DIR_LEFT, {{10, 11}, {9, 11}, {9, 10}}},
        {'.', DIR_DOWN, DIR_LEFT, {{10, 11}, {11, 11}, {11, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Puts the clock back to 0, so that the 480 ms expected at the end hold for each case.
        kit::headlessReset();
        startLife(0, 5);
        state.headRow = 10;
        state.headCol = 10;
        state.direction = DIR_RIGHT;
        // Both keys are waiting from the start; a turn that read the whole queue would already
        // head left after the first move.
        keysAt(0, std::string(2, c.key));

        runTurn(state);
        EXPECT_EQ(state.direction, c.afterOne);
        runTurn(state);
        EXPECT_EQ(state.direction, c.afterTwo);
        // The queue is empty by now, so the heading carries over.
        runTurn(state);
        EXPECT_EQ(state.direction, c.afterTwo);
        EXPECT_EQ(state.headRow, c.path[2].row);
        EXPECT_EQ(state.headCol, c.path[2].col);
        for (const Cell& cell : c.path) EXPECT_EQ(playfield[cell.row][cell.col], CELL_BODY);
        // Each turn waited its 160 ms.
        EXPECT_EQ(kit::headlessNowMs(), 3 * 160);
        // The full meter shows that the keys made these turns and the auto-steer none.
        EXPECT_EQ(state.autoMeter.charges(), 5);
    }
}
