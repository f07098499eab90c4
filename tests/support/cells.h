// The playfield as tests read and lay it: how many codes there are, which
// are cookies and which stop the head, the spawn region, counts over the
// grid, where a cell sits on the canvas, a blank bordered field, and the
// rand() sequence that a seed gives, for replaying the draws independently.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "playfield/playfield.h"

// The cell codes run from 0 to 13: a table by code has this many entries.
constexpr int CODE_COUNT = 14;

// The six kinds of cookie.
constexpr std::int32_t COOKIE_KINDS[] = {CELL_COOKIE,      CELL_FAST_COOKIE, CELL_LIFE_COOKIE,
                                         CELL_AUTO_COOKIE, CELL_MORE_COOKIE, CELL_BUST_COOKIE};

constexpr bool isCookie(std::int32_t code) {
    return code == CELL_COOKIE || code == CELL_FAST_COOKIE || code == CELL_LIFE_COOKIE ||
           code == CELL_AUTO_COOKIE || code == CELL_MORE_COOKIE || code == CELL_BUST_COOKIE;
}

// Obstacles and body: what a Bust charge lets the head through.
constexpr bool bustable(std::int32_t code) {
    return code == CELL_OBSTACLE || code == CELL_BODY || code == CELL_BUST_BODY;
}

// What ends a life when the head enters it without a Bust charge.
constexpr bool blocks(std::int32_t code) { return code == CELL_BORDER || bustable(code); }

// Cookies land only on rows 2-33, columns 2-58.
constexpr bool inSpawnRegion(int row, int col) {
    return row >= 2 && row <= 33 && col >= 2 && col <= 58;
}

// A cell is a square of CELL_SIZE pixels; these give its top-left pixel.
constexpr int CELL_SIZE = 10;
constexpr int cellX(int col) { return 20 + CELL_SIZE * col; }
constexpr int cellY(int row) { return 100 + CELL_SIZE * row; }

inline int countCells(std::int32_t code) {
    int n = 0;
    for (auto& row : playfield) {
        for (std::int32_t c : row) n += c == code;
    }
    return n;
}

inline int countCookies() {
    int n = 0;
    for (auto& row : playfield) {
        for (std::int32_t c : row) n += isCookie(c);
    }
    return n;
}

// The empty cells of the spawn region, where cookies can still land.
inline int spawnRegionEmptyCells() {
    int n = 0;
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) n += inSpawnRegion(r, c) && playfield[r][c] == CELL_EMPTY;
    }
    return n;
}

// An empty field inside a fresh border, as a game shows it before the level
// is laid out.
inline void blankField() {
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) paintCell(r, c, CELL_EMPTY);
    }
    drawBorder();
}

namespace grid {

// The first n numbers rand() gives after srand(seed); leaves rand() seeded
// the same way again, so the code under test sees the same sequence.
struct Tape {
    std::vector<int> numbers;
    std::size_t used = 0;
    int next() { return numbers.at(used++); }
};

inline Tape tapeFor(unsigned seed, std::size_t n) {
    Tape t;
    std::srand(seed);
    for (std::size_t i = 0; i < n; ++i) t.numbers.push_back(std::rand());
    std::srand(seed);
    return t;
}

struct Grid {
    std::int32_t at[ROWS][COLS];
};

inline Grid copyField() {
    Grid g;
    std::memcpy(g.at, playfield, sizeof g.at);
    return g;
}

}  // namespace grid
