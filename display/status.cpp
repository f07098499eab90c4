// The status lines above the Playfield: Speed and Score, Lives with the
// cookie legend, and Length. Each line is drawn over the old one on its
// opaque box; the trailing spaces cover the digits of a longer old number.
#include "display/status.h"

#include <cstdio>

#include "display/pace.h"
#include "graphics/graphics.h"

std::int32_t score = 0;

namespace {

struct LegendLabel {
    int x;
    int y;
    const char* text;
    int colour;
};

// Each special cookie named in its own outer colour.
constexpr LegendLabel COOKIE_LEGEND[] = {
    {150, 30, "Cookies:", WHITE}, {280, 30, "Bust,", BLUE},  {370, 30, "Life,", WHITE},
    {460, 30, "More,", CYAN},     {550, 30, "Auto", YELLOW},
};

}  // namespace

void showSpeed(std::int32_t turnDelay) {
    char text[80];
    setcolor(WHITE);
    std::snprintf(text, sizeof text, "Speed: %d  ", static_cast<int>(SLOWEST_DELAY - turnDelay));
    outtextxy(0, 0, text);
}

void addScore(std::int32_t points) {
    char text[80];
    score += points;
    setcolor(WHITE);
    std::snprintf(text, sizeof text, "Score: %d  ", static_cast<int>(score));
    outtextxy(400, 0, text);
}

void showLives(std::int32_t lives) {
    char text[80];
    setcolor(WHITE);
    std::snprintf(text, sizeof text, "Lives: %d ", static_cast<int>(lives));
    outtextxy(0, 30, text);
    for (const LegendLabel& label : COOKIE_LEGEND) {
        setcolor(label.colour);
        outtextxy(label.x, label.y, label.text);
    }
}

void showLength(std::int32_t length) {
    char text[80];
    // Length can fall by several digits at a new life, so its line is blacked out first.
    setcolor(BLACK);
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 60, 180, 80);
    setcolor(WHITE);
    std::snprintf(text, sizeof text, "Length: %d  ", static_cast<int>(length));
    outtextxy(0, 60, text);
}
