// The game's only view of the platform: eleven classic BGI calls and their
// constants. Every drawing call writes into a 640 x 480 canvas of colour
// indices 0-15; the window shows it when the game services the window
// (inside getch, kbhit and delay).
#pragma once

enum {
    BLACK = 0,
    BLUE = 1,
    GREEN = 2,
    CYAN = 3,
    RED = 4,
    MAGENTA = 5,
    BROWN = 6,
    LIGHTGRAY = 7,
    DARKGRAY = 8,
    LIGHTBLUE = 9,
    LIGHTGREEN = 10,
    LIGHTCYAN = 11,
    LIGHTRED = 12,
    LIGHTMAGENTA = 13,
    YELLOW = 14,
    WHITE = 15
};

enum { DETECT = 0 };
enum { SOLID_FILL = 1 };
enum { TRIPLEX_FONT = 1 };
enum { HORIZ_DIR = 0 };

// Opens the 640 x 480 window, black, drawing colour WHITE, solid fill,
// text at its top-left point. Ends the process with one line on stderr and
// status 1 when no window can be opened.
void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);

// Colour (0-15) of later lines and text.
void setcolor(int color);

// Colour (0-15) of later bar fills; the pattern is always solid.
void setfillstyle(int pattern, int color);

// Fills left <= x < right, top <= y < bottom in the fill colour, no outline;
// an empty rectangle paints nothing; clipped to the window.
void bar(int left, int top, int right, int bottom);

// One-pixel line in the drawing colour from (x1, y1) towards (x2, y2); the
// final point itself is not drawn; clipped to the window.
void line(int x1, int y1, int x2, int y2);

// Accepted for the classic programs and changes nothing that shows: the kit
// has one face, and all text is drawn in it whatever the arguments (the
// stroke serif face, left to right, 20 pixels high, about 14 pixels a
// character).
void settextstyle(int font, int direction, int charsize);

// Paints the text's whole box BLACK (top-left at (x, y), every character's
// advance wide, trailing spaces included), then the glyphs in the drawing
// colour, never outside that box.
void outtextxy(int x, int y, const char* textstring);

// Blacks out the whole window; the colours stay as they were.
void cleardevice();

// Waits, servicing the window, until a key is queued; removes and returns
// the oldest one as a character code 0-255.
int getch();

// Services every pending window event without waiting; tells whether a key
// is queued, removing none.
int kbhit();

// Returns after at least ms milliseconds, servicing the window meanwhile;
// keys typed meanwhile stay queued.
void delay(unsigned ms);

// The one call beyond the BGI: a game has ended with this score and the
// serpent at this length. The kit keeps the player's ten best games and
// the game's recording; it draws nothing, returns at once and never fails
// (the writing waits for the next getch that waits for a key).
void recordgame(int score, int length);

// Supplied by the program, not by the kit: each program that links the
// window defines both (game/main.cpp for the game).
//   BGI_WINDOW_CAPTION  the window's caption.
//   BGI_PROGRAM_NAME    the start of the one line initgraph prints when no
//                       window can be opened: "<name>: cannot open ...".
extern const char* const BGI_WINDOW_CAPTION;
extern const char* const BGI_PROGRAM_NAME;
