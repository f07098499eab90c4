// The status lines above the Playfield: Speed and Score, Lives with the
// cookie legend, and Length. Each line is drawn over the old one on its
// opaque box; the trailing spaces cover the digits of a longer old number.
#include "display/status.h"

#include <charconv>
#include <cstring>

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

// A status line: its label, the number and the trailing spaces. Built with
// to_chars rather than snprintf, whose first call after a turn's wait runs
// some microseconds of cold code, and the Speed line is drawn every turn.
struct StatusText {
    char text[40];

    StatusText(const char* label, std::int32_t value, const char* pad) {
        const std::size_t labelLength = std::strlen(label);
        std::memcpy(text, label, labelLength);
        char* end = std::to_chars(text + labelLength, text + sizeof text, value).ptr;
        std::strcpy(end, pad);
    }
};

}  // namespace

void showSpeed(std::int32_t turnDelay) {
    setcolor(WHITE);
    outtextxy(0, 0, StatusText("Speed: ", SLOWEST_DELAY - turnDelay, "  ").text);
}

void addScore(std::int32_t points) {
    score += points;
    setcolor(WHITE);
    outtextxy(400, 0, StatusText("Score: ", score, "  ").text);
}

void showLives(std::int32_t lives) {
    setcolor(WHITE);
    outtextxy(0, 30, StatusText("Lives: ", lives, " ").text);
    for (const LegendLabel& label : COOKIE_LEGEND) {
        setcolor(label.colour);
        outtextxy(label.x, label.y, label.text);
    }
}

void showLength(std::int32_t length) {
    // Length can fall by several digits at a new life, so its line is blacked out first.
    setcolor(BLACK);
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 60, 180, 80);
    setcolor(WHITE);
    outtextxy(0, 60, StatusText("Length: ", length, "  ").text);
}
