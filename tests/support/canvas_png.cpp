// PNG writing through libpng, row by row.
#include "support/canvas_png.h"

#include "graphics/kit_testing.h"

#include <png.h>

#include <cstdio>
#include <vector>

// Writes pixels to a file as an 8-bit RGB PNG through libpng. The canvas version first turns each
// palette index into three bytes, in row order, and hands that buffer to the general RGB writer,
// which passes it to libpng one row at a time.
bool writeRgbPng(const std::string& path, int width, int height, const std::uint8_t* rgb) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero, so a
    // failure in a later png call also ends in this cleanup and returns false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgb + static_cast<std::size_t>(y) * width * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool writeCanvasPng(const std::string& path) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kit::WIDTH) * kit::HEIGHT * 3);
    std::uint8_t* out = rgb.data();
    for (const auto& row : kit::canvas.pixels) {
        for (std::uint8_t p : row) {
            // The mask keeps the index within 0 to 15: a pixel holding 18 takes entry 2.
            const kit::Rgb& c = kit::PALETTE[p & 15];
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
        }
    }
    return writeRgbPng(path, kit::WIDTH, kit::HEIGHT, rgb.data());
}
