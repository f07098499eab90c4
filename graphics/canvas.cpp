// Pixel-exact raster operations: half-open bars, lines without their final
// point, stroke text on an opaque box. Every write is clipped to the canvas
// and only pixels whose value really changes are added to the changed
// region, a short list of rectangles.
#include "graphics/canvas.h"

#include "graphics/font.h"
#include "graphics/raster_line.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace kit {

const Rgb PALETTE[16] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 0},    {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {165, 42, 42},  {211, 211, 211},
    {47, 79, 79},    {173, 216, 230}, {32, 178, 170}, {224, 255, 255},
    {240, 128, 128}, {219, 112, 147}, {255, 255, 0},  {255, 255, 255},
};

Canvas canvas;

namespace {

// Whether two rectangles overlap or meet at an edge or a corner.
bool touching(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

long long area(const Rect& r) {
    return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

void removeAt(DirtyRegion& region, int i) { region.rects[i] = region.rects[--region.count]; }

}  // namespace

Rect joined(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// A joined rectangle may reach others, so joining goes on until the new
// rectangle touches none; then it takes a free place or, with none left,
// joins the one it grows least.
void addDirty(DirtyRegion& region, Rect r) {
    if (r.empty()) return;
    for (;;) {
        int touched = -1;
        for (int i = 0; i < region.count && touched < 0; ++i)
            if (touching(region.rects[i], r)) touched = i;
        if (touched < 0 && region.count < DIRTY_RECTS) {
            region.rects[region.count++] = r;
            return;
        }
        if (touched < 0) {
            long long leastGrowth = -1;
            for (int i = 0; i < region.count; ++i) {
                const long long growth = area(joined(region.rects[i], r)) - area(region.rects[i]);
                if (leastGrowth < 0 || growth < leastGrowth) {
                    leastGrowth = growth;
                    touched = i;
                }
            }
        }
        r = joined(region.rects[touched], r);
        removeAt(region, touched);
    }
}

namespace {

void markChanged(int left, int top, int right, int bottom) {
    addDirty(canvas.dirty, {left, top, right, bottom});
}

std::uint8_t index(int color) { return static_cast<std::uint8_t>(color & 15); }

// Copies one row of values per canvas row into an already clipped
// rectangle: rowOf(y) gives the values for row y, starting at r.left. A row
// that already holds them costs one memcmp; the bounds of the pixels that
// really changed are added to the changed region.
template <typename RowOf>
void writeRows(Rect r, RowOf rowOf) {
    int minX = r.right, maxX = r.left - 1, minY = -1, maxY = -1;
    const std::size_t width = static_cast<std::size_t>(r.right - r.left);
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint8_t* row = canvas.pixels[y] + r.left;
        const std::uint8_t* src = rowOf(y);
        if (std::memcmp(row, src, width) == 0) continue;
        int first = 0, last = static_cast<int>(width) - 1;
        while (row[first] == src[first]) ++first;
        while (row[last] == src[last]) --last;
        std::memcpy(row + first, src + first, static_cast<std::size_t>(last - first + 1));
        minX = std::min(minX, r.left + first);
        maxX = std::max(maxX, r.left + last);
        if (minY < 0) minY = y;
        maxY = y;
    }
    if (minY >= 0) markChanged(minX, minY, maxX + 1, maxY + 1);
}

void fill(Rect r, std::uint8_t c) {
    static std::uint8_t line[WIDTH];
    static int lineColour = -1;
    if (lineColour != c) {
        std::memset(line, c, sizeof line);
        lineColour = c;
    }
    writeRows(r, [](int) -> const std::uint8_t* { return line; });
}

Rect clipToCanvas(Rect r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, WIDTH);
    r.bottom = std::min(r.bottom, HEIGHT);
    return r;
}

// Sets one canvas pixel, marking it changed only for a real change.
void plot(int x, int y, std::uint8_t c) {
    if (canvas.pixels[y][x] == c) return;
    canvas.pixels[y][x] = c;
    markChanged(x, y, x + 1, y + 1);
}

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

const Rect CANVAS_RECT{0, 0, WIDTH, HEIGHT};

}  // namespace

void canvasInit() {
    // Rows already black are only compared: a canvas never drawn on stays
    // the system's shared zero page. A window opens black like the canvas,
    // so nothing is left to present.
    canvasClear();
    canvas.drawColor = 15;
    canvas.fillColor = 15;
    canvas.dirty = {};
}

DirtyRegion takeDirty() {
    DirtyRegion d = canvas.dirty;
    canvas.dirty = {};
    return d;
}

void canvasClear() { fill(CANVAS_RECT, 0); }

void canvasBar(int left, int top, int right, int bottom, int color) {
    Rect r = clipToCanvas({left, top, right, bottom});
    if (!r.empty()) fill(r, index(color));
}

void canvasLine(int x1, int y1, int x2, int y2, int color) {
    std::uint8_t c = index(color);
    rasterLine(x1, y1, x2, y2, CANVAS_RECT, [c](int x, int y) { plot(x, y, c); });
}

int textWidth(const char* text) {
    long long w = 0;
    for (const char* p = text; *p && w < INT_MAX; ++p)
        w += glyphFor(static_cast<unsigned char>(*p)).advance;
    return clampToInt(w);
}

void canvasText(int x, int y, const char* text, int color) {
    Rect clip = clipToCanvas({x, y, clampToInt(static_cast<long long>(x) + textWidth(text)),
                              clampToInt(static_cast<long long>(y) + TEXT_HEIGHT)});
    if (clip.empty()) return;
    // The box is composed off the canvas first, so text drawn again over
    // itself changes no canvas pixel and asks for no present.
    static std::uint8_t box[TEXT_HEIGHT][WIDTH];
    const int boxWidth = clip.right - clip.left;
    for (int row = 0; row < clip.bottom - clip.top; ++row)
        std::memset(box[row], 0, static_cast<std::size_t>(boxWidth));
    const std::uint8_t c = index(color);
    auto put = [&clip, c](int px, int py) { box[py - clip.top][px - clip.left] = c; };
    long long penX = x;
    for (const char* p = text; *p && penX < clip.right; ++p) {
        const Glyph& g = glyphFor(static_cast<unsigned char>(*p));
        const GlyphPixel* pixels = FONT_PIXELS + g.pixelFirst;
        for (int k = 0; k < g.pixelCount; ++k) {
            long long px = penX + pixels[k].dx;
            long long py = static_cast<long long>(y) + pixels[k].dy;
            if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom)
                put(static_cast<int>(px), static_cast<int>(py));
        }
        penX += g.advance;
    }
    writeRows(clip, [&clip](int py) -> const std::uint8_t* { return box[py - clip.top]; });
}

std::uint32_t canvasHash() {
    std::uint32_t h = 2166136261u;
    for (const auto& row : canvas.pixels)
        for (const std::uint8_t p : row) h = (h ^ p) * 16777619u;
    return h;
}

}  // namespace kit
