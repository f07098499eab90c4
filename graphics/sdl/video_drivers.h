// The video drivers a window may be opened with: SDL's invisible drivers
// open nothing a player can see, so they are never asked for.
#pragma once

#include <cstddef>

namespace kit {

// Whether the driver named by the `length` characters at `name` opens
// nothing a player can see ("offscreen", "dummy", "evdev", in any case).
bool invisibleDriver(const char* name, std::size_t length);

// A comma-separated driver list as SDL_VIDEODRIVER names it, less its empty
// and invisible names, in its own order and spelling, joined by commas, into
// visible[0, size): "" when no name is left. A name that does not fit
// whole is left out, never cut.
void visibleDrivers(const char* named, char* visible, std::size_t size);

}  // namespace kit
