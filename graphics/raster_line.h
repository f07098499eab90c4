// The kit's one line rule, shared by the canvas and by the font converter
// that rasterizes the glyphs' strokes at build time: steps along the major
// axis, leaves out the final point, rounds the minor coordinate to the
// nearest pixel. Header only, so the converter needs no library.
#pragma once

#include "graphics/rect.h"

#include <algorithm>
#include <cstdlib>

namespace kit {

// Steps along the major axis from (x1, y1), leaving out (x2, y2), and hands
// every point inside the clip to put(x, y). Only the steps whose major
// coordinate lies inside the clip are visited, so even absurd coordinates
// cost at most one canvas width.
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

}  // namespace kit
