// The last stretch of a wait, on a clock the test moves: one sleep to the
// lead before the deadline, again when it woke early, none when news ends
// it, the rest spun out on the clock to the deadline itself; and the lead
// following how late the sleeps wake.
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The fake clock: each read takes a microsecond. Each wait is recorded and
// ends as the next of `wakes` says: `late` us after the time it asked for
// (early when negative), or at once with news.
struct Wake {
    std::int64_t late;
    bool news;
};
std::int64_t clockUs = 0;
std::vector<Wake> wakes;
std::vector<std::int64_t> asked;

std::int64_t readClock() { return clockUs++; }

bool waitTo(std::int64_t us) {
    const Wake w = asked.size() < wakes.size() ? wakes[asked.size()] : Wake{0, false};
    asked.push_back(us);
    if (w.news) return true;
    clockUs = us + w.late;
    return false;
}

struct StretchCase {
    const char* what;
    std::int64_t start, deadline;
    std::vector<Wake> wakes;
    std::vector<std::int64_t> asked;
    bool news;
    std::int64_t leadAfter;
};

TEST(KitDeadline, OneSleepToTheLeadThenTheClockToTheDeadline) {
    constexpr std::int64_t LEAD = kit::WakeLead::START_US;
    const StretchCase cases[] = {
        {"on time: the lead shortens", 0, 10000, {{0, false}}, {10000 - LEAD}, false, LEAD - 3},
        {"late by the lead: it stays", 0, 10000, {{LEAD, false}}, {10000 - LEAD}, false, LEAD},
        {"past the deadline: it grows", 0, 10000, {{600, false}}, {10000 - LEAD}, false, LEAD + 1},
        {"woken early, it sleeps again",
         0,
         10000,
         {{-5000, false}, {3, false}},
         {10000 - LEAD, 10000 - LEAD},
         false,
         LEAD - 3},
        {"news ends the wait", 0, 10000, {{0, true}}, {10000 - LEAD}, true, LEAD},
        {"no more than the lead left", 10000 - LEAD, 10000, {}, {}, false, LEAD},
        {"passed already", 12000, 10000, {}, {}, false, LEAD},
    };
    for (const StretchCase& c : cases) {
        clockUs = c.start;
        wakes = c.wakes;
        asked.clear();
        kit::WakeLead lead;
        const bool news = kit::waitToDeadline(c.deadline, readClock, waitTo, lead);
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(news, c.news) << c.what;
        EXPECT_EQ(lead.us, c.leadAfter) << c.what;
        if (!news) {
            EXPECT_GE(clockUs, c.deadline) << c.what;
            // The clock spun to the deadline, not beyond: one read past it.
            const std::int64_t woke =
                c.asked.empty() ? c.start : c.asked.back() + c.wakes.back().late;
            EXPECT_LE(clockUs, std::max(woke, c.deadline) + 2) << c.what;
        }
    }
}

// The lead follows the lower quartile of the wake-ups and stays within its
// bounds.
TEST(KitDeadline, TheLeadFollowsTheLowerQuartileOfTheLatenessWithinItsBounds) {
    struct Learning {
        const char* what;
        std::vector<std::int64_t> lateness;  // repeated 200 times
        std::int64_t least, most;            // where the lead ends
    };
    const Learning cases[] = {
        {"always 5 us late", {5}, 5, 5},
        {"mostly 8, now and then 900", {8, 8, 900, 8, 8}, 5, 10},
        {"a third at 5 or 10, the rest at 40", {5, 10, 40, 40, 40, 40}, 7, 13},
        {"never late", {0}, 0, 0},
        {"always a millisecond late", {1000}, kit::WakeLead::MOST_US, kit::WakeLead::MOST_US},
    };
    for (const Learning& c : cases) {
        kit::WakeLead lead;
        for (int i = 0; i < 200; ++i)
            for (std::int64_t late : c.lateness) lead.learn(late);
        EXPECT_GE(lead.us, c.least) << c.what;
        EXPECT_LE(lead.us, c.most) << c.what;
    }
}

}  // namespace
