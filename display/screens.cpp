// The title screen, which sets the text style of the whole run, and the
// closing screen.
#include "display/screens.h"

#include "graphics/graphics.h"

void showTitle() {
    // The grey box first, the blue one over it: a shadow to the right and below.
    setcolor(LIGHTGRAY);
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(110, 110, 550, 350);
    setcolor(BLUE);
    setfillstyle(SOLID_FILL, BLUE);
    bar(100, 100, 540, 340);
    setcolor(WHITE);
    // The one text style of the run; nothing sets another, cleardevice keeps it.
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    outtextxy(170, 150, "Welcome to QUORVEL!");
    outtextxy(180, 220, "by Brannoc");
    outtextxy(220, 290, "ver 2.0");
    outtextxy(300, 440, "Press any key...");
}

void showGoodbye() {
    cleardevice();
    setcolor(RED);
    outtextxy(180, 150, "Thanks for playing");
    outtextxy(180, 240, "Now go make your own game.");
    setcolor(WHITE);
    outtextxy(300, 440, "Press any key to quit...");
}
