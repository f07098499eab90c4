// The pace of play in the real window: how much longer than its turn delay
// one runTurn takes, over a steered game, at the slowest and the fastest
// delay. Run it under an X server (bench/scripts/game_window_bench.sh).
#include "bench/game_bot.h"
#include "bench/percentile.h"
#include "bench/private_data.h"
#include "display/screens.h"
#include "game/game_state.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

// The game's window, under the benchmark's own name.
const char* const BGI_WINDOW_CAPTION = "QUORVEL";
const char* const BGI_PROGRAM_NAME = "bench_window";

namespace {

using Clock = std::chrono::steady_clock;

GameState state;

// The processor time of the whole process, every thread, in microseconds.
double processCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Opens the window once for all runs, as the program does. With
// QUORVEL_BENCH_START_KEY set it waits for a key first, so a script can make
// the window fullscreen before the turns are timed.
void openWindow() {
    static bool open = false;
    if (open) return;
    open = true;
    usePrivatePlayerData();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    showTitle();
    if (std::getenv("QUORVEL_BENCH_START_KEY")) getch();
    cleardevice();
}

// Every iteration is one turn at the delay given as the argument, held
// there by setting turnDelay before each turn. A turn's excess is its
// wall-clock length less the delay its final wait used. Crash turns hold
// the continue prompt and the restart, and are left out of the excess.
// The processor time a turn (turn_cpu_us) is the process's over the run,
// every thread, less the bot's steering, which the benchmark's own CPU time
// counts; the steering never waits, so the wall clock times it, where a
// processor-time clock would cost a system call a read.
void BM_GamePace(benchmark::State& st) {
    const auto delayMs = static_cast<std::int32_t>(st.range(0));
    openWindow();
    unsigned seed = 11;
    bot::newGame(state, seed);
    std::vector<double> excessUs;
    excessUs.reserve(static_cast<std::size_t>(st.max_iterations));
    long crashes = 0;
    double steeringUs = 0;
    const double cpuBefore = processCpuUs();
    for (auto _ : st) {
        if (!state.roundActive) bot::newGame(state, ++seed);
        state.turnDelay = delayMs;
        const Clock::time_point s0 = Clock::now();
        bool crash = bot::steer(state).crash;
        Clock::time_point t0 = Clock::now();
        steeringUs += std::chrono::duration<double, std::micro>(t0 - s0).count();
        runTurn(state);
        Clock::time_point t1 = Clock::now();
        double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        st.SetIterationTime(us / 1e6);
        if (crash) {
            ++crashes;
            continue;
        }
        excessUs.push_back(us - 1000.0 * state.turnDelay);
    }
    const double turns = static_cast<double>(st.iterations());
    st.counters["turn_cpu_us"] = (processCpuUs() - cpuBefore - steeringUs) / turns;
    if (!excessUs.empty()) {
        st.counters["excess_median_us"] = bench::percentile(excessUs, 0.5);
        st.counters["excess_p99_us"] = bench::percentile(excessUs, 0.99);
        st.counters["excess_max_us"] = *std::max_element(excessUs.begin(), excessUs.end());
        st.counters["excess_min_us"] = *std::min_element(excessUs.begin(), excessUs.end());
    }
    st.counters["crash_turns"] = static_cast<double>(crashes);
}
BENCHMARK(BM_GamePace)
    ->Arg(10)
    ->Iterations(5000)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePace)
    ->Arg(160)
    ->Iterations(1000)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
