// Window pictures against expected ones: colour numbers turned into RGB
// through the colour table, the pixels that differ in a region, and a PNG
// kept of a picture so a person can see what went wrong.
#pragma once

#include "support/xwd_image.h"

#include <cstdint>
#include <string>

namespace xsession {

// A picture of colour numbers, row by row, as the window must show it.
RgbImage fromColourNumbers(const std::uint8_t* pixels, int width, int height);

// Pixels in left <= x < right, top <= y < bottom that differ; the first
// described in *first. A picture of another size differs everywhere.
int differences(const RgbImage& got, const RgbImage& want, int left, int top, int right, int bottom,
                std::string* first);
inline int differences(const RgbImage& got, const RgbImage& want, std::string* first) {
    return differences(got, want, 0, 0, want.width, want.height, first);
}

// Keeps the picture as <dir>/<name>.png, dir from QUORVEL_SNAPSHOT_DIR or
// else `fallbackDir`; nowhere when neither is given.
void keepPicture(const RgbImage& image, const std::string& name, const char* fallbackDir = nullptr);

}  // namespace xsession
