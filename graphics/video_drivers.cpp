// Filtering a named driver list down to the drivers that show a window.
#include "graphics/video_drivers.h"

#include <algorithm>

namespace kit {

namespace {

bool sameIgnoringAsciiCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // The loop stops at the shorter string's end, so both must end here: "dummy2" against "dummy"
    // stops at 5 with a character left and differs.
    return i == a.size() && !b[i];
}

}  // namespace

bool invisibleDriver(const std::string& name) {
    for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
        if (sameIgnoringAsciiCase(name, invisible)) return true;
    }
    return false;
}

std::string visibleDrivers(const std::string& named) {
    std::string visible;
    for (std::size_t at = 0; at <= named.size();) {
        // Without a further comma find gives npos; the cap at the size keeps comma + 1 from
        // wrapping to 0 and restarting the loop.
        std::size_t comma = std::min(named.find(',', at), named.size());
        std::string name = named.substr(at, comma - at);
        // The comma goes before each kept name but the first: "x11,Dummy,,wayland" gives
        // "x11,wayland".
        if (!name.empty() && !invisibleDriver(name)) visible += (visible.empty() ? "" : ",") + name;
        at = comma + 1;
    }
    return visible;
}

}  // namespace kit
