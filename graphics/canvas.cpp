// Pixel-exact raster operations: half-open bars, lines without their final
// point, stroke text on an opaque box. Every write is clipped to the canvas
// and only pixels whose value really changes widen the dirty region.
#include "graphics/canvas.h"

#include "graphics/font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kit {

const Rgb PALETTE[16] = {
    {0, 0, 0},       {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {165, 42, 42},   {211, 211, 211},
    {47, 79, 79},    {173, 216, 230}, {32, 178, 170},  {224, 255, 255},
    {240, 128, 128}, {219, 112, 147}, {255, 255, 0},   {255, 255, 255},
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

// Fills an already clipped rectangle, tracking what really changed.
void fill(Rect r, std::uint8_t c) {
    int minX = r.right, maxX = r.left - 1, minY = -1, maxY = -1;
    for (int y = r.top; y < r.bottom; ++y) {
        std::uint8_t* row = canvas.pixels[y];
        bool changed = false;
        for (int x = r.left; x < r.right; ++x) {
            if (row[x] != c) {
                if (!changed) {
                    minX = std::min(minX, x);
                    changed = true;
                }
                maxX = std::max(maxX, x);
                row[x] = c;
            }
        }
        if (changed) {
            if (minY < 0) minY = y;
            maxY = y;
        }
    }
    if (minY >= 0) widenDirty(minX, minY, maxX + 1, maxY + 1);
}

Rect clipToCanvas(Rect r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, WIDTH);
    r.bottom = std::min(r.bottom, HEIGHT);
    return r;
}

void plot(int x, int y, std::uint8_t c, const Rect& clip) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    if (canvas.pixels[y][x] == c) return;
    canvas.pixels[y][x] = c;
    widenDirty(x, y, x + 1, y + 1);
}

// Steps along the major axis from (x1, y1), leaving out (x2, y2), the minor
// coordinate rounded to the nearest pixel. Only the steps whose major
// coordinate lies inside the clip are visited, so even absurd coordinates
// cost at most one canvas width.
void rasterLine(long long x1, long long y1, long long x2, long long y2, std::uint8_t c,
                const Rect& clip) {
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
        long long minor = minorStart + minorDir * ((2 * i * absMinor + n) / (2 * n));
        long long x = xMajor ? major : minor;
        long long y = xMajor ? minor : major;
        if (y < clip.top || y >= clip.bottom || x < clip.left || x >= clip.right) continue;
        plot(static_cast<int>(x), static_cast<int>(y), c, clip);
    }
}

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
    rasterLine(x1, y1, x2, y2, index(color), CANVAS_RECT);
}

int textWidth(const char* text) {
    long long w = 0;
    for (const char* p = text; *p; ++p) w += glyphFor(static_cast<unsigned char>(*p)).advance;
    return static_cast<int>(std::min<long long>(w, 1 << 30));
}

void canvasText(int x, int y, const char* text, int color) {
    long long right = static_cast<long long>(x) + textWidth(text);
    Rect box{x, y, static_cast<int>(std::min<long long>(right, 1 << 30)), y + TEXT_HEIGHT};
    Rect clip = clipToCanvas(box);
    if (clip.empty()) return;
    fill(clip, 0);
    std::uint8_t c = index(color);
    long long penX = x;
    for (const char* p = text; *p; ++p) {
        const Glyph& g = glyphFor(static_cast<unsigned char>(*p));
        if (penX >= clip.right) break;
        // Strokes are polylines; each segment leaves out its final point and
        // the next one starts there, so only a stroke's last point is added.
        const GlyphPoint* pts = FONT_POINTS + g.first;
        for (int i = 0; i < g.count; ++i) {
            const GlyphPoint& a = pts[i];
            long long ax = penX + a.x, ay = y + a.y;
            if (i + 1 < g.count && !pts[i + 1].penUp) {
                const GlyphPoint& b = pts[i + 1];
                long long bx = penX + b.x, by = y + b.y;
                rasterLine(ax, ay, bx, by, c, clip);
            } else if (ax >= clip.left && ax < clip.right && ay >= clip.top && ay < clip.bottom) {
                plot(static_cast<int>(ax), static_cast<int>(ay), c, clip);
            }
        }
        penX += g.advance;
    }
}

} // namespace kit
