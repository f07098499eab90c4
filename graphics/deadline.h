// Waiting to a deadline in steps that halve what is left: the rule every
// C++ backend sleeps by, each on its own clock and timer.
#pragma once

#include <cstdint>

namespace kit {

// Below this much time left, the next step sleeps to the deadline itself.
constexpr std::int64_t LAST_STEP_US = 30;

// Sleeps with sleepTo(us), which sleeps until the clock now() reads us or a
// little later, until now() >= deadlineUs: each step to halfway between now
// and the deadline, the last one, once at most LAST_STEP_US is left, to the
// deadline. A processor woken from one long sleep comes back late (a quarter
// of a millisecond on a virtual machine); woken a few times on the way it
// comes back within tens of microseconds, for a handful of wake-ups.
void sleepInSteps(std::int64_t deadlineUs, std::int64_t (*now)(), void (*sleepTo)(std::int64_t us));

}  // namespace kit
