// The setup of one game: a fresh serpent, a repainted and newly laid out
// Playfield, the instructions and the start key, the status lines and the
// meters.
#include "display/status.h"
#include "game/game_state.h"
#include "playfield/playfield.h"

namespace {

constexpr const char* INSTRUCTIONS[] = {
    "Use arrow keys on keypad for direction",
    "or use < to turn left, and > to turn right",
    "Q or ESC to quit game.",
    "Press any key to start...",
};

}  // namespace

void setupGame(GameState& state) {
    cleardevice();
    state.headRow = 1;
    state.headCol = 0;
    state.direction = DIR_RIGHT;
    for (std::int32_t i = 0; i < TRAIL_SIZE; ++i) {
        state.trailRows[i] = 0;
        state.trailCols[i] = 0;
    }
    startTrailIndices(state);

    // Repaint every cell, so nothing of the last game stays in the grid.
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

    state.crashed = false;
    score = 0;
    state.turnDelay = 160;
    state.lives = 3;

    setcolor(YELLOW);
    int y = 0;
    for (const char* text : INSTRUCTIONS) {
        outtextxy(0, y, text);
        y += 20;
    }
    // The start key only starts: it neither steers nor quits.
    getch();

    // Black out the instructions and the early Length line; the Playfield
    // starts below, at y 100.
    setcolor(BLACK);
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, 640, 90);
    showLives(state.lives);
    showLength(state.lengthCounter);
    addScore(0);
    state.bustMeter.reset();
    state.autoMeter.reset();
    state.autoMeter.adjust(+5);
    state.roundActive = true;
}
