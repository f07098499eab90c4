// The scaling rule, worked out in integers so that an area on a boundary
// gets the same answer in every backend, and the scaled copy: at a whole
// number one destination row is built per canvas row and repeated N times;
// at a fraction each output pixel mixes the canvas pixels its footprint
// covers, by the share of the footprint each covers (an area filter).
#include "graphics/scale.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

namespace kit {

namespace {

// Offset of a picture `size` long in a drawable `room` long: centred when it
// fits, else at the start.
int centred(int room, int size) { return room > size ? (room - size) / 2 : 0; }

Placement atScale(long long num, long long den, int drawableWidth, int drawableHeight) {
    const long long g = std::gcd(num, den);
    Placement p;
    p.num = static_cast<int>(num / g);
    p.den = static_cast<int>(den / g);
    p.width = static_cast<int>(WIDTH * num / den);
    p.height = static_cast<int>(HEIGHT * num / den);
    p.left = centred(drawableWidth, p.width);
    p.top = centred(drawableHeight, p.height);
    return p;
}

// The canvas pixels that one output pixel's footprint covers along one
// axis, and the share of each in 256ths (they add up to 256). A footprint is
// at most MIN_SCALE_DEN canvas pixels long, so it touches one more at most.
constexpr int MAX_TAPS = MIN_SCALE_DEN + 1;
struct Taps {
    int first = 0, count = 0;
    int weight[MAX_TAPS] = {};
};

// Output pixel i of an axis where `size` canvas pixels are shown as `shown`
// output pixels. Positions are in 1/shown of a canvas pixel: output pixel i
// covers [i size, (i + 1) size), canvas pixel s covers [s shown, (s + 1)
// shown). The shares are differences of rounded running totals, so they add
// up exactly.
Taps tapsOf(int i, int size, int shown) {
    const long long start = static_cast<long long>(i) * size, end = start + size;
    const auto total = [&](long long at) {
        return static_cast<int>(((at - start) * 256 + size / 2) / size);
    };
    Taps t;
    t.first = static_cast<int>(start / shown);
    t.count = static_cast<int>((end - 1) / shown) - t.first + 1;
    for (int k = 0; k < t.count; ++k) {
        const long long s = t.first + k;
        t.weight[k] = total(std::min((s + 1) * shown, end)) - total(std::max(s * shown, start));
    }
    return t;
}

void store(std::uint8_t* out, std::uint32_t value, int bpp) {
    if (bpp == 4)
        std::memcpy(out, &value, 4);
    else
        std::memcpy(out, &value, static_cast<std::size_t>(bpp));
}

Rect copyWhole(const Canvas& from, const Rect& dst, const Placement& at,
               const std::uint32_t colours[16], const PixelBuffer& to) {
    const int n = at.num;
    const int bpp = to.bytesPerPixel;
    const std::size_t rowBytes = static_cast<std::size_t>(dst.right - dst.left) * bpp;
    for (int y = dst.top; y < dst.bottom;) {
        const int cy = (y - at.top) / n;
        // The rows of this canvas row's block that lie in the clipped range.
        const int blockEnd = std::min(at.top + (cy + 1) * n, dst.bottom);
        std::uint8_t* first = to.pixels + static_cast<std::ptrdiff_t>(y) * to.pitch +
                              static_cast<std::ptrdiff_t>(dst.left) * bpp;
        const std::uint8_t* row = from.pixels[cy];
        // Column by column of the canvas, each written n times; the first
        // and last blocks may be cut by the clip.
        int cx = (dst.left - at.left) / n;
        int x = dst.left;
        int blockRight = std::min(at.left + (cx + 1) * n, dst.right);
        if (bpp == 4) {
            auto* out = reinterpret_cast<std::uint32_t*>(first);
            if (n == 1) {
                for (; x < dst.right; ++x) *out++ = colours[row[x - at.left] & 15];
            } else {
                for (; x < dst.right; ++cx, blockRight = std::min(blockRight + n, dst.right)) {
                    const std::uint32_t c = colours[row[cx] & 15];
                    for (; x < blockRight; ++x) *out++ = c;
                }
            }
        } else {
            std::uint8_t* out = first;
            for (; x < dst.right; ++cx, blockRight = std::min(blockRight + n, dst.right)) {
                const std::uint32_t c = colours[row[cx] & 15];
                for (; x < blockRight; ++x, out += bpp) store(out, c, bpp);
            }
        }
        for (++y; y < blockEnd; ++y)
            std::memcpy(to.pixels + static_cast<std::ptrdiff_t>(y) * to.pitch +
                            static_cast<std::ptrdiff_t>(dst.left) * bpp,
                        first, rowBytes);
    }
    return dst;
}

// A fraction is below 5 (from 5 on, the whole number below is at least
// 0.8 of it), so its picture is under 5 x 640 pixels wide.
constexpr int MAX_FRACTION_WIDTH = 5 * WIDTH;

// The colour channels of the sixteen colours one by one, for the blends.
struct Levels {
    int channels = 0;
    int shift[4] = {};
    std::uint32_t mask[4] = {};
    int level[4][16] = {};
};

Levels levelsOf(const std::uint32_t colours[16], const std::uint32_t masks[4]) {
    Levels l;
    for (int m = 0; m < 4; ++m) {
        if (masks[m] == 0) continue;
        const int k = l.channels++;
        l.shift[k] = std::countr_zero(masks[m]);
        l.mask[k] = masks[m];
        for (int i = 0; i < 16; ++i)
            l.level[k][i] = static_cast<int>((colours[i] & masks[m]) >> l.shift[k]);
    }
    return l;
}

// Sums of shares times levels back to a pixel value; `bits` is 8 for
// shares in 256ths, 16 for 65536ths.
std::uint32_t valueOf(const Levels& l, const long long sum[4], int bits) {
    std::uint32_t value = 0;
    for (int k = 0; k < l.channels; ++k)
        value |= static_cast<std::uint32_t>((sum[k] + (1LL << (bits - 1))) >> bits) << l.shift[k] &
                 l.mask[k];
    return value;
}

// One output row from a single canvas row (the row's footprint lies in one
// canvas row, or in rows that are alike over the columns it needs).
void fractionRow(const std::uint8_t* row, const Taps* columns, int count,
                 const std::uint32_t colours[16], const Levels& l, std::uint8_t* out, int bpp) {
    for (int x = 0; x < count; ++x, out += bpp) {
        const Taps& cols = columns[x];
        const std::uint8_t* from = row + cols.first;
        const int first = from[0] & 15;
        bool uniform = true;
        for (int c = 1; c < cols.count; ++c) uniform = uniform && (from[c] & 15) == first;
        if (uniform) {
            if (bpp == 4)
                std::memcpy(out, &colours[first], 4);
            else
                store(out, colours[first], bpp);
            continue;
        }
        long long sum[4] = {};
        for (int c = 0; c < cols.count; ++c)
            for (int k = 0; k < l.channels; ++k)
                sum[k] += cols.weight[c] * l.level[k][from[c] & 15];
        store(out, valueOf(l, sum, 8), bpp);
    }
}

// One output row whose footprint spans canvas rows that differ.
void fractionRows(const Canvas& from, const Taps& rows, const Taps* columns, int count,
                  const std::uint32_t colours[16], const Levels& l, std::uint8_t* out, int bpp) {
    for (int x = 0; x < count; ++x, out += bpp) {
        const Taps& cols = columns[x];
        const int first = from.pixels[rows.first][cols.first] & 15;
        bool uniform = true;
        for (int r = 0; r < rows.count && uniform; ++r) {
            const std::uint8_t* row = &from.pixels[rows.first + r][cols.first];
            for (int c = 0; c < cols.count; ++c) uniform = uniform && (row[c] & 15) == first;
        }
        if (uniform) {
            store(out, colours[first], bpp);
            continue;
        }
        // The shares multiply to 65536ths of the pixel.
        long long sum[4] = {};
        for (int r = 0; r < rows.count; ++r) {
            const std::uint8_t* row = &from.pixels[rows.first + r][cols.first];
            for (int c = 0; c < cols.count; ++c) {
                const int w = rows.weight[r] * cols.weight[c];
                for (int k = 0; k < l.channels; ++k) sum[k] += w * l.level[k][row[c] & 15];
            }
        }
        store(out, valueOf(l, sum, 16), bpp);
    }
}

// The same for the common case of a scale of 1 or more: two canvas rows,
// the top one with `share` 256ths, and each column one or two canvas pixels.
void fractionTwoRows(const std::uint8_t* top, const std::uint8_t* bottom, int share,
                     const Taps* columns, int count, const std::uint32_t colours[16],
                     const Levels& l, std::uint8_t* out, int bpp) {
    for (int x = 0; x < count; ++x, out += bpp) {
        const Taps& cols = columns[x];
        const int c = cols.first;
        const int a = top[c] & 15, b = bottom[c] & 15;
        long long sum[4] = {};
        int bits = 8;
        if (cols.count == 1) {
            if (a == b) {
                store(out, colours[a], bpp);
                continue;
            }
            for (int k = 0; k < l.channels; ++k)
                sum[k] = share * l.level[k][a] + (256 - share) * l.level[k][b];
        } else {
            const int a2 = top[c + 1] & 15, b2 = bottom[c + 1] & 15;
            if (a == b && a == a2 && a == b2) {
                store(out, colours[a], bpp);
                continue;
            }
            const int left = cols.weight[0], right = cols.weight[1];
            for (int k = 0; k < l.channels; ++k)
                sum[k] = share * (left * l.level[k][a] + right * l.level[k][a2]) +
                         (256 - share) * (left * l.level[k][b] + right * l.level[k][b2]);
            bits = 16;
        }
        store(out, valueOf(l, sum, bits), bpp);
    }
}

Rect copyFraction(const Canvas& from, const Rect& dst, const Placement& at,
                  const std::uint32_t colours[16], const PixelBuffer& to) {
    // The columns' taps once for the whole copy, the rows' as they come.
    static Taps columns[MAX_FRACTION_WIDTH];
    const int count = dst.right - dst.left;
    for (int x = 0; x < count; ++x) columns[x] = tapsOf(dst.left + x - at.left, WIDTH, at.width);
    // The canvas columns the copy reads.
    const int firstColumn = columns[0].first;
    const std::size_t span =
        static_cast<std::size_t>(columns[count - 1].first + columns[count - 1].count - firstColumn);
    const Levels levels = levelsOf(colours, to.masks);
    const int bpp = to.bytesPerPixel;
    const std::size_t rowBytes = static_cast<std::size_t>(count) * bpp;
    // The canvas row the last single-row output row came from, and that
    // row: an output row from a row alike over the columns read is a copy of
    // it (a picture's rows repeat: a cell row's canvas rows are mostly alike).
    const std::uint8_t* lastRow = nullptr;
    const std::uint8_t* lastOut = nullptr;
    for (int y = dst.top; y < dst.bottom; ++y) {
        const Taps rows = tapsOf(y - at.top, HEIGHT, at.height);
        std::uint8_t* out = to.pixels + static_cast<std::ptrdiff_t>(y) * to.pitch +
                            static_cast<std::ptrdiff_t>(dst.left) * bpp;
        const std::uint8_t* row = from.pixels[rows.first];
        bool alike = true;
        for (int r = 1; r < rows.count && alike; ++r)
            alike = std::memcmp(row + firstColumn, from.pixels[rows.first + r] + firstColumn,
                                span) == 0;
        if (!alike && rows.count == 2 && at.num >= at.den) {
            fractionTwoRows(row, from.pixels[rows.first + 1], rows.weight[0], columns, count,
                            colours, levels, out, bpp);
        } else if (!alike) {
            fractionRows(from, rows, columns, count, colours, levels, out, bpp);
        } else if (lastRow && std::memcmp(lastRow + firstColumn, row + firstColumn, span) == 0) {
            std::memcpy(out, lastOut, rowBytes);
        } else {
            fractionRow(row, columns, count, colours, levels, out, bpp);
            lastRow = row;
            lastOut = out;
        }
    }
    return dst;
}

// The fit f = num / den, the tighter of W / 640 and H / 480.
struct Fit {
    long long num, den;
};
Fit fitOf(int drawableWidth, int drawableHeight) {
    const long long w = drawableWidth, h = drawableHeight;
    const bool widthDecides = w * HEIGHT <= h * WIDTH;
    return widthDecides ? Fit{w, WIDTH} : Fit{h, HEIGHT};
}

Placement atFraction(Fit f, int drawableWidth, int drawableHeight) {
    if (f.num * MIN_SCALE_DEN < f.den)
        return atScale(1, MIN_SCALE_DEN, drawableWidth, drawableHeight);
    return atScale(f.num, f.den, drawableWidth, drawableHeight);
}

}  // namespace

Placement placePicture(int drawableWidth, int drawableHeight, bool wholeOnly) {
    if (drawableWidth <= 0 || drawableHeight <= 0) return Placement{};
    const Fit f = fitOf(drawableWidth, drawableHeight);
    const long long whole = f.num / f.den;
    // N >= 0.8 f, that is 5 N den >= 4 num.
    if (whole >= 1 && (wholeOnly || 5 * whole * f.den >= 4 * f.num))
        return atScale(whole, 1, drawableWidth, drawableHeight);
    return atFraction(f, drawableWidth, drawableHeight);
}

Placement placeAtFit(int drawableWidth, int drawableHeight) {
    if (drawableWidth <= 0 || drawableHeight <= 0) return Placement{};
    return atFraction(fitOf(drawableWidth, drawableHeight), drawableWidth, drawableHeight);
}

Rect scaledRegion(const Rect& changed, const Placement& at, int bufferWidth, int bufferHeight) {
    const Rect src{std::max(changed.left, 0), std::max(changed.top, 0),
                   std::min(changed.right, WIDTH), std::min(changed.bottom, HEIGHT)};
    if (src.empty()) return {};
    // Output pixel x covers canvas [x 640 / width, (x + 1) 640 / width):
    // the first one that reaches into the region and the first one past it.
    const auto from = [](int s, int size, int shown) {
        return static_cast<int>(static_cast<long long>(s) * shown / size);
    };
    const auto to = [](int s, int size, int shown) {
        return static_cast<int>((static_cast<long long>(s) * shown + size - 1) / size);
    };
    const Rect dst{std::max(at.left + from(src.left, WIDTH, at.width), 0),
                   std::max(at.top + from(src.top, HEIGHT, at.height), 0),
                   std::min(at.left + to(src.right, WIDTH, at.width), bufferWidth),
                   std::min(at.top + to(src.bottom, HEIGHT, at.height), bufferHeight)};
    return dst.empty() ? Rect{} : dst;
}

Rect copyScaled(const Canvas& from, const Rect& changed, const Placement& at,
                const std::uint32_t colours[16], const PixelBuffer& to) {
    const Rect dst = scaledRegion(changed, at, to.width, to.height);
    if (dst.empty()) return {};
    return at.whole() ? copyWhole(from, dst, at, colours, to)
                      : copyFraction(from, dst, at, colours, to);
}

int copyScaledAll(const Canvas& from, const Rect* changed, int count, const Placement& at,
                  const std::uint32_t colours[16], const PixelBuffer& to, Rect wrote[DIRTY_RECTS]) {
    int n = 0;
    for (int i = 0; i < count && n < DIRTY_RECTS; ++i) {
        const Rect w = copyScaled(from, changed[i], at, colours, to);
        if (!w.empty()) wrote[n++] = w;
    }
    return n;
}

}  // namespace kit
