// The sleep floor: how late this machine wakes a thread from a bare
// clock_nanosleep to an absolute CLOCK_MONOTONIC deadline, with the timer
// slack the kit sets (1 ns). Sleeps COUNT times for DELAY_MS each and
// prints the overrun's median, 99th percentile and maximum in microseconds.
// Usage: bench_floor_sleep DELAY_MS COUNT
#include <sys/prctl.h>

#include "bench/percentile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    const long long delayMs = argc > 1 ? std::atoll(argv[1]) : 10;
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (delayMs < 0 || count < 1) return 2;
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::vector<double> overrunUs;
    overrunUs.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const long long deadline = nowNs() + delayMs * 1000000LL;
        const timespec until{static_cast<time_t>(deadline / 1000000000LL),
                             static_cast<long>(deadline % 1000000000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
        overrunUs.push_back(static_cast<double>(nowNs() - deadline) / 1000.0);
    }
    std::printf("overrun_median_us %.1f overrun_p99_us %.1f overrun_max_us %.1f\n",
                bench::percentile(overrunUs, 0.5), bench::percentile(overrunUs, 0.99),
                bench::percentile(overrunUs, 1.0));
    return 0;
}
