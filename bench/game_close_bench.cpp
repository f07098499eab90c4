// The game's window closed as a window manager's close box does, on a
// private Xvfb: the time from the close request until the process has
// ended, at the title (waiting in getch) and in play (waiting in delay).
// The window tests hold only a generous ceiling; this is the figure.
#include "bench/percentile.h"
#include "support/x_session.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using xsession::Millis;

xsession::XvfbSession& xserver() {
    static std::unique_ptr<xsession::XvfbSession> session = [] {
        return std::make_unique<xsession::XvfbSession>();
    }();
    return *session;
}

// Arg 0: closed at the title; arg 1: closed in play, after "x" and "s".
void BM_GameClose(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        xsession::ChildProcess game({QUORVEL_GAME}, xserver().environment());
        auto window = xserver().findWindow("QUORVEL", Millis(20000));
        if (!window) {
            state.SkipWithError("the game window did not appear");
            return;
        }
        xserver().focus(*window);
        if (state.range(0) == 1) xserver().typeKeys({"x", "s"});
        // Settled into its wait.
        std::this_thread::sleep_for(Millis(300));
        const auto sent = Clock::now();
        xserver().requestClose(*window);
        auto status = game.wait(Millis(10000));
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        if (!status || !status->exited || status->code != 0) {
            std::fprintf(stderr, "the game's stderr: %s\n", game.stderrText().c_str());
            state.SkipWithError("the game did not end with status 0 on the close request");
            return;
        }
        state.SetIterationTime(took / 1000.0);
        ms.push_back(took);
        // The next run looks for exactly one window again.
        const auto deadline = Clock::now() + Millis(5000);
        while (!xserver().findWindows("QUORVEL", Millis(0)).empty() && Clock::now() < deadline)
            std::this_thread::sleep_for(Millis(20));
    }
    state.counters["close_median_ms"] = bench::percentile(ms, 0.5);
    state.counters["close_p90_ms"] = bench::percentile(ms, 0.9);
    state.counters["close_max_ms"] = bench::percentile(ms, 1.0);
}
BENCHMARK(BM_GameClose)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
