// Where and how large the window shows the canvas: the largest whole-number
// scale that fits the drawable, centred, and the copy of a changed region of
// the canvas into a pixel buffer at that scale, each canvas pixel an exact
// N x N block. Pure code: the window and browser backends and the tests
// share it.
#pragma once

#include "graphics/canvas.h"

#include <cstdint>

namespace kit {

// The picture's scale and the drawable position of its top-left pixel.
// Below 640 x 480 the scale stays 1 and the picture is cut off at the
// right and bottom, never squeezed.
struct Placement {
    int scale = 1;
    int left = 0, top = 0;
};

Placement placePicture(int drawableWidth, int drawableHeight);

// A pixel buffer: rows of `pitch` bytes, `bytesPerPixel` 1 to 4, pixels in
// the machine's byte order as the window surface keeps them.
struct PixelBuffer {
    std::uint8_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0, bytesPerPixel = 4;
};

// Copies the changed region of the canvas into the buffer at the placement,
// each index through `colours`, and returns the buffer's rectangle that it
// wrote (clipped to the buffer; empty when none of it shows).
Rect copyScaled(const Canvas& from, const Rect& changed, const Placement& at,
                const std::uint32_t colours[16], const PixelBuffer& to);

}  // namespace kit
