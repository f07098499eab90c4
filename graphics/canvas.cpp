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

// Copies one row of values per canvas row into an already clipped
// rectangle: rowOf(y) gives the values for row y, starting at r.left. A row
// that already holds them costs one memcmp; the dirty region widens by the
// bounds of the pixels that really changed.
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
    if (minY >= 0) widenDirty(minX, minY, maxX + 1, maxY + 1);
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

// Every glyph's strokes rasterized once, as the pixels they set relative to
// the pen: a glyph drawn anywhere is the same pixels moved by whole pixels,
// so text is drawn by copying these instead of stepping its many short
// strokes each time.
struct GlyphPixel {
    std::int8_t dx, dy;
};
constexpr int GLYPH_PIXEL_CAPACITY = 8192;  // the Triplex face sets 4818
GlyphPixel glyphPixels[GLYPH_PIXEL_CAPACITY];
int glyphPixelStart[GLYPH_COUNT + 1];
bool glyphPixelsReady = false;

void rasterizeGlyphs() {
    // Glyph points are signed bytes, so every stroke pixel lies in this square.
    static std::uint8_t scratch[256][256];
    const Rect square{-128, -128, 128, 128};
    int n = 0;
    for (int gi = 0; gi < GLYPH_COUNT; ++gi) {
        std::memset(scratch, 0, sizeof scratch);
        auto put = [](int px, int py) { scratch[py + 128][px + 128] = 1; };
        const Glyph& g = FONT_GLYPHS[gi];
        // Strokes are polylines; each segment leaves out its final point and
        // the next one starts there, so only a stroke's last point is added.
        const GlyphPoint* pts = FONT_POINTS + g.first;
        for (int i = 0; i < g.count; ++i) {
            if (i + 1 < g.count && !pts[i + 1].penUp) {
                rasterLine(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, square, put);
            } else {
                put(pts[i].x, pts[i].y);
            }
        }
        glyphPixelStart[gi] = n;
        for (int py = 0; py < 256; ++py) {
            for (int px = 0; px < 256; ++px) {
                if (scratch[py][px] && n < GLYPH_PIXEL_CAPACITY)
                    glyphPixels[n++] = {static_cast<std::int8_t>(px - 128),
                                        static_cast<std::int8_t>(py - 128)};
            }
        }
    }
    glyphPixelStart[GLYPH_COUNT] = n;
    glyphPixelsReady = true;
}

const Rect CANVAS_RECT{0, 0, WIDTH, HEIGHT};

}  // namespace

void canvasInit() {
    std::memset(canvas.pixels, 0, sizeof canvas.pixels);
    canvas.drawColor = 15;
    canvas.fillColor = 15;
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
    if (!glyphPixelsReady) rasterizeGlyphs();
    long long penX = x;
    for (const char* p = text; *p && penX < clip.right; ++p) {
        const Glyph& g = glyphFor(static_cast<unsigned char>(*p));
        const int gi = static_cast<int>(&g - FONT_GLYPHS);
        for (int k = glyphPixelStart[gi]; k < glyphPixelStart[gi + 1]; ++k) {
            long long px = penX + glyphPixels[k].dx;
            long long py = static_cast<long long>(y) + glyphPixels[k].dy;
            if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom)
                put(static_cast<int>(px), static_cast<int>(py));
        }
        penX += g.advance;
    }
    writeRows(clip, [&clip](int py) -> const std::uint8_t* { return box[py - clip.top]; });
}

}  // namespace kit
