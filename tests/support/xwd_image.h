// Screenshots as plain RGB: the XWD files that xwd writes, parsed here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace xsession {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // row by row, three bytes a pixel

    const std::uint8_t* at(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }
};

// Decodes an XWD file (version 7, ZPixmap, TrueColor or DirectColor, 8 to
// 32 bits a pixel); on failure sets *error and returns nothing.
std::optional<RgbImage> parseXwd(const std::vector<std::uint8_t>& file, std::string* error);

}  // namespace xsession
