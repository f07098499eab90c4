// How late the Windows kit's delay ends, against a bare loop on a
// high-resolution waitable timer under the same system (or Wine): each
// runs ROUNDS waits of MS milliseconds (10 unless given), and the median and
// 99th percentile of the time past the deadline are printed, with the ratio
// of the medians. Run with a display, from the Windows build:
//   wine-run.sh PREFIX windows_delay_bench.exe [ROUNDS [MS]]
#include "graphics/graphics.h"
#include "graphics/platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

const char* const BGI_WINDOW_CAPTION = "DELAY BENCH";
const char* const BGI_PROGRAM_NAME = "windows_delay_bench";

namespace {

struct Figures {
    double medianUs, p99Us;
};

Figures figures(std::vector<std::int64_t> excess) {
    std::sort(excess.begin(), excess.end());
    const auto at = [&](double q) {
        return static_cast<double>(excess[static_cast<std::size_t>(q * (excess.size() - 1))]);
    };
    return {at(0.5), at(0.99)};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    const int waitMs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");

    std::vector<std::int64_t> kitExcess;
    for (int i = 0; i < rounds; ++i) {
        const std::int64_t start = kit::platformNowUs();
        delay(waitMs);
        kitExcess.push_back(kit::platformNowUs() - start - waitMs * 1000);
    }

    // 0x2 is CREATE_WAITABLE_TIMER_HIGH_RESOLUTION.
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0x2, TIMER_ALL_ACCESS);
    if (!timer) {
        std::fprintf(stderr, "no high-resolution waitable timer\n");
        return 1;
    }
    std::vector<std::int64_t> bareExcess;
    for (int i = 0; i < rounds; ++i) {
        const std::int64_t start = kit::platformNowUs();
        LARGE_INTEGER due;
        due.QuadPart = -static_cast<LONGLONG>(waitMs) * 10000;
        SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
        WaitForSingleObject(timer, INFINITE);
        bareExcess.push_back(kit::platformNowUs() - start - waitMs * 1000);
    }

    const Figures k = figures(kitExcess), b = figures(bareExcess);
    std::printf("delay(%d) excess over %d rounds: median %.0f us, p99 %.0f us\n", waitMs, rounds,
                k.medianUs, k.p99Us);
    std::printf("bare waitable timer excess:        median %.0f us, p99 %.0f us\n", b.medianUs,
                b.p99Us);
    std::printf("ratio of the medians: %.2f\n", b.medianUs > 0 ? k.medianUs / b.medianUs : 0.0);
    return 0;
}
