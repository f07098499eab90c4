// Where and how large a backend shows the canvas, and the copy of a changed
// region of the canvas into a pixel buffer at that size. One rule for every
// backend: the picture fills the drawing area at the fit f = min(W / 640,
// H / 480), drawn at the whole number N = floor(f) when N >= 1 and N >= 0.8 f
// (exact N x N blocks), else at f itself, centred on black. At a fractional
// scale each output pixel gets the colours of the canvas pixels it covers,
// weighted by how much of it each covers. Pure code: every backend that
// shows the picture and the tests share it.
#pragma once

#include "graphics/canvas.h"

#include <cstdint>

namespace kit {

// The scale as a fraction num / den in lowest terms (den 1 for a whole
// number), the picture's size in the drawing area, and the position of its
// top-left corner there. The picture is floor(640 f) x floor(480 f) pixels,
// so at a fraction the two directions differ by under one pixel in all.
struct Placement {
    int num = 1, den = 1;
    int width = WIDTH, height = HEIGHT;
    int left = 0, top = 0;
    bool whole() const { return den == 1; }
};

// The smallest scale: an area under 160 x 120 shows the picture at 160 x 120,
// cut off at the right and bottom.
constexpr int MIN_SCALE_DEN = 4;

// The placement in a drawing area of the given size in device pixels. With
// `wholeOnly` the scale is the largest whole number that fits, and a
// fraction only when not even 1 fits (the picture still shrinks below
// 640 x 480 and is never cut).
Placement placePicture(int drawableWidth, int drawableHeight, bool wholeOnly = false);

// The placement at the fit f itself, whole or not (down to the smallest
// scale): for a drawing area the program sized to the desktop's scale,
// which the picture is to fill at that scale (1.25 at 125 %, where the
// rule above would keep 1).
Placement placeAtFit(int drawableWidth, int drawableHeight);

// A pixel buffer: rows of `pitch` bytes, `bytesPerPixel` 1 to 4, pixels in
// the machine's byte order as the window surface keeps them. `masks` are
// the bits of each channel in a pixel value, which a blend mixes one by one
// (a zero mask is no channel).
struct PixelBuffer {
    std::uint8_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0, bytesPerPixel = 4;
    std::uint32_t masks[4] = {0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u};
};

// The buffer's rectangle whose pixels show some of the canvas's region
// `changed` at the placement, clipped to the buffer: at a fraction it takes
// in the pixels at its edges that the region covers only in part.
Rect scaledRegion(const Rect& changed, const Placement& at, int bufferWidth, int bufferHeight);

// Copies the changed region of the canvas into the buffer at the placement,
// each index through `colours`, and returns the rectangle it wrote
// (scaledRegion; empty when none of it shows). A pixel that covers canvas
// pixels of one colour gets that colour's value exactly.
Rect copyScaled(const Canvas& from, const Rect& changed, const Placement& at,
                const std::uint32_t colours[16], const PixelBuffer& to);

// Copies each of the count changed regions (at most DIRTY_RECTS) as
// copyScaled does, and keeps in `wrote` the rectangles written, those that
// show; returns how many it kept.
int copyScaledAll(const Canvas& from, const Rect* changed, int count, const Placement& at,
                  const std::uint32_t colours[16], const PixelBuffer& to, Rect wrote[DIRTY_RECTS]);

}  // namespace kit
