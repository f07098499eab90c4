// Compares a capture of the game's drawing area (a binary PPM, as
// ImageMagick writes it from xwd) with a canvas of colour numbers (640 x 480
// bytes, as the headless reference writes them): the capture must be the
// canvas drawn by the kit's placement and copy for the capture's size, on
// black, at whole-number scales only with --integer-scale (the program's
// option of that name), at the fit itself with --fit (a window the program
// sized to the desktop's scale). Rows of the canvas from ROWS down are not
// compared. With --hash it prints instead the hash of the canvas the
// capture shows at a whole-number placement, as the kit's canvasHash names
// a canvas (tests/support/picture_hash.h).
//   picture_check [--integer-scale | --fit] CAPTURE.ppm CANVAS.raw [ROWS]
//   picture_check --hash CAPTURE.ppm
// Exits 0 on a match (or a hash printed), 1 on a difference (said on
// stdout), 2 on bad input.
#include "graphics/canvas.h"
#include "graphics/scale.h"
#include "support/picture_hash.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Reads the next number of a PPM header, skipping blanks and comments.
bool headerNumber(std::FILE* f, int& value) {
    int c = std::fgetc(f);
    while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
        if (c == '#')
            while (c != '\n' && c != EOF) c = std::fgetc(f);
        c = std::fgetc(f);
    }
    if (c < '0' || c > '9') return false;
    value = 0;
    for (; c >= '0' && c <= '9'; c = std::fgetc(f)) value = value * 10 + (c - '0');
    return value > 0 && value < 100000;  // the one blank after the maxval is eaten
}

// Reads a binary PPM of 8 bits a channel; false, having said why, when it
// cannot.
bool readPpm(const char* path, int& width, int& height, std::vector<std::uint8_t>& rgb) {
    std::FILE* ppm = std::fopen(path, "rb");
    int maxval = 0;
    if (!ppm || std::fgetc(ppm) != 'P' || std::fgetc(ppm) != '6' || !headerNumber(ppm, width) ||
        !headerNumber(ppm, height) || !headerNumber(ppm, maxval) || maxval != 255) {
        std::fprintf(stderr, "picture_check: %s is no 8-bit binary PPM\n", path);
        if (ppm) std::fclose(ppm);
        return false;
    }
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    const bool whole = std::fread(rgb.data(), rgb.size(), 1, ppm) == 1;
    std::fclose(ppm);
    if (!whole) std::fprintf(stderr, "picture_check: %s is cut short\n", path);
    return whole;
}

// The hash of the canvas a capture shows at the kit's placement for its
// size, which must be a whole number: one pixel of each block.
int printHash(const char* path) {
    int width = 0, height = 0;
    std::vector<std::uint8_t> got;
    if (!readPpm(path, width, height, got)) return 2;
    const kit::Placement at = kit::placePicture(width, height, false);
    if (!at.whole()) {
        std::fprintf(stderr, "picture_check: a %d x %d capture shows no whole-number scale\n",
                     width, height);
        return 2;
    }
    PictureHash hash;
    for (int y = 0; y < kit::HEIGHT; ++y) {
        for (int x = 0; x < kit::WIDTH; ++x) {
            const std::uint8_t* p = &got[(static_cast<std::size_t>(at.top + y * at.num) * width +
                                          at.left + x * at.num) *
                                         3];
            hash.add(colourNumber(p[0], p[1], p[2]));
        }
    }
    std::printf("%s\n", hash.hex().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--hash") == 0) return printHash(argv[2]);
    const bool wholeOnly = argc > 1 && std::strcmp(argv[1], "--integer-scale") == 0;
    const bool atFit = argc > 1 && std::strcmp(argv[1], "--fit") == 0;
    if (wholeOnly || atFit) {
        --argc;
        ++argv;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: picture_check [--integer-scale | --fit] CAPTURE.ppm CANVAS.raw "
                     "[ROWS]\n"
                     "       picture_check --hash CAPTURE.ppm\n");
        return 2;
    }
    const int rows = argc == 4 ? std::atoi(argv[3]) : kit::HEIGHT;
    int width = 0, height = 0;
    std::vector<std::uint8_t> got;
    if (!readPpm(argv[1], width, height, got)) return 2;
    std::FILE* raw = std::fopen(argv[2], "rb");
    if (!raw || std::fread(kit::canvas.pixels, sizeof kit::canvas.pixels, 1, raw) != 1) {
        std::fprintf(stderr, "picture_check: cannot read the canvas %s\n", argv[2]);
        return 2;
    }
    std::fclose(raw);

    // The expected picture, drawn by the kit's own placement and copy.
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = static_cast<std::uint32_t>(kit::PALETTE[i].r) << 16 |
                     static_cast<std::uint32_t>(kit::PALETTE[i].g) << 8 | kit::PALETTE[i].b;
    const kit::Placement at =
        atFit ? kit::placeAtFit(width, height) : kit::placePicture(width, height, wholeOnly);
    std::vector<std::uint32_t> want(static_cast<std::size_t>(width) * height, 0);
    const kit::PixelBuffer to{reinterpret_cast<std::uint8_t*>(want.data()), width, height,
                              width * 4, 4};
    kit::copyScaled(kit::canvas, kit::Rect{0, 0, kit::WIDTH, kit::HEIGHT}, at, colours, to);

    // What the comparison leaves out: the pixels that show canvas rows from
    // `rows` on, in all or in part.
    const kit::Rect skipped =
        rows < kit::HEIGHT
            ? kit::scaledRegion(kit::Rect{0, rows, kit::WIDTH, kit::HEIGHT}, at, width, height)
            : kit::Rect{};
    long differ = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x >= skipped.left && x < skipped.right && y >= skipped.top && y < skipped.bottom)
                continue;
            const std::uint8_t* p = &got[(static_cast<std::size_t>(y) * width + x) * 3];
            const std::uint32_t rgb = static_cast<std::uint32_t>(p[0]) << 16 |
                                      static_cast<std::uint32_t>(p[1]) << 8 | p[2];
            if (rgb != want[static_cast<std::size_t>(y) * width + x] && differ++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differ) {
        const std::uint32_t w = want[static_cast<std::size_t>(firstY) * width + firstX];
        const std::uint8_t* p = &got[(static_cast<std::size_t>(firstY) * width + firstX) * 3];
        std::printf(
            "%ld pixels of the %d x %d capture differ; the first at (%d, %d) is %d,%d,%d "
            "and should be %u,%u,%u (scale %d/%d at %d, %d)\n",
            differ, width, height, firstX, firstY, p[0], p[1], p[2], (w >> 16) & 255,
            (w >> 8) & 255, w & 255, at.num, at.den, at.left, at.top);
        return 1;
    }
    std::printf("the %d x %d capture matches at scale %d/%d\n", width, height, at.num, at.den);
    return 0;
}
