// The known picture that the window tests draw in a real window and in the
// headless kit, to compare the two pixel for pixel.
#pragma once

#include <array>

// All sixteen colours, lines in every direction and clipped at the edges,
// bars and text, drawn with the eleven calls only.
void drawTestPicture();

// A change drawn over the picture later on.
void drawTestChange();

// The sixteen colours as the window must show them, index by index.
constexpr std::array<std::array<int, 3>, 16> COLOUR_TABLE = {{
    {0, 0, 0},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {165, 42, 42},
    {211, 211, 211},
    {47, 79, 79},
    {173, 216, 230},
    {32, 178, 170},
    {224, 255, 255},
    {240, 128, 128},
    {219, 112, 147},
    {255, 255, 0},
    {255, 255, 255},
}};
