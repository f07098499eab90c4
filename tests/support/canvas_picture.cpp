// The canvas in the palette's colours, through the build's picture writer
// (canvas_png.cpp, or the Windows build's PPM writer).
#include "graphics/kit_testing.h"
#include "support/canvas_png.h"

#include <vector>

bool writeCanvasPng(const std::string& path) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kit::WIDTH) * kit::HEIGHT * 3);
    std::uint8_t* out = rgb.data();
    for (const auto& row : kit::canvas.pixels) {
        for (std::uint8_t p : row) {
            const kit::Rgb& c = kit::PALETTE[p & 15];
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
        }
    }
    return writeRgbPng(path, kit::WIDTH, kit::HEIGHT, rgb.data());
}
