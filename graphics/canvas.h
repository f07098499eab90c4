// The kit's software canvas: 640 x 480 colour indices and the drawing state
// that the BGI calls work on. Pure code, no platform: every backend and the
// tests share it.
#pragma once

#include "graphics/rect.h"

#include <cstdint>

namespace kit {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr int TEXT_HEIGHT = 20;

struct Rgb {
    std::uint8_t r, g, b;
};

// The exact colours the window shows for indices 0-15.
extern const Rgb PALETTE[16];

// The smallest rectangle that holds both.
Rect joined(const Rect& a, const Rect& b);

// The pixels that changed value since the last present, as a short list of
// rectangles that covers every one of them: each write's bounds are added,
// joined with every rectangle they overlap or touch (edges or corners
// meeting), and once the list is full a write that touches none is joined
// with the rectangle that grows least by it.
constexpr int DIRTY_RECTS = 8;
struct DirtyRegion {
    Rect rects[DIRTY_RECTS];
    int count = 0;
    bool empty() const { return count == 0; }
};

// Adds the rectangle to the region by the rule above; an empty one adds
// nothing.
void addDirty(DirtyRegion& region, Rect r);

// All zero until canvasInit, so that the canvas lies in zeroed memory, not
// in the program file, and costs memory only for the rows drawn on.
struct Canvas {
    std::uint8_t pixels[HEIGHT][WIDTH];
    int drawColor;
    int fillColor;
    DirtyRegion dirty;
};

extern Canvas canvas;

// Back to the state initgraph leaves: black, WHITE, solid fill, nothing
// changed since the last present (the window opens black too).
void canvasInit();

// The changed region, which is empty afterwards.
DirtyRegion takeDirty();

void canvasClear();
void canvasBar(int left, int top, int right, int bottom, int color);
void canvasLine(int x1, int y1, int x2, int y2, int color);
// Draws text with its top-left at (x, y) on an opaque black box.
void canvasText(int x, int y, const char* text, int color);
// Width of the text's box: the sum of its characters' advances.
int textWidth(const char* text);

// The FNV-1a hash (32 bits) of the canvas's colour numbers, row by row: how
// the tests name a picture when they compare a backend's presents with the
// headless reference's, one line of hex each.
std::uint32_t canvasHash();

}  // namespace kit
