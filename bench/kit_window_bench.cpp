// The window backend on a private Xvfb with openbox: one full present of the
// canvas, a turn's present of what it changed, how far delay(10) overruns,
// the CPU the process uses while getch waits and while a delay stands still
// with the window minimised, and its peak resident memory; and the kit's
// scaled copy alone at several scales. With QUORVEL_BENCH_SCREEN=WIDTHxHEIGHT
// (1366x768 for 1.6, 1920x1080, 2560x1440, 3840x2160) the screen has that
// size and the window is made fullscreen first, so every window figure is at
// that scale.
#include "bench/percentile.h"
#include "bench/private_data.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "graphics/scale.h"
#include "support/x_session.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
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
        int width = 1024, height = 768;
        const char* screen = std::getenv("QUORVEL_BENCH_SCREEN");
        const bool fullscreen = screen && std::sscanf(screen, "%dx%d", &width, &height) == 2;
        s.x = std::make_unique<xsession::XvfbSession>(width, height);
        s.x->startWindowManager();
        setenv("DISPLAY", s.x->display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        usePrivatePlayerData();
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
        if (fullscreen) {
            s.x->typeKeys({"F11"});
            const auto until = Clock::now() + std::chrono::seconds(10);
            while (s.x->info(s.window).width != width && Clock::now() < until) {
                kbhit();
                std::this_thread::sleep_for(Millis(10));
            }
            kbhit();
            std::fprintf(stderr, "bench: fullscreen %dx%d\n", s.x->info(s.window).width,
                         s.x->info(s.window).height);
        }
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
    for (auto _ : state) kit::platformPresent(&all, 1);
}
BENCHMARK(BM_PresentFullCanvas)->Unit(benchmark::kMicrosecond);

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A turn's present as the game makes it: a serpent of 400 cells winds
// through the 61 x 36 grid row by row, each turn painting its new head and
// erasing its tail some rows away, and every tenth turn the Length line
// changes. The present of that change (all that delay does before its wait)
// is timed as wall time and as this thread's CPU time. With the argument 1
// the changed region is shown as the one rectangle that bounds it, as a
// single box of the changed pixels would.
void BM_TurnPresent(benchmark::State& state) {
    session();
    const bool bounded = state.range(0) == 1;
    constexpr int COLS = 59, ROWS = 34, LENGTH = 400;
    auto cellAt = [](int i, int colour) {
        const int row = i / COLS % ROWS, along = i % COLS;
        const int col = row % 2 == 0 ? along : COLS - 1 - along;
        const int x = 20 + 10 * (col + 1), y = 100 + 10 * (row + 1);
        setfillstyle(SOLID_FILL, colour);
        bar(x, y, x + 10, y + 10);
    };
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, kit::WIDTH, kit::HEIGHT);
    for (int i = 0; i < LENGTH; ++i) cellAt(i, GREEN);
    delay(0);
    std::vector<double> wallUs, cpuUs;
    int head = LENGTH;
    for (auto _ : state) {
        cellAt(head, GREEN);
        cellAt(head - LENGTH, BLACK);
        if (head % 10 == 0) {
            char text[32];
            std::snprintf(text, sizeof text, "Length: %d  ", head);
            setcolor(WHITE);
            outtextxy(0, 60, text);
        }
        ++head;
        kit::DirtyRegion changed = kit::takeDirty();
        if (bounded && changed.count > 1) {
            for (int i = 1; i < changed.count; ++i)
                changed.rects[0] = kit::joined(changed.rects[0], changed.rects[i]);
            changed.count = 1;
        }
        const double cpu0 = threadCpuUs();
        const auto t0 = Clock::now();
        kit::platformPresent(changed.rects, changed.count);
        const std::chrono::duration<double, std::micro> took = Clock::now() - t0;
        cpuUs.push_back(threadCpuUs() - cpu0);
        wallUs.push_back(took.count());
        // The events a turn's delay would handle.
        kbhit();
    }
    state.counters["wall_median_us"] = bench::percentile(wallUs, 0.5);
    state.counters["wall_p99_us"] = bench::percentile(wallUs, 0.99);
    state.counters["wall_max_us"] = bench::percentile(wallUs, 1.0);
    state.counters["cpu_median_us"] = bench::percentile(cpuUs, 0.5);
    state.counters["cpu_p99_us"] = bench::percentile(cpuUs, 0.99);
}
BENCHMARK(BM_TurnPresent)->Arg(0)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// The same through the BGI calls: the whole window repainted in another
// colour, then shown by a delay(0).
void BM_FullRepaintThroughDelay(benchmark::State& state) {
    session();
    int colour = BLUE;
    for (auto _ : state) {
        colour = colour == BLUE ? GREEN : BLUE;
        setcolor(colour);
        setfillstyle(SOLID_FILL, colour);
        bar(0, 0, kit::WIDTH, kit::HEIGHT);
        delay(0);
    }
}
BENCHMARK(BM_FullRepaintThroughDelay)->Unit(benchmark::kMicrosecond);

// The colour strips with a star of lines from top to bottom and a line of
// text over them: no two rows alike, so at a fraction no output row is a
// copy of another and every edge blends.
void drawBusyPicture() {
    drawColourStrips();
    setcolor(WHITE);
    for (int i = 0; i < 32; ++i) line(320, 240, i * 20, i % 2 ? 0 : 479);
    outtextxy(100, 200, "Game Over. Play again? (Y/N)");
}

// A full present of the busy picture.
void BM_PresentBusyCanvas(benchmark::State& state) {
    session();
    drawBusyPicture();
    kbhit();
    const kit::Rect all{0, 0, kit::WIDTH, kit::HEIGHT};
    for (auto _ : state) kit::platformPresent(&all, 1);
}
BENCHMARK(BM_PresentBusyCanvas)->Unit(benchmark::kMicrosecond);

// The kit's scaled copy of the whole busy picture alone, into memory the
// size of a drawing area (no X server): the game's own share of a full
// repaint at each scale.
void BM_ScaledCopy(benchmark::State& state) {
    session();
    drawBusyPicture();
    kbhit();
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const kit::Placement at = kit::placePicture(width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const kit::PixelBuffer to{reinterpret_cast<std::uint8_t*>(pixels.data()), width, height,
                              width * 4, 4};
    std::uint32_t colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = static_cast<std::uint32_t>(kit::PALETTE[i].r << 16 | kit::PALETTE[i].g << 8 |
                                                kit::PALETTE[i].b);
    const kit::Rect all{0, 0, kit::WIDTH, kit::HEIGHT};
    for (auto _ : state) {
        benchmark::DoNotOptimize(kit::copyScaled(kit::canvas, all, at, colours, to));
        benchmark::ClobberMemory();
    }
    state.counters["scale"] = static_cast<double>(at.num) / at.den;
}
BENCHMARK(BM_ScaledCopy)
    ->Args({640, 480})
    ->Args({500, 400})
    ->Args({1366, 768})
    ->Args({1600, 900})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMicrosecond);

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

// A delay(1000) with the window minimised for 5 s from its start: it stands
// still until the window is back, then finishes its second. The CPU counted
// is the process's over those 5 s while minimised, from 0.2 s after the
// window went to the moment before it is restored.
void BM_MinimisedDelayCpu(benchmark::State& state) {
    Session& s = session();
    for (auto _ : state) {
        double cpu = 0, away = 0;
        std::thread helper([&] {
            s.x->minimise(s.window);
            std::this_thread::sleep_for(Millis(200));
            const double cpu0 = cpuSeconds();
            const auto from = Clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(5));
            cpu = cpuSeconds() - cpu0;
            away = std::chrono::duration<double>(Clock::now() - from).count();
            s.x->restore(s.window);
        });
        // The minimise lands at the start of the delay.
        std::this_thread::sleep_for(Millis(50));
        const auto start = Clock::now();
        delay(1000);
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        helper.join();
        state.counters["delay_wall_s"] = wall;
        state.counters["minimised_cpu_ms"] = cpu * 1e3;
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / away;
    }
}
BENCHMARK(BM_MinimisedDelayCpu)->Iterations(1)->Unit(benchmark::kSecond);

// Peak resident memory of the process so far (VmHWM), after the others.
void BM_PeakMemory(benchmark::State& state) {
    session();
    for (auto _ : state) benchmark::DoNotOptimize(kbhit());
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) state.counters["vmhwm_kb"] = std::atof(line.c_str() + 6);
}
BENCHMARK(BM_PeakMemory)->Iterations(1);

}  // namespace
