// Window pictures against expected ones, and the PNGs kept of them.
#include "support/picture_diff.h"

#include "support/canvas_png.h"
#include "support/colour_table.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace xsession {

// Reads width * height bytes with no padding between rows, so `pixels` must hold at least that
// many.
RgbImage fromColourNumbers(const std::uint8_t* pixels, int width, int height) {
    RgbImage out;
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        // The mask keeps the index inside the sixteen-entry table: a byte of 18 takes entry 2,
        // which is 0, 255, 0.
        const Rgb& c = COLOURS[pixels[i] & 15];
        out.rgb[i * 3] = c.r;
        out.rgb[i * 3 + 1] = c.g;
        out.rgb[i * 3 + 2] = c.b;
    }
    return out;
}

// `*first` is written only when something differs, so a caller must not read it as a result when 0
// comes back.
int differences(const RgbImage& got, const RgbImage& want, int left, int top, int right, int bottom,
                std::string* first) {
    if (got.width != want.width || got.height != want.height) {
        *first = "a picture of " + std::to_string(got.width) + " x " + std::to_string(got.height) +
                 " instead of " + std::to_string(want.width) + " x " + std::to_string(want.height);
        // Returning before the loops keeps at() from being asked for pixels that a smaller picture
        // lacks; a 10 by 20 region counts as 200.
        return (right - left) * (bottom - top);
    }
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const std::uint8_t* g = got.at(x, y);
            const std::uint8_t* w = want.at(x, y);
            if (g[0] == w[0] && g[1] == w[1] && g[2] == w[2]) continue;
            // Counts every differing pixel but describes only the topmost one, leftmost within its
            // row.
            if (n++ == 0) {
                char text[80];
                std::snprintf(text, sizeof text, "(%d, %d) shows %d,%d,%d instead of %d,%d,%d", x,
                              y, g[0], g[1], g[2], w[0], w[1], w[2]);
                *first = text;
            }
        }
    }
    return n;
}

void keepPicture(const RgbImage& image, const std::string& name, const char* fallbackDir) {
    const char* dir = std::getenv("QUORVEL_SNAPSHOT_DIR");
    if (!dir) dir = fallbackDir;
    if (!dir) return;
    // With an error code create_directories does not throw, so a folder that cannot be made does
    // not end the test here.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::string path = std::string(dir) + "/" + name + PICTURE_EXTENSION;
    if (writeRgbPng(path, image.width, image.height, image.rgb.data()))
        std::printf("picture kept as %s\n", path.c_str());
}

}  // namespace xsession
