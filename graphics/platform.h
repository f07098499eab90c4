// The backend interface: what the BGI calls need from a platform. Exactly
// one backend is linked into each program: the SDL2 window for the game,
// the headless one for tests. "Servicing" the window means handling its
// events: typed keys go into the key queue (keyqueue.h), an exposed window
// is repainted, the close box ends the program with status 0.
//
// Each function says what callers may rely on, then what the headless
// backend does instead of a window (headless/headless.h has its test controls).
#pragma once

#include "graphics/canvas.h"

#include <cstdint>

namespace kit {

// Opens the window; on failure prints one line on stderr, starting with
// BGI_PROGRAM_NAME, and exits with status 1.
// Headless: nothing to open.
void platformOpen();

// Shows the given changed rectangles of the canvas (at most DIRTY_RECTS),
// all of them in one present; none shows nothing. Until the first present
// the window shows black, as the canvas is after initgraph.
// Headless: counts the call (headlessPresentCount), keeps the rectangles
// (headlessLastPresent) and calls the test's present hook
// (headlessOnPresent).
void platformPresent(const Rect* changed, int count);

// Services what is pending and returns without waiting (kbhit).
// Headless: queues the timed keys whose time has come on the virtual clock.
void platformPoll();

// Services the window until platformNowUs() >= deadlineUs; keys typed
// meanwhile stay queued. A deadline already passed is a platformPoll (delay).
// Headless: moves the virtual clock forward to deadlineUs, never back, and
// queues the timed keys due by then; scripted keys are not taken.
void platformWaitUntil(std::int64_t deadlineUs);

// Services the window until at least one key is queued, however long that
// takes; returns at once when one already is (getch).
// Headless: queues the timed keys due now; if none is queued then, moves
// the clock to the earliest timed key still to come and queues the keys of
// that time; without one, queues the next key of the script; when the
// script is empty as well, throws KeyScriptEmpty.
void platformWaitForKey();

// Microseconds on the backend's steady clock.
// Headless: the virtual clock, 0 after headlessReset.
std::int64_t platformNowUs();

}  // namespace kit
