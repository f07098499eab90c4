// Filtering a named driver list down to the drivers that show a window.
#include "graphics/sdl/video_drivers.h"

#include <cstring>

namespace kit {

namespace {

// Each name between commas is compared by its length, having no terminator of its own, with the
// invisible drivers' names, and is copied only if it matches none.
bool sameIgnoringAsciiCase(const char* a, std::size_t length, const char* b) {
    std::size_t i = 0;
    for (; i < length && b[i]; ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both must end together: neither "dum" nor "dummy2" matches "dummy".
    return i == length && !b[i];
}

}  // namespace

bool invisibleDriver(const char* name, std::size_t length) {
    static const char* const INVISIBLE[] = {"offscreen", "dummy", "evdev"};
    for (const char* invisible : INVISIBLE) {
        if (sameIgnoringAsciiCase(name, length, invisible)) return true;
    }
    return false;
}

void visibleDrivers(const char* named, char* visible, std::size_t size) {
    if (size == 0) return;
    std::size_t used = 0;
    // Written before named is read, so the two must not share a buffer.
    visible[0] = '\0';
    for (const char* at = named;;) {
        const char* comma = std::strchr(at, ',');
        const std::size_t length = comma ? static_cast<std::size_t>(comma - at) : std::strlen(at);
        const std::size_t joined = used ? 1 : 0;
        // Strictly less keeps a byte for the terminator: with size 8, "x11,wayland" gives "x11",
        // since 3 + 1 + 7 is not below 8; a shorter name later may still fit.
        if (length && !invisibleDriver(at, length) && used + joined + length < size) {
            if (joined) visible[used++] = ',';
            std::memcpy(visible + used, at, length);
            used += length;
            visible[used] = '\0';
        }
        if (!comma) return;
        at = comma + 1;
    }
}

}  // namespace kit
