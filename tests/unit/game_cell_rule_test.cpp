// The rule of the cell the head enters, one row per code, with and without
// Bust charges: points, lives, pace, meters, Trail, grid and status lines;
// and the tests' Tally, the oracle of whole games, foretelling every row.
#include "support/cell_tally.h"
#include "support/headless_fixture.h"

namespace {

constexpr int ROW = 10;
constexpr int COL = 10;
constexpr std::int32_t NONE = -1;

struct Rule {
    std::int32_t code;
    // before
    std::int32_t bust, autoCharges, delay, tail;
    // after
    std::int32_t points, lives, delayAfter, length, tailAfter, bustAfter, autoAfter;
    bool crash;
    std::int32_t spawnKind;  // NONE, SPAWN_RANDOM or a cookie code
    int spawned;
    bool scoreLine, livesLine, lengthLine;
};

// Lives start at 3, length at 30, the score at 1000.
// clang-format off
const Rule RULES[] = {
    // code               bust auto delay tail  pts lives delay len tail bust auto crash
    {CELL_EMPTY,           0,  3,  100,  5,    0,  3,  100, 30,  5,   0,  3, false, NONE, 0, false, false, false},
    {CELL_EMPTY,           2,  3,  100,  5,    0,  3,  100, 30,  5,   2,  3, false, NONE, 0, false, false, false},
    {CELL_CRASH,           0,  3,  100,  5,    0,  3,  100, 30,  5,   0,  3, false, NONE, 0, false, false, false},
    {CELL_CRASH,           2,  3,  100,  5,    0,  3,  100, 30,  5,   2,  3, false, NONE, 0, false, false, false},
    {CELL_BODY,            0,  3,  100,  5,    0,  3,  100, 30,  5,   0,  3, true,  NONE, 0, false, false, false},
    {CELL_BODY,            2,  3,  100,  5,    0,  3,  100, 30,  5,   1,  3, false, NONE, 0, false, false, false},
    {CELL_BODY,            1,  0,  100,  5,    0,  3,  100, 30,  5,   0,  0, false, NONE, 0, false, false, false},
    {CELL_OBSTACLE,        0,  3,  100,  5,    0,  3,  100, 30,  5,   0,  3, true,  NONE, 0, false, false, false},
    {CELL_OBSTACLE,        2,  3,  100,  5,    0,  3,  100, 30,  5,   1,  3, false, NONE, 0, false, false, false},
    {CELL_BUST_BODY,       0,  3,  100,  5,    0,  3,  100, 30,  5,   0,  3, true,  NONE, 0, false, false, false},
    {CELL_BUST_BODY,       2,  3,  100,  5,    0,  3,  100, 30,  5,   1,  3, false, NONE, 0, false, false, false},
    {CELL_BORDER,          0,  3,  100,  5,    0,  3,  100, 30,  5,   0,  3, true,  NONE, 0, false, false, false},
    {CELL_BORDER,          2,  3,  100,  5,    0,  3,  100, 30,  5,   2,  3, true,  NONE, 0, false, false, false},
    // The tail goes back ten slots, round the ring when it must.
    {CELL_COOKIE,          0,  3,  100,  5,  100,  3,  100, 40, 6995, 0,  3, false, CELL_COOKIE, 1, true, false, true},
    {CELL_COOKIE,          2,  3,  100, 15,  100,  3,  100, 40,  5,   2,  3, false, CELL_COOKIE, 1, true, false, true},
    {CELL_COOKIE,          0,  3,  100, 10,  100,  3,  100, 40,  0,   0,  3, false, CELL_COOKIE, 1, true, false, true},
    // Faster by 5 ms while above 10 ms.
    {CELL_FAST_COOKIE,     0,  3,  100,  5,  150,  3,   95, 30,  5,   0,  3, false, CELL_FAST_COOKIE, 1, true, false, false},
    {CELL_FAST_COOKIE,     2,  3,   15,  5,  150,  3,   10, 30,  5,   2,  3, false, CELL_FAST_COOKIE, 1, true, false, false},
    {CELL_FAST_COOKIE,     0,  3,   10,  5,  150,  3,   10, 30,  5,   0,  3, false, CELL_FAST_COOKIE, 1, true, false, false},
    // No points and no Score line: one more life and a random replacement.
    {CELL_LIFE_COOKIE,     0,  3,  100,  5,    0,  4,  100, 30,  5,   0,  3, false, SPAWN_RANDOM, 1, false, true, false},
    {CELL_LIFE_COOKIE,     2,  3,  100,  5,    0,  4,  100, 30,  5,   2,  3, false, SPAWN_RANDOM, 1, false, true, false},
    // Back to the slowest pace, five Auto charges, never above 20.
    {CELL_AUTO_COOKIE,     0,  3,   40,  5,  300,  3,  160, 30,  5,   0,  8, false, CELL_AUTO_COOKIE, 1, true, false, false},
    {CELL_AUTO_COOKIE,     2, 18,   10,  5,  300,  3,  160, 30,  5,   2, 20, false, CELL_AUTO_COOKIE, 1, true, false, false},
    {CELL_MORE_COOKIE,     0,  3,  100,  5,  500,  3,  100, 30,  5,   0,  3, false, SPAWN_RANDOM, 10, true, false, false},
    {CELL_MORE_COOKIE,     2,  3,  100,  5,  500,  3,  100, 30,  5,   2,  3, false, SPAWN_RANDOM, 10, true, false, false},
    // Two Bust charges, never above 20.
    {CELL_BUST_COOKIE,     0,  3,  100,  5,  500,  3,  100, 30,  5,   2,  3, false, CELL_BUST_COOKIE, 1, true, false, false},
    {CELL_BUST_COOKIE,    19,  3,  100,  5,  500,  3,  100, 30,  5,  20,  3, false, CELL_BUST_COOKIE, 1, true, false, false},
    {CELL_BUST_COOKIE,    20,  3,  100,  5,  500,  3,  100, 30,  5,  20,  3, false, CELL_BUST_COOKIE, 1, true, false, false},
};
// clang-format on

}  // namespace

class CellRule : public HeadlessTest {};

TEST_F(CellRule, EveryCodeEnteredHasItsEffect) {
    // Several seeds, so a random replacement meets more than one kind of
    // the mix (the fixture's seed draws a Life cookie first).
    for (unsigned seed : {SEED, 1u, 2u}) {
        for (const Rule& r : RULES) {
            SCOPED_TRACE(testing::Message()
                         << "code " << r.code << " with " << r.bust << " Bust, seed " << seed);
            SetUp();
            startLife(r.bust, r.autoCharges);
            state.headRow = ROW;
            state.headCol = COL;
            state.lives = 3;
            state.lengthCounter = 30;
            state.turnDelay = r.delay;
            state.tailIndex = r.tail;
            state.headIndex = 77;
            state.crashed = false;
            state.trailRows[3] = 4;
            state.trailCols[3] = 9;
            score = 1000;
            paintCell(ROW, COL, r.code);
            // Old pictures where the Score, Lives and Length lines would go.
            fillBox(MAGENTA, 400, 0, 640, 20);
            fillBox(MAGENTA, 0, 30, 140, 50);
            fillBox(MAGENTA, 0, 60, 180, 80);
            // The replacements, replayed from the seed's numbers: each draws a
            // cell until it names an empty one, and a random one then draws its
            // kind from the mix.
            grid::Tape tape = grid::tapeFor(seed, 1000);
            grid::Grid expected = grid::copyField();
            for (int i = 0; i < r.spawned; ++i) {
                int row = 0, col = 0;
                do {
                    row = tape.next() % 32 + 2;
                    col = tape.next() % 57 + 2;
                } while (expected.at[row][col] != CELL_EMPTY);
                expected.at[row][col] =
                    r.spawnKind == SPAWN_RANDOM ? COOKIE_MIX[tape.next() % 40] : r.spawnKind;
            }

            applyCellRule(state);

            EXPECT_EQ(score, 1000 + r.points);
            EXPECT_EQ(state.lives, r.lives);
            EXPECT_EQ(state.turnDelay, r.delayAfter);
            EXPECT_EQ(state.lengthCounter, r.length);
            EXPECT_EQ(state.tailIndex, r.tailAfter);
            EXPECT_EQ(state.headIndex, 77);
            EXPECT_EQ(state.trailRows[3], 4);
            EXPECT_EQ(state.trailCols[3], 9);
            EXPECT_EQ(state.bustMeter.charges(), r.bustAfter);
            EXPECT_EQ(state.autoMeter.charges(), r.autoAfter);
            EXPECT_EQ(state.crashed, r.crash);
            // The entered cell keeps its code unless the head crashed there.
            EXPECT_EQ(playfield[ROW][COL], r.crash ? CELL_CRASH : r.code);
            int x = cellX(COL), y = cellY(ROW);
            if (r.crash) {
                EXPECT_EQ(pixel(x + 1, y + 1), RED);
                EXPECT_EQ(pixel(x + 9, y + 1), RED);
                EXPECT_NE(pixel(x, y), RED);
            }

            // New cookies land elsewhere, never on the cell being eaten.
            int others = countCookies() - (isCookie(playfield[ROW][COL]) ? 1 : 0);
            EXPECT_EQ(others, r.spawned);
            if (r.spawnKind != NONE && r.spawnKind != SPAWN_RANDOM) {
                EXPECT_EQ(countCells(r.spawnKind) - (playfield[ROW][COL] == r.spawnKind),
                          r.spawned);
            }
            // Exactly the replayed cells and kinds, and no draw beyond them.
            for (int row = 0; row < ROWS; ++row) {
                for (int col = 0; col < COLS; ++col) {
                    if (row == ROW && col == COL) continue;
                    EXPECT_EQ(playfield[row][col], expected.at[row][col])
                        << "(" << row << ", " << col << ")";
                }
            }
            EXPECT_EQ(std::rand(), tape.next())
                << "the replacements drew other numbers than their cells and kinds take";
            EXPECT_EQ(!allPixels(MAGENTA, 400, 0, 640, 20), r.scoreLine);
            EXPECT_EQ(!allPixels(MAGENTA, 0, 30, 140, 50), r.livesLine);
            EXPECT_EQ(!allPixels(MAGENTA, 0, 60, 180, 80), r.lengthLine);
        }
    }
}

// The whole-game tests foretell the lines and meters with the Tally; it
// must agree with every row of the table.
TEST(CellTally, ForetellsEveryRowOfTheTable) {
    for (const Rule& r : RULES) {
        SCOPED_TRACE(testing::Message() << "code " << r.code << " with " << r.bust << " Bust");
        Tally t;
        t.score = 1000;
        t.delay = r.delay;
        t.bust = r.bust;
        t.autoCharges = r.autoCharges;
        EXPECT_EQ(t.enter(r.code), r.crash);
        EXPECT_EQ(t.score, 1000 + r.points);
        EXPECT_EQ(t.lives, r.lives);
        EXPECT_EQ(t.delay, r.delayAfter);
        EXPECT_EQ(t.length, r.length);
        EXPECT_EQ(t.bust, r.bustAfter);
        EXPECT_EQ(t.autoCharges, r.autoAfter);
    }
}
