// A charge meter: 0 to 20 charges shown as a bar of 20-pixel units.
#pragma once

#include "graphics/graphics.h"

#include <cstdint>

class Meter {
public:
    Meter(std::int32_t x, std::int32_t y, std::int32_t colour);

    void paintBar(std::int32_t barColour, std::int32_t units);
    void redraw();
    void reset();
    bool isEmpty() const;
    void adjust(std::int32_t delta);

    std::int32_t charges() const { return value; }
    std::int32_t unitsShown() const { return shown; }

private:
    std::int32_t colour;
    std::int32_t capacity;
    std::int32_t value;
    std::int32_t shown;
    std::int32_t x;
    std::int32_t y;
};

// The two meters' strips in the band above the Playfield, one under the
// other, each in the outer colour of the cookie that fills it.
inline Meter bustMeterInBand() { return Meter(200, 60, BLUE); }
inline Meter autoMeterInBand() { return Meter(200, 80, YELLOW); }
