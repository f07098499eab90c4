// The auto-steer: when it acts, the fixed order up, right, down, left, what
// blocks, and the first move of a life from the start cell.
#include "support/headless_fixture.h"

namespace {

// An inner cell, so all four neighbours lie on the grid and can be painted.
constexpr int ROW = 10;
constexpr int COL = 10;

// The codes that block while no Bust charge is left. With Bust charges CELL_BORDER alone still
// turns the serpent, as the table in the first test shows.
const std::int32_t BLOCKING[] = {CELL_BODY, CELL_BORDER, CELL_BUST_BODY, CELL_OBSTACLE};

// Takes the codes in the order autoSteer tries them. All four cells are overwritten on each call,
// so nothing painted there for an earlier case can sway the next one.
void paintNeighbours(std::int32_t up, std::int32_t right, std::int32_t down, std::int32_t left) {
    paintCell(ROW - 1, COL, up);
    paintCell(ROW, COL + 1, right);
    paintCell(ROW + 1, COL, down);
    paintCell(ROW, COL - 1, left);
}

}  // namespace

class AutoSteer : public HeadlessTest {
protected:
    // Head and heading are set after startLife so that they stand whatever a new life puts there.
    // The cells around the head are left for paintNeighbours.
    void atCentre(Direction heading, std::int32_t bust, std::int32_t autoCharges) {
        startLife(bust, autoCharges);
        state.headRow = ROW;
        state.headCol = COL;
        state.direction = heading;
    }
};

// With the heading right and the cell above free, a turn shows as DIR_UP and costs one Auto
// charge. Twelve codes, two Bust levels and three Auto levels make 72 cases.
TEST_F(AutoSteer, ActsOnlyOnABlockedWayAheadWhileAutoChargesLast) {
    struct Case {
        std::int32_t ahead;
        bool withoutBust, withBust;
    };
    // Border always turns it; obstacles and body only while no Bust charge is left.
    const Case cases[] = {
        {CELL_EMPTY, false, false},       {CELL_BODY, true, false},
        {CELL_OBSTACLE, true, false},     {CELL_COOKIE, false, false},
        {CELL_CRASH, false, false},       {CELL_FAST_COOKIE, false, false},
        {CELL_LIFE_COOKIE, false, false}, {CELL_AUTO_COOKIE, false, false},
        {CELL_MORE_COOKIE, false, false}, {CELL_BUST_COOKIE, false, false},
        {CELL_BORDER, true, true},        {CELL_BUST_BODY, true, false},
    };
    for (const Case& c : cases) {
        for (std::int32_t bust : {0, 2}) {
            for (std::int32_t autoCharges : {0, 1, 5}) {
                SCOPED_TRACE(testing::Message() << "ahead " << c.ahead << ", Bust " << bust
                                                << ", Auto " << autoCharges);
                atCentre(DIR_RIGHT, bust, autoCharges);
                paintNeighbours(CELL_EMPTY, c.ahead, CELL_EMPTY, CELL_EMPTY);
                autoSteer(state);
                // An obstacle with Bust 0 and Auto 5 turns the heading up and leaves 4 charges;
                // with Bust 2 the heading stays right and all 5 remain, because the serpent can
                // break through.
                bool acts = autoCharges > 0 && (bust == 0 ? c.withoutBust : c.withBust);
                EXPECT_EQ(state.direction, acts ? DIR_UP : DIR_RIGHT);
                EXPECT_EQ(state.autoMeter.charges(), autoCharges - (acts ? 1 : 0));
                // Steering changes the heading alone: it spends no Bust charge and leaves the move
                // itself to the rest of the turn.
                EXPECT_EQ(state.bustMeter.charges(), bust);
                EXPECT_EQ(state.headRow, ROW);
                EXPECT_EQ(state.headCol, COL);
            }
        }
    }
}

TEST_F(AutoSteer, TakesTheFirstFreeNeighbourUpRightDownLeft) {
    struct Case {
        Direction heading;
        std::int32_t up, right, down, left;
        Direction want;
        int spent;
    };
    // The search starts at up whatever the heading is. Heading down onto a body with a cookie
    // above, the serpent reverses to up although right is empty too. In the second row up is a
    // body and right an obstacle, so down wins. Cookies and CELL_CRASH count as free, and the last
    // row, with no free neighbour, keeps its heading and its charge.
    const Case cases[] = {
        {DIR_RIGHT, CELL_EMPTY, CELL_OBSTACLE, CELL_EMPTY, CELL_EMPTY, DIR_UP, 1},
        {DIR_RIGHT, CELL_BODY, CELL_OBSTACLE, CELL_EMPTY, CELL_EMPTY, DIR_DOWN, 1},
        {DIR_RIGHT, CELL_BORDER, CELL_OBSTACLE, CELL_BUST_BODY, CELL_EMPTY, DIR_LEFT, 1},
        {DIR_LEFT, CELL_OBSTACLE, CELL_EMPTY, CELL_EMPTY, CELL_BORDER, DIR_RIGHT, 1},
        {DIR_DOWN, CELL_BODY, CELL_COOKIE, CELL_BODY, CELL_EMPTY, DIR_RIGHT, 1},
        {DIR_UP, CELL_BORDER, CELL_CRASH, CELL_EMPTY, CELL_EMPTY, DIR_RIGHT, 1},
        {DIR_DOWN, CELL_FAST_COOKIE, CELL_EMPTY, CELL_BODY, CELL_EMPTY, DIR_UP, 1},
        {DIR_LEFT, CELL_BUST_BODY, CELL_OBSTACLE, CELL_BODY, CELL_BORDER, DIR_LEFT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << " neighbours " << c.up << " "
                                        << c.right << " " << c.down << " " << c.left);
        atCentre(c.heading, 0, 5);
        paintNeighbours(c.up, c.right, c.down, c.left);
        autoSteer(state);
        EXPECT_EQ(state.direction, c.want);
        EXPECT_EQ(state.autoMeter.charges(), 5 - c.spent);
    }
    // Boxed in on all four sides by every mix of blocking codes: no turn, no charge.
    for (std::int32_t up : BLOCKING) {
        for (std::int32_t right : BLOCKING) {
            for (std::int32_t down : BLOCKING) {
                for (std::int32_t left : BLOCKING) {
                    atCentre(DIR_DOWN, 0, 5);
                    paintNeighbours(up, right, down, left);
                    autoSteer(state);
                    // ASSERT stops at the first failing mix instead of reporting up to 256 of
                    // them.
                    ASSERT_EQ(state.direction, DIR_DOWN);
                    ASSERT_EQ(state.autoMeter.charges(), 5);
                }
            }
        }
    }
}

TEST_F(AutoSteer, FirstMoveOfALifeAfterATurnedHeadingGoesRight) {
    struct Case {
        Direction heading;
        std::int32_t bust;
        int spent;
    };
    // From the start cell every way but right is the wall, or off the grid to the left.
    const Case cases[] = {
        {DIR_UP, 0, 1}, {DIR_DOWN, 0, 1}, {DIR_LEFT, 0, 1},  {DIR_RIGHT, 0, 0},
        {DIR_UP, 2, 1}, {DIR_LEFT, 2, 1}, {DIR_RIGHT, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << ", Bust " << c.bust);
        kit::headlessReset();
        startLife(c.bust, 5);
        // The start cell (1, 0) lies in the wall's left column. Heading left, the cell ahead is
        // column -1, which must count as wall without being read from the grid. Up is tried first
        // and is wall, so right to (1, 1) is taken, even with Bust charges.
        state.headRow = 1;
        state.headCol = 0;
        state.direction = c.heading;
        runTurn(state);
        EXPECT_EQ(state.headRow, 1);
        EXPECT_EQ(state.headCol, 1);
        EXPECT_EQ(state.direction, DIR_RIGHT);
        EXPECT_FALSE(state.crashed);
        EXPECT_EQ(state.autoMeter.charges(), 5 - c.spent);
        EXPECT_EQ(state.bustMeter.charges(), c.bust);
        // The body code laid down depends on whether Bust charges are held.
        EXPECT_EQ(playfield[1][1], c.bust ? CELL_BUST_BODY : CELL_BODY);
        // The start cell stays wall.
        EXPECT_EQ(playfield[1][0], CELL_BORDER);
    }
}

TEST_F(AutoSteer, WithoutChargesTheWallOffTheGridCrashesAndNothingIsWrittenThere) {
    startLife(0, 0);
    state.headRow = 1;
    state.headCol = 0;
    state.direction = DIR_LEFT;
    // With one life left the crash ends the round, hence lives 0 and roundActive false below.
    state.lives = 1;
    std::int32_t grid[ROWS][COLS];
    // In memory, row 1 column -1 is the last cell of row 0, so comparing the whole grid catches a
    // stray write there.
    std::memcpy(grid, playfield, sizeof grid);
    runTurn(state);
    EXPECT_EQ(state.headCol, -1);
    EXPECT_TRUE(state.crashed);
    EXPECT_FALSE(state.roundActive);
    EXPECT_EQ(state.lives, 0);
    EXPECT_EQ(std::memcmp(grid, playfield, sizeof grid), 0);
    // Left of the grid is margin, and it stays black.
    EXPECT_TRUE(allPixels(BLACK, 0, 100, 20, 480));
}

TEST_F(AutoSteer, TurnsOntoACookieWhoseRuleAppliesInTheSameTurn) {
    // Up is free because a cookie does not block. The turn must steer, move and then apply the
    // cell rule: the pace goes from 160 to 155 ms, the Auto meter from 5 to 4, and the body
    // replaces the cookie's code.
    atCentre(DIR_RIGHT, 0, 5);
    paintNeighbours(CELL_FAST_COOKIE, CELL_OBSTACLE, CELL_EMPTY, CELL_EMPTY);
    runTurn(state);
    EXPECT_EQ(state.headRow, ROW - 1);
    EXPECT_EQ(state.headCol, COL);
    EXPECT_EQ(score, 150);
    EXPECT_EQ(state.turnDelay, 155);
    EXPECT_EQ(state.autoMeter.charges(), 4);
    EXPECT_EQ(playfield[ROW - 1][COL], CELL_BODY);
    EXPECT_EQ(playfield[ROW][COL + 1], CELL_OBSTACLE);
}
