// The pace of play: the turn delay in milliseconds. A life starts at the
// slowest, speed cookies bring it down to the fastest, and the Speed line
// shows how far below the slowest a turn is.
#pragma once

#include <cstdint>

constexpr std::int32_t SLOWEST_DELAY = 160;
constexpr std::int32_t FASTEST_DELAY = 10;
