// The halving steps of a wait to a deadline.
#include "graphics/deadline.h"

namespace kit {

void sleepInSteps(std::int64_t deadlineUs, std::int64_t (*now)(),
                  void (*sleepTo)(std::int64_t us)) {
    for (std::int64_t left = deadlineUs - now(); left > LAST_STEP_US; left = deadlineUs - now())
        sleepTo(deadlineUs - left / 2);
    sleepTo(deadlineUs);
}

}  // namespace kit
