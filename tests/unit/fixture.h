// A fresh headless kit for every test: a fixed seed, a key script, readers
// for the canvas and the grid, and a PNG of the canvas when a test fails.
#pragma once

#include "snapshot.h"

#include "display/status.h"
#include "game/game_state.h"
#include "graphics/canvas.h"
#include "graphics/graphics.h"
#include "graphics/headless.h"
#include "playfield/playfield.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

class HeadlessTest : public ::testing::Test {
protected:
    static constexpr unsigned SEED = 20261218;

    void SetUp() override {
        kit::headlessReset();
        int driver = DETECT;
        int mode = 0;
        initgraph(&driver, &mode, "");
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
        std::srand(SEED);
        std::memset(playfield, 0, sizeof playfield);
        score = 0;
    }

    void TearDown() override { saveSnapshotIfFailed(); }

    // Keys that arrive when the virtual clock reaches atMs, in this order.
    static void keysAt(std::int64_t atMs, const std::string& keys) {
        for (unsigned char c : keys) kit::headlessKeyAt(atMs, c);
    }

    // Keys handed out one by one whenever getch would wait.
    static void keysOnWait(const std::string& keys) { kit::headlessKeysOnWait(keys); }

    static int pixel(int x, int y) { return kit::canvas.pixels[y][x]; }

    static void fillBox(int colour, int left, int top, int right, int bottom) {
        setcolor(colour);
        setfillstyle(SOLID_FILL, colour);
        bar(left, top, right, bottom);
    }

    // Pixels of one colour in left <= x < right, top <= y < bottom.
    static int countPixels(int colour, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) n += pixel(x, y) == colour;
        }
        return n;
    }

    static bool allPixels(int colour, int left, int top, int right, int bottom) {
        return countPixels(colour, left, top, right, bottom) == (right - left) * (bottom - top);
    }

    // Top-left pixel of a cell.
    static int cellX(int col) { return 20 + 10 * col; }
    static int cellY(int row) { return 100 + 10 * row; }

    static int countCells(std::int32_t code) {
        int n = 0;
        for (auto& row : playfield) {
            for (std::int32_t c : row) n += c == code;
        }
        return n;
    }

    static bool isCookie(std::int32_t code) {
        return code == CELL_COOKIE || (code >= CELL_FAST_COOKIE && code <= CELL_BUST_COOKIE);
    }

    static int countCookies() {
        int n = 0;
        for (auto& row : playfield) {
            for (std::int32_t c : row) n += isCookie(c);
        }
        return n;
    }

    // An empty field inside a fresh border, as a game shows it before the
    // level is laid out.
    static void blankField() {
        for (int row = 0; row < ROWS; ++row) {
            for (int col = 0; col < COLS; ++col) paintCell(row, col, CELL_EMPTY);
        }
        drawBorder();
    }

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
