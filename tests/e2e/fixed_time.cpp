// Preloaded into the game by the end-to-end tests: time() answers the
// seconds given in QUORVEL_FIXED_TIME, so the game's srand(time(0)) lays a
// known level. Without the variable it tells the real time.
#include <time.h>

#include <cstdlib>

extern "C" time_t time(time_t* out) {
    time_t now;
    if (const char* fixed = std::getenv("QUORVEL_FIXED_TIME")) {
        now = static_cast<time_t>(std::strtoll(fixed, nullptr, 10));
    } else {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        now = ts.tv_sec;
    }
    if (out) *out = now;
    return now;
}
