// The Playfield grid, the look of every cell code, and the border ring.
#include "playfield/playfield.h"

#include "graphics/graphics.h"

std::int32_t playfield[ROWS][COLS];

namespace {

// A cell's outer 10 x 10 square and the 4 x 4 core centred in it.
struct CellLook {
    std::int32_t code;
    int outer;
    int core;
};

// The crash mark is not here: it is a cross drawn over the old picture.
constexpr CellLook CELL_LOOKS[] = {
    {CELL_EMPTY, BLACK, BLACK},
    {CELL_BODY, YELLOW, YELLOW},
    {CELL_OBSTACLE, LIGHTGREEN, LIGHTGREEN},
    {CELL_COOKIE, RED, RED},
    {CELL_FAST_COOKIE, RED, BROWN},
    {CELL_LIFE_COOKIE, WHITE, RED},
    {CELL_AUTO_COOKIE, YELLOW, RED},
    {CELL_MORE_COOKIE, CYAN, RED},
    {CELL_BUST_COOKIE, BLUE, RED},
    {CELL_BORDER, GREEN, GREEN},
    {CELL_BUST_BODY, BLUE, BLUE},
};

const CellLook* lookOf(std::int32_t code) {
    for (const CellLook& look : CELL_LOOKS) {
        if (look.code == code) return &look;
    }
    return nullptr;
}

bool inGrid(std::int32_t row, std::int32_t col) {
    return row >= 0 && row < ROWS && col >= 0 && col < COLS;
}

void solidBox(int colour, int left, int top, int right, int bottom) {
    setcolor(colour);
    setfillstyle(SOLID_FILL, colour);
    bar(left, top, right, bottom);
}

}  // namespace

std::int32_t cellAt(std::int32_t row, std::int32_t col) {
    return inGrid(row, col) ? playfield[row][col] : CELL_BORDER;
}

void paintCell(std::int32_t row, std::int32_t col, std::int32_t code) {
    // Nothing outside the grid, and nothing but a known code, ever reaches
    // the grid or the window.
    const CellLook* look = lookOf(code);
    if (!inGrid(row, col) || (code != CELL_CRASH && !look)) return;

    playfield[row][col] = code;
    int x = 20 + 10 * col;
    int y = 100 + 10 * row;
    if (code == CELL_CRASH) {
        // Two red strokes over whatever the cell showed; line leaves out its
        // final point, so the cross stays inside the square.
        setcolor(RED);
        line(x + 9, y + 1, x + 1, y + 9);
        line(x + 1, y + 1, x + 9, y + 9);
        return;
    }
    solidBox(look->outer, x, y, x + 10, y + 10);
    solidBox(look->core, x + 3, y + 3, x + 7, y + 7);
}

void drawBorder() {
    // The sides first, then the top and bottom rows; the corners get painted twice.
    for (std::int32_t row = 0; row < ROWS; ++row) {
        paintCell(row, 0, CELL_BORDER);
        paintCell(row, COLS - 1, CELL_BORDER);
    }
    for (std::int32_t col = 0; col < COLS; ++col) {
        paintCell(0, col, CELL_BORDER);
        paintCell(ROWS - 1, col, CELL_BORDER);
    }
}
