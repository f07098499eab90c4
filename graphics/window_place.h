// Where a window kept in the settings opens: as it was left, unless that
// is off every screen or larger than the screen it is on. Both window
// backends (SDL's and Win32's) use this one rule.
#pragma once

#include "graphics/data_format.h"
#include "graphics/rect.h"

namespace kit {

// What the window's frame adds around its drawing area, in the desktop's
// units; all 0 while the frame is not known.
struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The smallest drawing area the window allows.
constexpr int MIN_WINDOW_WIDTH = 320;
constexpr int MIN_WINDOW_HEIGHT = 240;

// How much of the window's top edge (its title bar) must lie on a screen
// for the player to reach it: this wide, and at least a few rows of it.
constexpr int REACHABLE_WIDTH = 64;
constexpr int REACHABLE_ROWS = 8;

// The kept place and size (settings.left, top, width, height: the frame's
// top-left and the drawing area) on the screens given (each one's usable
// area, the taskbars left out; screens[0] the main one). The drawing area
// is made to fit the screen the window covers most (the main screen when
// it covers none), and at least the smallest allowed; a window made
// smaller, or one whose top edge no screen shows enough of, is moved onto
// that screen, as near as it can be to where it was. Everything else is
// kept as it is.
Settings placeOnScreens(const Settings& kept, const Rect* screens, int count, const Frame& frame);

}  // namespace kit
