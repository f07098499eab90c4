// The window icon: the game's icon art (packaging/quorvel.svg) as RGBA
// pixels, four bytes a pixel row by row, compiled in by the build.
#pragma once

#include <cstdint>

namespace kit {

extern const int ICON_WIDTH;
extern const int ICON_HEIGHT;
extern const std::uint8_t ICON_RGBA[];

}  // namespace kit
