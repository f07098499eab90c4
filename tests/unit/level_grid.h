// Grid set-ups for the level and cookie tests: a cleared, bordered field, a
// whole level laid the way a game setup lays it, and the rand() sequence
// that a seed gives, for replaying the draws independently.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/headless.h"
#include "playfield/playfield.h"

namespace grid {

constexpr bool isCookie(std::int32_t code) {
    return code == CELL_COOKIE || code == CELL_FAST_COOKIE || code == CELL_LIFE_COOKIE ||
           code == CELL_AUTO_COOKIE || code == CELL_MORE_COOKIE || code == CELL_BUST_COOKIE;
}

constexpr bool inSpawnRegion(int row, int col) {
    return row >= 2 && row <= 33 && col >= 2 && col <= 58;
}

// Every cell empty, then the border, as at the start of a game setup.
inline void clearField() {
    kit::headlessReset();
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) paintCell(r, c, CELL_EMPTY);
    }
    drawBorder();
}

// The level of one game, laid as a game setup lays it.
inline void buildLevel(unsigned seed) {
    kit::headlessReset();
    std::srand(seed);
    ::buildLevel();
}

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
