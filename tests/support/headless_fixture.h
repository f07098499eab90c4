// The headless kit freshly opened for every test, with a PNG of the canvas
// when a test fails; for game tests also a fixed seed, a cleared grid, key
// scripts, a life in progress on a blank field and the check of a fresh
// life. For plain tests, a cleared field and a whole level laid the way a
// game setup lays it.
#pragma once

#include "support/canvas_checks.h"
#include "support/cells.h"
#include "support/program_run.h"

#include "display/status.h"
#include "game/game_state.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "playfield/playfield.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace grid {

// A freshly opened kit and a blank field, as at the start of a game setup.
inline void clearField() {
    kit::headlessReset();
    blankField();
}

// The level of one game, laid as a game setup lays it.
inline void buildLevel(unsigned seed) {
    kit::headlessReset();
    std::srand(seed);
    ::buildLevel();
}

}  // namespace grid

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit::headlessReset();
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
    }

    void TearDown() override { saveSnapshotIfFailed(); }
};

class HeadlessTest : public KitTest {
protected:
    static constexpr unsigned SEED = 20261218;

    void SetUp() override {
        KitTest::SetUp();
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
        std::srand(SEED);
        std::memset(playfield, 0, sizeof playfield);
        score = 0;
    }

    // Keys that arrive when the virtual clock reaches atMs, in this order.
    static void keysAt(std::int64_t atMs, const std::string& keys) {
        for (unsigned char c : keys) kit::headlessKeyAt(atMs, c);
    }

    // Keys handed out one by one whenever getch would wait.
    static void keysOnWait(const std::string& keys) { kit::headlessKeysOnWait(keys); }

    // A life in progress on a blank field, with the given charges.
    void startLife(std::int32_t bust, std::int32_t autoCharges) {
        blankField();
        state.bustMeter.reset();
        state.bustMeter.adjust(bust);
        state.autoMeter.reset();
        state.autoMeter.adjust(autoCharges);
        state.roundActive = true;
    }

    // A life just begun: not crashed, the head on the start cell heading
    // right, every Trail slot cleared with the head index 30 slots ahead of
    // the tail, Length 30 and five Auto charges.
    void expectFreshLife() const {
        EXPECT_FALSE(state.crashed);
        EXPECT_EQ(state.headRow, 1);
        EXPECT_EQ(state.headCol, 0);
        EXPECT_EQ(state.direction, DIR_RIGHT);
        EXPECT_EQ(state.headIndex, 30);
        EXPECT_EQ(state.tailIndex, 0);
        EXPECT_EQ(state.lengthCounter, 30);
        EXPECT_EQ(state.autoMeter.charges(), 5);
        for (int i = 0; i < TRAIL_SIZE; ++i) {
            if (state.trailRows[i] != 0 || state.trailCols[i] != 0) {
                ADD_FAILURE() << "Trail slot " << i << " holds (" << state.trailRows[i] << ", "
                              << state.trailCols[i] << ")";
                break;
            }
        }
    }

    bool runUntilKeysRunOut() { return ::runUntilKeysRunOut(state); }

    GameState state;
};
