// The setup of one game: a fresh serpent, a newly laid out Playfield, the
// instructions and the start key, the status lines and the meters.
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
    startLife(state);
    buildLevel();

    state.crashed = false;
    score = 0;
    state.lives = START_LIVES;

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
    refillAutoCharges(state);
    state.roundActive = true;
}
