// The backend interface: what the BGI calls need from a platform. One
// implementation is linked into each program: the SDL2 window for the game,
// the headless one for tests.
#pragma once

#include "graphics/canvas.h"

#include <cstdint>

namespace kit {

constexpr std::int64_t WAIT_FOREVER = INT64_MAX;

// Opens the window; on failure prints one line on stderr and exits with 1.
void platformOpen();

// Shows the given changed region of the canvas.
void platformPresent(const Rect& changed);

// Services the window, queueing typed keys, until the clock reaches
// deadlineUs or, when untilKey is set, a key is queued. A deadline already
// passed handles what is pending and returns at once.
void platformWait(std::int64_t deadlineUs, bool untilKey);

// Microseconds on the backend's steady clock.
std::int64_t platformNowUs();

}  // namespace kit
