// The Playfield: the walled grid of cell codes, how each code is drawn, and
// the level layout and cookie placement.
#pragma once

#include <cstdint>
#include <optional>

constexpr std::int32_t ROWS = 36;
constexpr std::int32_t COLS = 61;

enum CellCode : std::int32_t {
    CELL_EMPTY = 0,
    CELL_BODY = 1,
    CELL_OBSTACLE = 2,
    CELL_COOKIE = 3,
    CELL_CRASH = 4,
    CELL_FAST_COOKIE = 6,
    CELL_LIFE_COOKIE = 7,
    CELL_AUTO_COOKIE = 8,
    CELL_MORE_COOKIE = 9,
    CELL_BUST_COOKIE = 10,
    CELL_BORDER = 11,
    CELL_BUST_BODY = 13,
};

// Not a cell code: asks spawnCookies for a kind drawn from the CookieMix.
constexpr std::int32_t SPAWN_RANDOM = 12;

// The grid, row by row; written only through paintCell.
extern std::int32_t playfield[ROWS][COLS];

// The code at (row, col); a cell outside the grid reads as CELL_BORDER.
std::int32_t cellAt(std::int32_t row, std::int32_t col);

// Stores the code, then draws the cell at once.
void paintCell(std::int32_t row, std::int32_t col, std::int32_t code);

// Paints the ring of rows 0 and 35 and columns 0 and 60 as CELL_BORDER.
void drawBorder();

struct Cell {
    std::int32_t row;
    std::int32_t col;
};

// The 40-entry table a random cookie kind is drawn from.
extern const std::int32_t COOKIE_MIX[40];

// Lays the game's 50 random obstacle segments.
void placeObstacles();

// The level of a new game, in its order: every cell painted empty, the
// border, the obstacles, then the first 24 cookies.
void buildLevel();

// A random empty cell of the spawn region; none when the region is full.
std::optional<Cell> findEmptyCell();

// Places count cookies of kind code (or each drawn from the mix for
// SPAWN_RANDOM) on empty cells of the spawn region.
void spawnCookies(std::int32_t count, std::int32_t code);
