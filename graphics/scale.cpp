// The integer scale of the picture and the scaled copy of a changed region:
// one destination row is built per canvas row and repeated N times.
#include "graphics/scale.h"

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

// Offset of a picture `size` long in a drawable `room` long: centred when it
// fits, else at the start.
int centred(int room, int size) { return room > size ? (room - size) / 2 : 0; }

}  // namespace

Placement placePicture(int drawableWidth, int drawableHeight) {
    Placement p;
    p.scale = std::max(1, std::min(drawableWidth / WIDTH, drawableHeight / HEIGHT));
    p.left = centred(drawableWidth, WIDTH * p.scale);
    p.top = centred(drawableHeight, HEIGHT * p.scale);
    return p;
}

Rect copyScaled(const Canvas& from, const Rect& changed, const Placement& at,
                const std::uint32_t colours[16], const PixelBuffer& to) {
    const int n = at.scale;
    Rect src{std::max(changed.left, 0), std::max(changed.top, 0), std::min(changed.right, WIDTH),
             std::min(changed.bottom, HEIGHT)};
    // The destination rectangle, clipped to the buffer, and back to the
    // canvas pixels that reach it.
    Rect dst{std::max(at.left + src.left * n, 0), std::max(at.top + src.top * n, 0),
             std::min(at.left + src.right * n, to.width),
             std::min(at.top + src.bottom * n, to.height)};
    if (src.empty() || dst.empty()) return {};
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
                for (; x < blockRight; ++x, out += bpp)
                    std::memcpy(out, &c, static_cast<std::size_t>(bpp));
            }
        }
        for (++y; y < blockEnd; ++y)
            std::memcpy(to.pixels + static_cast<std::ptrdiff_t>(y) * to.pitch +
                            static_cast<std::ptrdiff_t>(dst.left) * bpp,
                        first, rowBytes);
    }
    return dst;
}

}  // namespace kit
