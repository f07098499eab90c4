// What each convenience types: the four steering directions (the arrow
// keys with --arrow-keys, a pad's D-pad and left stick, the page's swipes
// and touch pad) and a pad's buttons (the page's tap and touch answers
// stand for them), with how far a stick or a swipe goes before it counts.
// Every backend takes its conveniences from here, so all of them type the
// game's own keys alike. Pure code.
#pragma once

#include <cstddef>

namespace kit {

// The buttons are a standard pad's: A at the bottom, B at the right, X at
// the left, Y at the top, and Start.
enum class Control { NONE, UP, DOWN, LEFT, RIGHT, A, B, X, Y, START };

// The code a control types: up '8', down '2', left '4', right '6' (the
// digits that steer), A and Start a space, B ESC, Y 'y', X 'n'; -1 for
// NONE.
int controlCode(Control control);

// The control the page's JavaScript names by the given bytes ("up",
// "down", "left", "right", "a", "b", "x", "y", "start"); NONE for another
// name.
Control controlNamed(const char* name, std::size_t length);

// The direction of a move (x, y) from where it started, right and down
// positive: the larger axis wins, the vertical one on a tie; NONE while
// neither axis has gone `threshold`.
Control directionOf(double x, double y, double threshold);

// A stick's axes run from -1 to 1; inside half of that travel it is at
// rest.
constexpr double STICK_DEAD_ZONE = 0.5;

// A stick types the direction it points to each time that direction
// changes, one key a change, and nothing when it comes back to rest.
// `pointed` keeps its direction from one move to the next (NONE at first);
// returns the direction to type, or NONE.
Control stickMoved(Control& pointed, double x, double y);

// A swipe on the page's picture types its direction once it has gone this
// far, in CSS pixels; one key a swipe.
constexpr double SWIPE_CSS_PX = 30;

}  // namespace kit
