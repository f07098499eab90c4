// The rule of a kept window's place, over the screens' usable areas.
#include "graphics/window_place.h"

#include <algorithm>

namespace kit {

namespace {

// Both sides are tested because rectangles apart in both directions give two negative sides, whose
// product would be positive. The sides are long long so that the product cannot overflow int.
long long overlap(const Rect& a, const Rect& b) {
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

Rect outerOf(const Settings& s, const Frame& f) {
    return Rect{s.left, s.top, s.left + f.left + s.width + f.right,
                s.top + f.top + s.height + f.bottom};
}

// Whether a screen shows enough of the window's top edge to take hold of.
bool reachable(const Rect& outer, const Frame& f, const Rect* screens, int count) {
    // With an unknown frame (top 0) the strip is the top 8 rows of the drawing area.
    const int rows = std::max(f.top, REACHABLE_ROWS);
    const Rect edge{outer.left, outer.top, outer.right, outer.top + rows};
    for (int i = 0; i < count; ++i) {
        const int w = std::min(edge.right, screens[i].right) - std::max(edge.left, screens[i].left);
        const int h = std::min(edge.bottom, screens[i].bottom) - std::max(edge.top, screens[i].top);
        // One screen must meet both limits alone: 40 units on each of two screens do not add up to
        // 64.
        if (w >= std::min(REACHABLE_WIDTH, outer.right - outer.left) &&
            h >= std::min(REACHABLE_ROWS, rows))
            return true;
    }
    return false;
}

}  // namespace

Settings placeOnScreens(const Settings& kept, const Rect* screens, int count, const Frame& frame) {
    Settings s = kept;
    if (count <= 0) return s;
    const Rect first = outerOf(s, frame);
    int on = 0;
    long long most = 0;
    for (int i = 0; i < count; ++i) {
        const long long o = overlap(first, screens[i]);
        // A tie keeps the earlier screen.
        if (o > most) {
            most = o;
            on = i;
        }
    }
    const Rect& screen = screens[on];
    const int widest = screen.right - screen.left - frame.left - frame.right;
    const int tallest = screen.bottom - screen.top - frame.top - frame.bottom;
    // The minimum is applied last and wins over the screen: a widest of 300 still gives 320.
    s.width = std::max(MIN_WINDOW_WIDTH, std::min(s.width, widest));
    s.height = std::max(MIN_WINDOW_HEIGHT, std::min(s.height, tallest));
    const bool shrunk = s.width < kept.width || s.height < kept.height;
    const Rect outer = outerOf(s, frame);
    if (shrunk || !reachable(outer, frame, screens, count)) {
        const int w = outer.right - outer.left, h = outer.bottom - outer.top;
        // The near edge wins when the window is larger than the screen, keeping its top-left in
        // view. On a screen from 0 to 1920, a window 800 wide kept at 1500 moves to 1120.
        s.left = std::max(screen.left, std::min(s.left, screen.right - w));
        s.top = std::max(screen.top, std::min(s.top, screen.bottom - h));
    }
    return s;
}

}  // namespace kit
