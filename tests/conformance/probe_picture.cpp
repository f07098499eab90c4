// The probe's picture: colour strips, a star of lines, crash crosses, bars
// and lines cut by all four edges, and text in several colours.
#include "probe_picture.h"

#include "graphics/graphics.h"

namespace {

void box(int colour, int left, int top, int right, int bottom) {
    setcolor(colour);
    setfillstyle(SOLID_FILL, colour);
    bar(left, top, right, bottom);
}

}  // namespace

void drawTestPicture() {
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    // Every colour in a strip of its own, over grey so that black shows too.
    box(LIGHTGRAY, 0, 0, 640, 70);
    for (int c = 0; c < 16; ++c) box(c, c * 40, 5, c * 40 + 40, 65);

    // A star of lines through all octants, and crash crosses in three cells.
    for (int i = 0; i < 16; ++i) {
        setcolor(i == 0 ? WHITE : i);
        int dx = (i % 4 + 1) * 15, dy = (i / 4 + 1) * 12;
        int sx = i & 1 ? -1 : 1, sy = i & 2 ? -1 : 1;
        line(160, 200, 160 + sx * dx, 200 + sy * dy);
        line(160, 200, 160 + sy * dy, 200 + sx * dx);
    }
    for (int cell = 0; cell < 3; ++cell) {
        int x = 300 + cell * 10, y = 150;
        box(cell == 0 ? GREEN : cell == 1 ? LIGHTGREEN : MAGENTA, x, y, x + 10, y + 10);
        setcolor(RED);
        line(x + 9, y + 1, x + 1, y + 9);
        line(x + 1, y + 1, x + 9, y + 9);
    }

    // Bars and lines that run off every edge.
    box(YELLOW, -10, 300, 15, 320);
    box(CYAN, 625, 300, 700, 320);
    box(BROWN, 620, 470, 700, 600);
    box(LIGHTRED, -5, 470, 12, 490);
    setcolor(LIGHTBLUE);
    line(-50, 330, 700, 360);
    line(600, -20, 640, 479);
    setcolor(DARKGRAY);
    line(0, 479, 639, 479);

    // Text, opaque on its black box, over colour.
    box(BLUE, 100, 380, 540, 460);
    setcolor(WHITE);
    outtextxy(170, 390, "Welcome to QUORVEL!");
    setcolor(YELLOW);
    outtextxy(120, 420, "Game Over. Play again? (Y/N)");
    setcolor(LIGHTMAGENTA);
    outtextxy(400, 230, "Score: 12345  ");
    setcolor(LIGHTCYAN);
    outtextxy(600, 260, "Clipped text");
}

// Three changed rectangles apart from each other, so that a backend that
// shows only some of a present's rectangles is seen. The first starts on
// an odd column and is an odd number of pixels wide, which the window's
// two-pixels-at-a-time copy must get right at both ends.
void drawTestChange() {
    box(MAGENTA, 251, 250, 350, 290);
    setcolor(WHITE);
    outtextxy(261, 260, "150");
    box(LIGHTGREEN, 501, 121, 538, 140);
    box(WHITE, 33, 411, 36, 444);
}

void drawTestTick(int n) {
    const int place = n % 61, colour = 1 + n % 15;
    box(colour, 20 + place * 10, 466, 28 + place * 10, 474);
}
