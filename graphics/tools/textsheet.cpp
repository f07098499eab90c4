// Draws the game's texts with the headless kit and writes them to a PNG, so
// the typeface can be looked at as a player sees it: textsheet OUT.png
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "support/canvas_png.h"

#include <cstdio>

namespace {

// One text in the palette colour and at the position that outtextxy is given for it.
struct Sample {
    int x, y, color;
    const char* text;
};

// Rows stacked 20 pixels apart, the height of fontgen's text box, show whether neighbouring lines
// touch; the last, at 460, ends at 480, the canvas's bottom edge. The two light gray rows hold
// codes 32 to 126 in order, split after S: 52 and 43 characters, the 95 glyphs fontgen writes.
const Sample SAMPLES[] = {
    {0, 0, WHITE, "Speed: 150  "},
    {400, 0, WHITE, "Score: 12345  "},
    {0, 30, WHITE, "Lives: 3 "},
    {150, 30, WHITE, "Cookies:"},
    {280, 30, BLUE, "Bust,"},
    {370, 30, WHITE, "Life,"},
    {460, 30, CYAN, "More,"},
    {550, 30, YELLOW, "Auto"},
    {0, 60, WHITE, "Length: 30  "},
    {200, 90, WHITE, "Game Over. Play again? (Y/N)"},
    {250, 120, WHITE, "Press SPACE to continue"},
    {0, 150, YELLOW, "Use arrow keys on keypad for direction"},
    {0, 170, YELLOW, "or use < to turn left, and > to turn right"},
    {0, 190, YELLOW, "Q or ESC to quit game."},
    {0, 210, YELLOW, "Press any key to start..."},
    {170, 250, WHITE, "Welcome to QUORVEL!"},
    {180, 280, WHITE, "by Brannoc"},
    {220, 310, WHITE, "ver 2.0"},
    {300, 340, WHITE, "Press any key..."},
    {0, 380, LIGHTGRAY, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRS"},
    {0, 410, LIGHTGRAY, "TUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"},
    {0, 440, RED, "Thanks for playing"},
    {0, 460, RED, "Now go make your own game."},
    {380, 460, WHITE, "Press any key to quit..."},
};

}  // namespace

// Exits with 2 for a wrong argument count and 1 when the PNG cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: textsheet OUT.png\n");
        return 2;
    }
    kit::headlessReset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    // The font set above holds for every sample, while the colour changes with each and must be
    // set before its text is drawn.
    for (const Sample& s : SAMPLES) {
        setcolor(s.color);
        outtextxy(s.x, s.y, s.text);
    }
    // Takes only the path and reads the kit's canvas, so it has to follow the drawing.
    if (!writeCanvasPng(argv[1])) {
        std::fprintf(stderr, "textsheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
