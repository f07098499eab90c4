// A wait's last stretch: one sleep to its lead before the deadline, the
// rest on the clock.
#include "graphics/deadline.h"

#include <algorithm>

namespace kit {

void WakeLead::learn(std::int64_t lateUs) {
    const std::int64_t step = lateUs > us ? 1 : lateUs < us ? -3 : 0;
    us = std::clamp<std::int64_t>(us + step, 0, MOST_US);
}

bool waitToDeadline(std::int64_t deadlineUs, std::int64_t (*now)(), bool (*waitTo)(std::int64_t us),
                    WakeLead& lead) {
    for (;;) {
        const std::int64_t wakeAt = deadlineUs - lead.us;
        if (now() >= wakeAt) break;
        if (waitTo(wakeAt)) return true;
        // Woken early (a signal, a timer's rounding) it sleeps again.
        const std::int64_t late = now() - wakeAt;
        if (late >= 0) {
            lead.learn(late);
            break;
        }
    }
    while (now() < deadlineUs) {
    }
    return false;
}

}  // namespace kit
