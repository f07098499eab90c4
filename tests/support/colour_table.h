// The sixteen colours as the window must show them, by colour number: the
// tests' own copy, so that a wrong entry in the kit's palette is caught.
#pragma once

#include <cstdint>

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb COLOURS[16] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 0},    {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {165, 42, 42},  {211, 211, 211},
    {47, 79, 79},    {173, 216, 230}, {32, 178, 170}, {224, 255, 255},
    {240, 128, 128}, {219, 112, 147}, {255, 255, 0},  {255, 255, 255},
};
