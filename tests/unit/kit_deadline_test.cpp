// The halving steps of a wait to a deadline, on a clock the test moves: each
// step sleeps to halfway, the last one to the deadline itself, and a clock
// that wakes late or a deadline already passed cut the steps short.
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The fake clock: reads `now`; each sleep is recorded and wakes `late` us
// after the time it asked for.
std::int64_t now = 0;
std::int64_t late = 0;
std::vector<std::int64_t> asked;

std::int64_t readClock() { return now; }
void sleepTo(std::int64_t us) {
    asked.push_back(us);
    if (us + late > now) now = us + late;
}

struct StepsCase {
    const char* what;
    std::int64_t start, deadline, late;
    std::vector<std::int64_t> steps;  // the times each sleep asked for
};

TEST(KitDeadline, EachStepSleepsToHalfwayAndTheLastToTheDeadline) {
    const StepsCase cases[] = {
        {"a millisecond, on time", 0, 1000, 0, {500, 750, 875, 938, 969, 985, 1000}},
        {"exactly the last step", 470, 500, 0, {500}},
        {"just over it", 0, 31, 0, {16, 31}},
        {"passed already", 900, 500, 0, {500}},
        {"waking 30 us late", 0, 1000, 30, {500, 765, 898, 964, 1000}},
        {"waking later than the deadline", 0, 1000, 600, {500, 1000}},
    };
    for (const StepsCase& c : cases) {
        now = c.start;
        late = c.late;
        asked.clear();
        kit::sleepInSteps(c.deadline, readClock, sleepTo);
        EXPECT_EQ(asked, c.steps) << c.what;
        EXPECT_GE(now, c.deadline) << c.what;
    }
}

}  // namespace
