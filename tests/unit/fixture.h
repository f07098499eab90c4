// The headless kit freshly opened for every test, with a PNG of the canvas
// when a test fails; for game tests also a fixed seed, a cleared grid, a key
// script and a life in progress on a blank field; a cleared field and a whole
// level laid the way a game setup lays it.
#pragma once

#include "support/canvas_checks.h"
#include "support/cells.h"

#include "display/status.h"
#include "game/game_state.h"
#include "graphics/graphics.h"
#include "graphics/headless.h"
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

    // Runs the program until the key script runs dry; true if it stopped there.
    bool runUntilKeysRunOut() {
        try {
            runProgram(state);
        } catch (const kit::KeyScriptEmpty&) {
            return true;
        }
        return false;
    }

    GameState state;
};
