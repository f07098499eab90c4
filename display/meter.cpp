// The charge meter: a count of 0 to 20 kept in step with its bar on screen.
#include "display/meter.h"

#include "graphics/graphics.h"

namespace {

constexpr std::int32_t METER_CAPACITY = 20;
constexpr std::int32_t UNIT_WIDTH = 20;
constexpr std::int32_t BAR_HEIGHT = 20;

}  // namespace

Meter::Meter(std::int32_t x, std::int32_t y, std::int32_t colour)
    : colour(colour % 16), capacity(METER_CAPACITY), value(0), shown(0), x(x), y(y) {}

void Meter::paintBar(std::int32_t barColour, std::int32_t units) {
    setcolor(barColour);
    setfillstyle(SOLID_FILL, barColour);
    bar(x, y, x + units * UNIT_WIDTH, y + BAR_HEIGHT);
}

void Meter::redraw() { paintBar(colour, value); }

void Meter::reset() {
    paintBar(BLACK, capacity);
    value = 0;
    shown = 0;
}

bool Meter::isEmpty() const { return value == 0; }

void Meter::adjust(std::int32_t delta) {
    // Summed wide so that no delta can overflow before the clamp.
    std::int64_t next = static_cast<std::int64_t>(value) + delta;
    if (next < 0) next = 0;
    if (next > capacity) next = capacity;
    value = static_cast<std::int32_t>(next);
    // Erase exactly the units drawn last, then draw the whole new bar.
    paintBar(BLACK, shown);
    paintBar(colour, value);
    shown = value;
}
