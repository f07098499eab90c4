// The video drivers a window may be opened with: SDL's invisible drivers
// open nothing a player can see, so they are never asked for.
#pragma once

#include <string>

namespace kit {

// Whether the named driver opens nothing a player can see ("offscreen",
// "dummy", "evdev", in any case).
bool invisibleDriver(const std::string& name);

// A comma-separated driver list as SDL_VIDEODRIVER names it, less its empty
// and invisible names, in its own order and spelling, joined by commas: ""
// when no name is left.
std::string visibleDrivers(const std::string& named);

}  // namespace kit
