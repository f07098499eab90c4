// The whole run: the title, games until the player declines another, and
// the closing screen.
#include "display/screens.h"
#include "display/status.h"
#include "game/game_state.h"

namespace {

// Keys left over from play, a held key's repeats among them, must not
// answer the game-over prompt.
void drainKeys() {
    while (kbhit()) {
        getch();
        delay(50);
    }
}

void askPlayAgain(GameState& state) {
    setcolor(WHITE);
    outtextxy(200, 60, "Game Over. Play again? (Y/N)");
    PromptAnswer answer = ANSWER_NONE;
    while (answer == ANSWER_NONE) answer = playAgainAnswer(getch());
    state.playAgain = answer == ANSWER_YES;
}

void playGame(GameState& state) {
    setupGame(state);
    while (state.roundActive) runTurn(state);
    // The kit keeps the player's best games; nothing of it shows.
    recordgame(score, state.lengthCounter);
    drainKeys();
    askPlayAgain(state);
}

}  // namespace

void runProgram(GameState& state) {
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    // The title stays until any key; the games then start on a cleared window.
    showTitle();
    getch();
    cleardevice();
    state.playAgain = true;
    while (state.playAgain) playGame(state);
    showGoodbye();
    getch();
}
