// PNG files in exact colours, for people to look at: the headless kit's
// canvas through the palette, and any RGB picture such as a window's
// screenshot. Apart from the kit, so that no backend needs libpng. The
// Windows build, which has no libpng, writes binary PPM files instead
// (tests/windows/canvas_ppm.cpp).
#pragma once

#include <cstdint>
#include <string>

// The end of the names of the files these write: ".png", or ".ppm".
extern const char* const PICTURE_EXTENSION;

// Writes width x height pixels, three bytes each, row by row; false on failure.
bool writeRgbPng(const std::string& path, int width, int height, const std::uint8_t* rgb);

// Writes the canvas in the palette's colours; false on failure.
bool writeCanvasPng(const std::string& path);
