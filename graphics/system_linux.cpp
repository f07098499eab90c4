// The window backend's system part on Linux: CLOCK_MONOTONIC, absolute
// sleeps on it, and a timer slack of a microsecond.
#include "graphics/deadline.h"
#include "graphics/platform.h"
#include "graphics/system.h"

#include <cerrno>
#include <ctime>

#include <sys/prctl.h>

namespace kit {

namespace {

void sleepTo(std::int64_t us) {
    const timespec until{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000 * 1000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace

// Sleeps end within microseconds of their deadline, not the kernel's
// default 50 us later, which keeps the turn's pace close to its delay.
void systemStart() { prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); }

void systemSleepUntil(std::int64_t deadlineUs) { sleepInSteps(deadlineUs, platformNowUs, sleepTo); }

// CLOCK_MONOTONIC, the clock the last fraction of a wait sleeps on.
std::int64_t platformNowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace kit
