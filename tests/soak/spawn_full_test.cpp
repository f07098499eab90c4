// The spawn region filled to the last cell while the serpent eats its way
// through it: every eaten cookie asks for new ones that have no room, and the
// game must go on, never hang, and place nothing on a taken cell.
#include "support/headless_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

constexpr int FIRST_ROW = 2, LAST_ROW = 33, FIRST_COL = 2, LAST_COL = 58;
constexpr int TURNS = 400;
constexpr unsigned HANG_SECONDS = 20;

extern "C" void hung(int) {
    const char msg[] = "spawn region full: a turn did not return, the game hangs\n";
    ssize_t ignored = write(2, msg, sizeof msg - 1);
    (void)ignored;
    _exit(3);
}

struct FullRegion {
    const char* name;
    std::vector<std::int32_t> kinds;  // laid in turn over the interior
    int emptyLeft;                    // cells of the spawn region left empty
};

class SpawnRegionFull : public HeadlessTest, public ::testing::WithParamInterface<FullRegion> {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        std::srand(5150);
        // The start key; spaces answer every continue prompt.
        keysOnWait("x" + std::string(200, ' '));
        setupGame(state);
        std::signal(SIGALRM, hung);
        alarm(HANG_SECONDS);
    }

    void TearDown() override {
        alarm(0);
        HeadlessTest::TearDown();
    }

    // Every cell inside the border but row 1 becomes a cookie, obstacles
    // included, so the serpent eats on every turn; the last `emptyLeft`
    // cells of the spawn region stay empty.
    void fillInterior(const std::vector<std::int32_t>& kinds, int emptyLeft) {
        std::size_t next = 0;
        for (int row = 2; row <= 34; ++row) {
            for (int col = 1; col <= 59; ++col) {
                paintCell(row, col, kinds[next++ % kinds.size()]);
            }
        }
        for (int col = LAST_COL; emptyLeft > 0; --col, --emptyLeft) {
            paintCell(LAST_ROW, col, CELL_EMPTY);
        }
    }
};

TEST_P(SpawnRegionFull, EatingGoesOnAndNothingLandsOnATakenCell) {
    const FullRegion& region = GetParam();
    fillInterior(region.kinds, region.emptyLeft);
    // Down at once into the cookies, then a turn now and then so the head
    // crosses the region; the auto-steer does the rest along the walls.
    const char wiggle[] = {',', '.', '.', ','};
    int eatenWhileFull = 0;
    int eatenIntoLastCell = 0;
    std::int32_t before[ROWS][COLS];
    for (int turn = 0; turn < TURNS && state.roundActive; ++turn) {
        if (turn == 0) kit::headlessKeyAt(kit::headlessNowMs(), '2');
        if (turn > 40 && turn % 9 == 0) kit::headlessKeyAt(kit::headlessNowMs(), wiggle[turn % 4]);
        std::memcpy(before, playfield, sizeof before);
        std::vector<std::pair<int, int>> empty;
        for (int row = FIRST_ROW; row <= LAST_ROW; ++row) {
            for (int col = FIRST_COL; col <= LAST_COL; ++col) {
                if (before[row][col] == CELL_EMPTY) empty.emplace_back(row, col);
            }
        }
        const std::int32_t scoreBefore = score;
        const int livesBefore = state.lives;

        runTurn(state);

        const bool crashed = state.lives < livesBefore;
        const bool ate = !crashed && isCookie(before[state.headRow][state.headCol]);
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) {
                if (isCookie(playfield[row][col]) && !isCookie(before[row][col])) {
                    ASSERT_TRUE(inSpawnRegion(row, col) && before[row][col] == CELL_EMPTY)
                        << "turn " << turn << ": a cookie landed on (" << row << ", " << col
                        << "), which held " << before[row][col];
                }
            }
        }
        if (ate && empty.empty()) ++eatenWhileFull;
        if (ate && empty.size() == 1) {
            auto [row, col] = empty.front();
            EXPECT_TRUE(isCookie(playfield[row][col]))
                << "turn " << turn << ": the last empty cell (" << row << ", " << col
                << ") did not get the new cookie";
            ++eatenIntoLastCell;
        }
        if (ate && before[state.headRow][state.headCol] != CELL_LIFE_COOKIE) {
            EXPECT_GT(score, scoreBefore) << "turn " << turn;
        }
    }
    EXPECT_TRUE(state.roundActive || state.lives <= 0);
    // The run ate where it was meant to: into a region without room, and
    // into the last cell when one was left.
    EXPECT_GE(eatenWhileFull, 20);
    if (region.emptyLeft == 1) {
        EXPECT_GE(eatenIntoLastCell, 1);
    }
}

const std::vector<std::int32_t> ALL_KINDS = {CELL_COOKIE,      CELL_FAST_COOKIE, CELL_LIFE_COOKIE,
                                             CELL_AUTO_COOKIE, CELL_MORE_COOKIE, CELL_BUST_COOKIE};

INSTANTIATE_TEST_SUITE_P(Fillings, SpawnRegionFull,
                         ::testing::Values(FullRegion{"PlainCookies", {CELL_COOKIE}, 0},
                                           FullRegion{"EveryKind", ALL_KINDS, 0},
                                           FullRegion{
                                               "MoreCookiesOneCellLeft", {CELL_MORE_COOKIE}, 1},
                                           FullRegion{"PlainCookiesOneCellLeft", {CELL_COOKIE}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
