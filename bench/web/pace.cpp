// The pace of play in the browser: how much longer than its turn delay one
// runTurn takes, over bot-steered games on the web backend, at the slowest
// and the fastest delay. Built as its own page (cmake/web.cmake) and run by
// bench/web/web_bench.mjs, which reads the line it prints at the end.
#include "bench/game_bot.h"
#include "bench/percentile.h"
#include "display/screens.h"
#include "game/game_state.h"
#include "graphics/graphics.h"

#include <emscripten.h>

#include <cstdio>
#include <vector>

// The page's title, and the name no failure of the web backend prints.
const char* const BGI_WINDOW_CAPTION = "QUORVEL pace";
const char* const BGI_PROGRAM_NAME = "bench_web_pace";

namespace {

GameState state;

struct Pace {
    double medianUs, p99Us, maxUs;
    long turns, crashes;
};

// Every turn at delayMs, held there by setting turnDelay before each turn;
// a turn's excess is its length less the delay. Crash turns hold the
// continue prompt (the bot answers it) and the restart, and are left out.
Pace measure(int delayMs, long turns, unsigned& seed) {
    std::vector<double> excessUs;
    excessUs.reserve(static_cast<std::size_t>(turns));
    long crashes = 0;
    for (long i = 0; i < turns; ++i) {
        if (!state.roundActive) bot::newGame(state, ++seed);
        state.turnDelay = delayMs;
        const bool crash = bot::steer(state).crash;
        const double t0 = emscripten_get_now();
        runTurn(state);
        const double t1 = emscripten_get_now();
        if (crash) {
            ++crashes;
            continue;
        }
        excessUs.push_back((t1 - t0) * 1000.0 - 1000.0 * state.turnDelay);
    }
    Pace p{};
    p.turns = static_cast<long>(excessUs.size());
    p.crashes = crashes;
    if (!excessUs.empty()) {
        p.medianUs = bench::percentile(excessUs, 0.5);
        p.p99Us = bench::percentile(excessUs, 0.99);
        p.maxUs = bench::percentile(excessUs, 1.0);
    }
    return p;
}

// The kit's delay alone, on an unchanged canvas: its own overshoot.
Pace measureDelay(int delayMs, long calls) {
    std::vector<double> excessUs;
    excessUs.reserve(static_cast<std::size_t>(calls));
    for (long i = 0; i < calls; ++i) {
        const double t0 = emscripten_get_now();
        delay(static_cast<unsigned>(delayMs));
        excessUs.push_back((emscripten_get_now() - t0) * 1000.0 - 1000.0 * delayMs);
    }
    Pace p{};
    p.turns = calls;
    p.medianUs = bench::percentile(excessUs, 0.5);
    p.p99Us = bench::percentile(excessUs, 0.99);
    p.maxUs = bench::percentile(excessUs, 1.0);
    return p;
}

void report(const char* name, int delayMs, const Pace& p) {
    std::printf(
        "{\"bench\": \"%s\", \"delay_ms\": %d, \"turns\": %ld, \"crash_turns\": %ld, "
        "\"excess_median_us\": %.0f, \"excess_p99_us\": %.0f, \"excess_max_us\": %.0f}\n",
        name, delayMs, p.turns, p.crashes, p.medianUs, p.p99Us, p.maxUs);
}

}  // namespace

int main() {
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    showTitle();
    cleardevice();
    unsigned seed = 11;
    bot::newGame(state, seed);
    report("pace", 10, measure(10, 2000, seed));
    report("pace", 160, measure(160, 300, seed));
    report("delay", 10, measureDelay(10, 500));
    report("delay", 160, measureDelay(160, 100));
    return 0;
}
