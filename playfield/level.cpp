// The level of a game: random obstacle segments, and cookies placed on empty
// cells of the spawn region.
#include <cstdlib>

#include "playfield/playfield.h"

// Half plain, two in five speed, one in forty for each special kind.
const std::int32_t COOKIE_MIX[40] = {
    CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,
    CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,
    CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,
    CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,      CELL_COOKIE,
    CELL_FAST_COOKIE, CELL_FAST_COOKIE, CELL_FAST_COOKIE, CELL_FAST_COOKIE, CELL_FAST_COOKIE,
    CELL_FAST_COOKIE, CELL_FAST_COOKIE, CELL_FAST_COOKIE, CELL_FAST_COOKIE, CELL_FAST_COOKIE,
    CELL_FAST_COOKIE, CELL_FAST_COOKIE, CELL_FAST_COOKIE, CELL_FAST_COOKIE, CELL_FAST_COOKIE,
    CELL_FAST_COOKIE, CELL_BUST_COOKIE, CELL_MORE_COOKIE, CELL_LIFE_COOKIE, CELL_AUTO_COOKIE,
};

namespace {

constexpr int OBSTACLE_SEGMENTS = 50;
constexpr int LAST_OBSTACLE_ROW = 34;
constexpr int LAST_OBSTACLE_COL = 59;

// Cookies land only on rows 2-33, columns 2-58, never along the inner wall.
constexpr int SPAWN_FIRST_ROW = 2;
constexpr int SPAWN_ROWS = 32;
constexpr int SPAWN_FIRST_COL = 2;
constexpr int SPAWN_COLS = 57;

bool spawnRegionHasEmptyCell() {
    for (int row = SPAWN_FIRST_ROW; row < SPAWN_FIRST_ROW + SPAWN_ROWS; ++row) {
        for (int col = SPAWN_FIRST_COL; col < SPAWN_FIRST_COL + SPAWN_COLS; ++col) {
            if (playfield[row][col] == CELL_EMPTY) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void placeObstacles() {
    for (int segment = 0; segment < OBSTACLE_SEGMENTS; ++segment) {
        std::int32_t startRow = std::rand() % 24 + 3;
        std::int32_t startCol = std::rand() % 57 + 2;
        std::int32_t length = std::rand() % 14 + 1;
        // Segments start on even cells only, which keeps rows 1-3 clear for the start.
        startRow += startRow % 2;
        startCol += startCol % 2;
        if (std::rand() % 2 == 1) {
            for (std::int32_t row = startRow; row <= startRow + length && row <= LAST_OBSTACLE_ROW;
                 ++row) {
                paintCell(row, startCol, CELL_OBSTACLE);
            }
        } else {
            for (std::int32_t col = startCol; col <= startCol + length && col <= LAST_OBSTACLE_COL;
                 ++col) {
                paintCell(startRow, col, CELL_OBSTACLE);
            }
        }
    }
}

void buildLevel() {
    // Every cell repainted, so nothing of the last game stays in the grid.
    for (std::int32_t row = 0; row < ROWS; ++row) {
        for (std::int32_t col = 0; col < COLS; ++col) paintCell(row, col, CELL_EMPTY);
    }
    drawBorder();
    placeObstacles();
    spawnCookies(20, SPAWN_RANDOM);
    spawnCookies(1, CELL_MORE_COOKIE);
    spawnCookies(1, CELL_BUST_COOKIE);
    spawnCookies(1, CELL_AUTO_COOKIE);
    spawnCookies(1, CELL_LIFE_COOKIE);
}

std::optional<Cell> findEmptyCell() {
    // The region is scanned only after a miss, so a hit costs nothing extra and the
    // draws are the same as a plain retry loop whenever an empty cell exists.
    bool regionChecked = false;
    for (;;) {
        std::int32_t row = std::rand() % SPAWN_ROWS + SPAWN_FIRST_ROW;
        std::int32_t col = std::rand() % SPAWN_COLS + SPAWN_FIRST_COL;
        if (playfield[row][col] == CELL_EMPTY) {
            return Cell{row, col};
        }
        if (!regionChecked) {
            if (!spawnRegionHasEmptyCell()) {
                return std::nullopt;
            }
            regionChecked = true;
        }
    }
}

void spawnCookies(std::int32_t count, std::int32_t code) {
    for (std::int32_t i = 0; i < count; ++i) {
        std::optional<Cell> cell = findEmptyCell();
        if (!cell) {
            // A full region has no room for this cookie; it is simply not placed.
            continue;
        }
        std::int32_t kind = code == SPAWN_RANDOM ? COOKIE_MIX[std::rand() % 40] : code;
        paintCell(cell->row, cell->col, kind);
    }
}
