// The last stretch of a wait to a deadline: the rule the window backend
// waits by, on its clock and timer.
#pragma once

#include <cstdint>

namespace kit {

// How long before its deadline a wait's sleep ends: about as late as this
// machine wakes a thread from a sleep, so that the rest of the wait, spun
// out on the clock, is short. It starts at START_US and follows the lower
// quartile of the wake-ups since (a microsecond more for one later than
// it, three less for one earlier), within 0 and MOST_US: a quarter of the
// waits spin a little, the others end that little late.
struct WakeLead {
    static constexpr std::int64_t START_US = 20;
    static constexpr std::int64_t MOST_US = 100;
    std::int64_t us = START_US;

    // One wake-up more, lateUs (>= 0) after the time its sleep asked for.
    void learn(std::int64_t lateUs);
};

// Waits until the clock now() reads deadlineUs or later: while more than
// lead.us is left, waitTo(us) waits until now() reads us or a little later
// and returns false, or returns true for news that ends the wait at once
// (then so does this). Each wake-up at or after the time asked for teaches
// the lead; what is left is spun out reading now(). Woken from one long
// sleep, a processor comes back late, some tens of microseconds on a
// virtual machine: halving steps, a wake-up each, came back within a few
// for four times the processor time of one sleep; the lead comes back as
// close for little more than one.
bool waitToDeadline(std::int64_t deadlineUs, std::int64_t (*now)(), bool (*waitTo)(std::int64_t us),
                    WakeLead& lead);

}  // namespace kit
