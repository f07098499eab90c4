// The window backend on a private Xvfb: one full present of the canvas,
// how far delay(10) overruns, and the CPU the process uses while getch waits.
#include "bench/percentile.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "support/x_session.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

const char* const BGI_WINDOW_CAPTION = "KIT WINDOW BENCH";
const char* const BGI_PROGRAM_NAME = "bench_kit_window";

namespace {

using Clock = std::chrono::steady_clock;
using xsession::Millis;

struct Session {
    std::unique_ptr<xsession::XvfbSession> x;
    xsession::Window window = 0;
};

// Xvfb and the game window, opened once for all benchmarks, with the focus
// on the window so that typed keys reach it.
Session& session() {
    static Session s = [] {
        Session s;
        auto [first, last] = xsession::displayRange(71, 79);
        s.x = std::make_unique<xsession::XvfbSession>(first, last);
        setenv("DISPLAY", s.x->display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        kbhit();
        auto w = s.x->findWindow(BGI_WINDOW_CAPTION, Millis(10000));
        if (!w) {
            std::fprintf(stderr, "bench: the window did not appear on %s\n",
                         s.x->display().c_str());
            std::exit(1);
        }
        s.window = *w;
        s.x->focus(s.window);
        return s;
    }();
    return s;
}

void drawColourStrips() {
    for (int c = 0; c < 16; ++c) {
        setcolor(c);
        setfillstyle(SOLID_FILL, c);
        bar(c * 40, 0, c * 40 + 40, 480);
    }
}

// The backend's present of every pixel, as after initgraph or an expose.
void BM_PresentFullCanvas(benchmark::State& state) {
    session();
    drawColourStrips();
    kbhit();
    const kit::Rect all{0, 0, kit::WIDTH, kit::HEIGHT};
    for (auto _ : state) kit::platformPresent(all);
}
BENCHMARK(BM_PresentFullCanvas)->Unit(benchmark::kMicrosecond);

// The same through the BGI calls: the whole window repainted in another
// colour, then shown by the next kbhit.
void BM_FullRepaintThroughKbhit(benchmark::State& state) {
    session();
    int colour = BLUE;
    for (auto _ : state) {
        colour = colour == BLUE ? GREEN : BLUE;
        setcolor(colour);
        setfillstyle(SOLID_FILL, colour);
        bar(0, 0, kit::WIDTH, kit::HEIGHT);
        kbhit();
    }
}
BENCHMARK(BM_FullRepaintThroughKbhit)->Unit(benchmark::kMicrosecond);

// Each call's time beyond its 10 ms; the counters give the spread per call.
void BM_Delay10Overrun(benchmark::State& state) {
    session();
    std::vector<double> overrunUs;
    for (auto _ : state) {
        auto start = Clock::now();
        delay(10);
        std::chrono::duration<double, std::micro> took = Clock::now() - start;
        overrunUs.push_back(took.count() - 10000.0);
    }
    state.counters["overrun_median_us"] = bench::percentile(overrunUs, 0.5);
    state.counters["overrun_p90_us"] = bench::percentile(overrunUs, 0.9);
    state.counters["overrun_max_us"] = bench::percentile(overrunUs, 1.0);
    state.counters["overrun_min_us"] = bench::percentile(overrunUs, 0.0);
}
BENCHMARK(BM_Delay10Overrun)->Iterations(300)->Unit(benchmark::kMillisecond);

double cpuSeconds() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// getch with nothing to read for 5 s, until a key typed through XTEST ends
// the wait; with the window hidden when the argument is 1.
void BM_GetchIdleCpu(benchmark::State& state) {
    Session& s = session();
    const bool hidden = state.range(0) == 1;
    for (auto _ : state) {
        while (kbhit()) getch();
        if (hidden) s.x->hide(s.window);
        std::thread typist([&s, hidden] {
            std::this_thread::sleep_for(std::chrono::seconds(5));
            if (hidden) {
                s.x->show(s.window);
                s.x->focus(s.window);
            }
            s.x->typeKeys({"z"});
        });
        const double cpu0 = cpuSeconds();
        const auto start = Clock::now();
        int key = getch();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = cpuSeconds() - cpu0;
        typist.join();
        benchmark::DoNotOptimize(key);
        state.counters["wall_s"] = wall;
        state.counters["cpu_ms"] = cpu * 1e3;
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
    }
}
BENCHMARK(BM_GetchIdleCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
