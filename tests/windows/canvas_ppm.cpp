// The tests' picture writer in the Windows build, which has no libpng
// (Debian has none for mingw-w64): binary PPM files (P6), which need no
// library and which ImageMagick and most image viewers read; their names
// end in PICTURE_EXTENSION, ".ppm".
#include "support/canvas_png.h"

#include <cstdio>

const char* const PICTURE_EXTENSION = ".ppm";

bool writeRgbPng(const std::string& path, int width, int height, const std::uint8_t* rgb) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const bool wrote = std::fprintf(f, "P6\n%d %d\n255\n", width, height) > 0 &&
                       std::fwrite(rgb, 3, pixels, f) == pixels;
    return std::fclose(f) == 0 && wrote;
}
