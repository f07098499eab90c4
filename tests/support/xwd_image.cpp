// XWD decoding: a header of 25 big-endian 32-bit fields, the window name, a
// colour map of 12-byte entries, then the pixels as the server sent them.
#include "support/xwd_image.h"

namespace xsession {

namespace {

enum Field {
    XWD_HEADER_SIZE,
    XWD_FILE_VERSION,
    XWD_PIXMAP_FORMAT,
    XWD_PIXMAP_DEPTH,
    XWD_PIXMAP_WIDTH,
    XWD_PIXMAP_HEIGHT,
    XWD_XOFFSET,
    XWD_BYTE_ORDER,
    XWD_BITMAP_UNIT,
    XWD_BITMAP_BIT_ORDER,
    XWD_BITMAP_PAD,
    XWD_BITS_PER_PIXEL,
    XWD_BYTES_PER_LINE,
    XWD_VISUAL_CLASS,
    XWD_RED_MASK,
    XWD_GREEN_MASK,
    XWD_BLUE_MASK,
    XWD_BITS_PER_RGB,
    XWD_COLORMAP_ENTRIES,
    XWD_NCOLORS,
    // The named fields are words 0 to 19; the last five of the 25 are read with the rest but not
    // used.
    XWD_FIELD_COUNT = 25
};

constexpr std::uint32_t ZPIXMAP = 2;
constexpr std::uint32_t TRUE_COLOR = 4;
constexpr std::uint32_t DIRECT_COLOR = 5;
constexpr std::size_t COLOR_ENTRY_SIZE = 12;

// Builds the value byte by byte, so it does not depend on the host's byte order or on alignment.
std::uint32_t bigEndian(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Scales the bits of `value` under `mask` to 0-255.
std::uint8_t channel(std::uint32_t value, std::uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // The mask moved down is also the largest value of the channel. For mask 0xF800 and value
    // 0x8000 that is 31 and 16, and (16 * 255 + 15) / 31 gives 132, rounded to nearest.
    std::uint32_t max = mask >> shift;
    std::uint32_t v = (value & mask) >> shift;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

}  // namespace

// Checks run from the header to the sizes to the file length, so the pixel loop at the end can
// index without checks of its own.
std::optional<RgbImage> parseXwd(const std::vector<std::uint8_t>& file, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<RgbImage> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (file.size() < XWD_FIELD_COUNT * 4) return fail("XWD file shorter than its header");
    std::uint32_t h[XWD_FIELD_COUNT];
    for (int i = 0; i < XWD_FIELD_COUNT; ++i) h[i] = bigEndian(&file[i * 4]);
    if (h[XWD_FILE_VERSION] != 7) return fail("XWD version " + std::to_string(h[XWD_FILE_VERSION]));
    if (h[XWD_PIXMAP_FORMAT] != ZPIXMAP) return fail("XWD image is not a ZPixmap");
    // Only these two classes keep the colour in the pixel itself, so the colour map can be skipped
    // unread.
    if (h[XWD_VISUAL_CLASS] != TRUE_COLOR && h[XWD_VISUAL_CLASS] != DIRECT_COLOR)
        return fail("XWD visual class " + std::to_string(h[XWD_VISUAL_CLASS]) +
                    " has no RGB masks");
    const std::uint32_t bpp = h[XWD_BITS_PER_PIXEL];
    // Only whole bytes a pixel are taken, as the loop below steps from pixel to pixel in bytes.
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return fail("XWD with " + std::to_string(bpp) + " bits a pixel");
    const std::size_t width = h[XWD_PIXMAP_WIDTH], height = h[XWD_PIXMAP_HEIGHT];
    const std::size_t stride = h[XWD_BYTES_PER_LINE];
    // Pixels start behind the header, whose size includes the window name, and the colour map: 256
    // entries after a header of 107 bytes give 107 + 3072 = 3179.
    const std::size_t offset =
        static_cast<std::size_t>(h[XWD_HEADER_SIZE]) + h[XWD_NCOLORS] * COLOR_ENTRY_SIZE;
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return fail("XWD image of " + std::to_string(width) + " x " + std::to_string(height));
    // Lines may be longer than the pixels need, because of padding. As width is at least 1 here,
    // this also keeps stride above 0 for the division below.
    if (stride < width * bpp / 8) return fail("XWD lines shorter than the image width");
    // Dividing what is left avoids the product of stride and height, which could overflow. The
    // last line must be there with its padding too.
    if (offset > file.size() || (file.size() - offset) / stride < height)
        return fail("XWD file shorter than its pixels");

    RgbImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgb.resize(width * height * 3);
    const bool msbFirst = h[XWD_BYTE_ORDER] != 0;
    const std::size_t bytes = bpp / 8;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = &file[offset + y * stride];
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* p = row + x * bytes;
            std::uint32_t v = 0;
            for (std::size_t b = 0; b < bytes; ++b) {
                // Takes the most significant byte first in either order: bytes 34 12 from a server
                // that sends the least significant first become 0x1234.
                std::uint32_t byte = msbFirst ? p[b] : p[bytes - 1 - b];
                v = v << 8 | byte;
            }
            std::uint8_t* out = &image.rgb[(y * width + x) * 3];
            out[0] = channel(v, h[XWD_RED_MASK]);
            out[1] = channel(v, h[XWD_GREEN_MASK]);
            out[2] = channel(v, h[XWD_BLUE_MASK]);
        }
    }
    return image;
}

}  // namespace xsession
