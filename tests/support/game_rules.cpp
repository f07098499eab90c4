// Each cell holds a code of the cell table and shows its picture, the head
// is on the grid, both Trail indices lie in the ring, both meters hold 0-20
// and their strips show exactly that, the score does not fall within a game,
// and the game-over prompt waits for a key typed after the game ended. Fixed buffers only: the
// checks run after every turn of long runs.
#include "game_rules.h"

#include "cell_looks.h"
#include "cells.h"
#include "display/status.h"
#include "graphics/canvas.h"
#include "playfield/playfield.h"

#include <cstdio>
#include <cstring>

namespace {

int px(int x, int y) { return kit::canvas.pixels[y][x]; }

// lookOf by a table over the codes' values, as the checks run after every
// turn on every cell.
struct LooksByCode {
    const CellLook* look[CODE_COUNT] = {};
    LooksByCode() {
        for (std::int32_t code = 0; code < CODE_COUNT; ++code) look[code] = lookOf(code);
    }
};

const CellLook* lookByCode(std::int32_t code) {
    static const LooksByCode byCode;
    return code >= 0 && code < CODE_COUNT ? byCode.look[code] : nullptr;
}

// The crash cell shows a red cross; every other code its outer and core squares.
bool cellShows(int row, int col, std::int32_t code) {
    const int x = cellX(col), y = cellY(row);
    if (code == CELL_CRASH) {
        return px(x + 1, y + 1) == RED && px(x + 8, y + 8) == RED && px(x + 9, y + 1) == RED &&
               px(x + 2, y + 8) == RED;
    }
    const CellLook* look = lookByCode(code);
    return px(x, y) == look->outer && px(x + 9, y + 9) == look->outer &&
           px(x + 9, y) == look->outer && px(x + 3, y + 3) == look->core &&
           px(x + 6, y + 6) == look->core;
}

// The strip of a meter shows `units` units of its colour from x 200 and
// black to x 599.
bool stripShows(int top, int colour, int units) {
    std::uint8_t row[400];
    std::memset(row, colour, 20 * units);
    std::memset(row + 20 * units, BLACK, 400 - 20 * units);
    for (int y = top; y < top + 20; ++y) {
        if (std::memcmp(&kit::canvas.pixels[y][200], row, sizeof row) != 0) return false;
    }
    return true;
}

}  // namespace

bool findBrokenRule(const GameState& s, char* out, int size) {
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            const std::int32_t code = playfield[row][col];
            if (code != CELL_CRASH && !lookByCode(code)) {
                std::snprintf(out, size, "cell (%d, %d) holds %d, not a cell code", row, col,
                              static_cast<int>(code));
                return true;
            }
            if (!cellShows(row, col, code)) {
                std::snprintf(out, size, "cell (%d, %d) holds %d but does not show it", row, col,
                              static_cast<int>(code));
                return true;
            }
        }
    }
    if (s.headRow < 0 || s.headRow >= ROWS || s.headCol < 0 || s.headCol >= COLS) {
        std::snprintf(out, size, "head off the grid at (%d, %d)", static_cast<int>(s.headRow),
                      static_cast<int>(s.headCol));
        return true;
    }
    if (s.headIndex < 0 || s.headIndex >= TRAIL_SIZE || s.tailIndex < 0 ||
        s.tailIndex >= TRAIL_SIZE) {
        std::snprintf(out, size, "Trail indices %d, %d out of the ring",
                      static_cast<int>(s.headIndex), static_cast<int>(s.tailIndex));
        return true;
    }
    struct MeterView {
        const char* name;
        const Meter& meter;
        int top;
        int colour;
    };
    const MeterView meters[] = {{"Bust", s.bustMeter, 60, BLUE}, {"Auto", s.autoMeter, 80, YELLOW}};
    for (const MeterView& m : meters) {
        const int n = m.meter.charges();
        if (n < 0 || n > 20) {
            std::snprintf(out, size, "%s meter holds %d", m.name, n);
            return true;
        }
        if (m.meter.unitsShown() != n || !stripShows(m.top, m.colour, n)) {
            std::snprintf(out, size, "%s strip does not show %d units", m.name, n);
            return true;
        }
    }
    return false;
}

bool RuleCheck::programEnded() {
    if (betweenGames) return true;
    std::snprintf(broken, sizeof broken,
                  "the program ended after a game without a wait for a key: keys from play "
                  "answered the game-over prompt");
    return false;
}

void RuleCheck::keyWait(const GameState& state) {
    if (!state.roundActive) betweenGames = true;
}

bool RuleCheck::afterTurn(const GameState& state) {
    if (findBrokenRule(state, broken, sizeof broken)) return false;
    // Only from one turn of a game to its next: the delays of the key drain
    // come after the game's last turn, and a new game zeroes the score.
    if (!betweenGames && lastInGame && score < lastScore) {
        std::snprintf(broken, sizeof broken, "score fell from %d to %d",
                      static_cast<int>(lastScore), static_cast<int>(score));
        return false;
    }
    // The delays after a game's last turn are the key drain's: nothing moves
    // until a wait for a key has answered the game-over prompt.
    if (!betweenGames && !lastInGame &&
        (state.headIndex != lastHeadIndex || state.headRow != lastHeadRow ||
         state.headCol != lastHeadCol)) {
        std::snprintf(broken, sizeof broken,
                      "a turn ran after the game ended without a wait for a key: keys from play "
                      "answered the game-over prompt");
        return false;
    }
    betweenGames = false;
    lastInGame = state.roundActive;
    lastScore = score;
    lastHeadIndex = state.headIndex;
    lastHeadRow = state.headRow;
    lastHeadCol = state.headCol;
    return true;
}
