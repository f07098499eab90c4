// Until the game flow lands: open the window, wait for a key.
#include "game/game_state.h"

void runProgram() {
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    setcolor(WHITE);
    outtextxy(170, 150, "Welcome to QUORVEL!");
    getch();
}
