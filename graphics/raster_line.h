// The kit's one line rule, shared by the canvas and by the font converter
// that rasterizes the glyphs' strokes at build time: steps along the major
// axis, leaves out the final point, rounds the minor coordinate to the
// nearest pixel. Header only, so the converter needs no library.
#pragma once

#include "graphics/rect.h"

#include <algorithm>
#include <cstdlib>

namespace kit {

// The quotient and remainder of (2 i a + n) / (2 n), for 0 <= i < n and
// 0 <= a <= n < 2^33: the rounded minor step of the line rule at step i.
// A far line's product 2 i a needs more than 64 bits, so it is built bit by
// bit of i, each partial result reduced modulo 2 n at once.
struct LineStep {
    long long quotient, remainder;
};
inline LineStep lineStepAt(long long i, long long a, long long n) {
    const long long twoN = 2 * n;
    if (n < (1LL << 30)) return {(2 * i * a + n) / twoN, (2 * i * a + n) % twoN};
    LineStep s{0, 0};
    for (int bit = 62; bit >= 0; --bit) {
        s = {2 * s.quotient, 2 * s.remainder};
        if (s.remainder >= twoN) s = {s.quotient + 1, s.remainder - twoN};
        if ((i >> bit & 1) == 0) continue;
        s.remainder += 2 * a;
        if (s.remainder >= twoN) s = {s.quotient + 1, s.remainder - twoN};
    }
    s.remainder += n;
    if (s.remainder >= twoN) s = {s.quotient + 1, s.remainder - twoN};
    return s;
}

// Steps along the major axis from (x1, y1), leaving out (x2, y2), and hands
// every point inside the clip to put(x, y). Only the steps whose major
// coordinate lies inside the clip are visited, so even absurd coordinates
// cost at most one canvas width: the rounding is worked out once for the
// first step visited and carried from step to step.
template <typename Put>
void rasterLine(long long x1, long long y1, long long x2, long long y2, const Rect& clip, Put put) {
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
    if (iFirst > iLast) return;
    long long absMinor = std::llabs(minorDelta);
    long long minorDir = minorDelta < 0 ? -1 : 1;
    LineStep step = lineStepAt(iFirst, absMinor, n);
    for (long long i = iFirst; i <= iLast; ++i) {
        long long major = majorStart + i * majorDir;
        long long minor = minorStart + minorDir * step.quotient;
        long long x = xMajor ? major : minor;
        long long y = xMajor ? minor : major;
        if (y >= clip.top && y < clip.bottom && x >= clip.left && x < clip.right)
            put(static_cast<int>(x), static_cast<int>(y));
        // The next step's numerator is 2 a more.
        step.remainder += 2 * absMinor;
        if (step.remainder >= 2 * n) {
            step.quotient += 1;
            step.remainder -= 2 * n;
        }
    }
}

}  // namespace kit
