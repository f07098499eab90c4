// Pixel-exact raster operations: half-open bars, lines without their final
// point, stroke text on an opaque box. Every write is clipped to the canvas
// and only pixels whose value really changes widen the dirty region.
#include "graphics/canvas.h"

#include "graphics/font.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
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

void widenDirty(int left, int top, int right, int bottom) {
    Rect& d = canvas.dirty;
    if (d.empty()) {
        d = {left, top, right, bottom};
        return;
    }
    d.left = std::min(d.left, left);
    d.top = std::min(d.top, top);
    d.right = std::max(d.right, right);
    d.bottom = std::max(d.bottom, bottom);
}

std::uint8_t index(int color) { return static_cast<std::uint8_t>(color & 15); }

// Writes value(x, y) into every pixel of an already clipped rectangle and
// widens the dirty region by the bounds of the pixels that really changed.
template <typename Value>
void writeRect(Rect r, Value value) {
    int minX = r.right, maxX = r.left - 1, minY = -1, maxY = -1;
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint8_t* row = canvas.pixels[y];
        bool changed = false;
        for (int x = r.left; x < r.right; ++x) {
            std::uint8_t v = value(x, y);
            if (row[x] != v) {
                if (!changed) {
                    minX = std::min(minX, x);
                    changed = true;
                }
                maxX = std::max(maxX, x);
                row[x] = v;
            }
        }
        if (changed) {
            if (minY < 0) minY = y;
            maxY = y;
        }
    }
    if (minY >= 0) widenDirty(minX, minY, maxX + 1, maxY + 1);
}

void fill(Rect r, std::uint8_t c) {
    writeRect(r, [c](int, int) { return c; });
}

Rect clipToCanvas(Rect r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, WIDTH);
    r.bottom = std::min(r.bottom, HEIGHT);
    return r;
}

// Steps along the major axis from (x1, y1), leaving out (x2, y2), the minor
// coordinate rounded to the nearest pixel, and hands every point inside the
// clip to put(x, y). Only the steps whose major coordinate lies inside the
// clip are visited, so even absurd coordinates cost at most one canvas width.
template <typename Put>
void rasterLine(long long x1, long long y1, long long x2, long long y2, const Rect& clip, Put put) {
    // Coordinates span up to 2^33, so the rounding product of a far line
    // needs 128 bits; lines of sane length round in 64.
    __extension__ typedef __int128 Wide;
    long long dx = x2 - x1, dy = y2 - y1;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (n == 0) return;
    long long majorStart = xMajor ? x1 : y1;
    long long majorDir = (xMajor ? dx : dy) < 0 ? -1 : 1;
    long long minorStart = xMajor ? y1 : x1;
    long long minorDelta = xMajor ? dy : dx;
    long long lo = xMajor ? clip.left : clip.top;
    long long hi = (xMajor ? clip.right : clip.bottom) - 1;
    // The range of i for which majorStart + i * majorDir lies in [lo, hi].
    long long iFirst, iLast;
    if (majorDir > 0) {
        iFirst = lo - majorStart;
        iLast = hi - majorStart;
    } else {
        iFirst = majorStart - hi;
        iLast = majorStart - lo;
    }
    iFirst = std::max(iFirst, 0LL);
    iLast = std::min(iLast, n - 1);
    long long absMinor = std::llabs(minorDelta);
    long long minorDir = minorDelta < 0 ? -1 : 1;
    for (long long i = iFirst; i <= iLast; ++i) {
        long long major = majorStart + i * majorDir;
        long long step = n < (1LL << 30)
                             ? (2 * i * absMinor + n) / (2 * n)
                             : static_cast<long long>((Wide{2} * i * absMinor + n) / (Wide{2} * n));
        long long minor = minorStart + minorDir * step;
        long long x = xMajor ? major : minor;
        long long y = xMajor ? minor : major;
        if (y < clip.top || y >= clip.bottom || x < clip.left || x >= clip.right) continue;
        put(static_cast<int>(x), static_cast<int>(y));
    }
}

// Sets one canvas pixel, widening the dirty region only for a real change.
void plot(int x, int y, std::uint8_t c) {
    if (canvas.pixels[y][x] == c) return;
    canvas.pixels[y][x] = c;
    widenDirty(x, y, x + 1, y + 1);
}

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

const Rect CANVAS_RECT{0, 0, WIDTH, HEIGHT};

} // namespace

void canvasInit() {
    std::memset(canvas.pixels, 0, sizeof canvas.pixels);
    canvas.drawColor = 15;
    canvas.fillColor = 15;
    canvas.textFont = 0;
    canvas.textDirection = 0;
    canvas.textSize = 1;
    markAllDirty();
}

void markAllDirty() { canvas.dirty = CANVAS_RECT; }

Rect takeDirty() {
    Rect d = canvas.dirty;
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
        // Strokes are polylines; each segment leaves out its final point and
        // the next one starts there, so only a stroke's last point is added.
        const GlyphPoint* pts = FONT_POINTS + g.first;
        for (int i = 0; i < g.count; ++i) {
            long long ax = penX + pts[i].x, ay = static_cast<long long>(y) + pts[i].y;
            if (i + 1 < g.count && !pts[i + 1].penUp) {
                rasterLine(ax, ay, penX + pts[i + 1].x, static_cast<long long>(y) + pts[i + 1].y,
                           clip, put);
            } else if (ax >= clip.left && ax < clip.right && ay >= clip.top && ay < clip.bottom) {
                put(static_cast<int>(ax), static_cast<int>(ay));
            }
        }
        penX += g.advance;
    }
    writeRect(clip, [&clip](int px, int py) { return box[py - clip.top][px - clip.left]; });
}

} // namespace kit
