// The game's own work on the headless kit, whose delay only moves a virtual
// clock: one turn over long steered games, the restart of a life, and the
// setup of a game with its start key already typed.
#include "bench/game_bot.h"
#include "bench/percentile.h"
#include "display/screens.h"
#include "display/status.h"
#include "game/game_state.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "playfield/playfield.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// QUORVEL_BENCH_SHORT=1 runs a tenth of the iterations, for profiling under
// valgrind (bench/scripts/game_turn_instructions.sh).
long iterations(long full) {
    const char* shortRun = std::getenv("QUORVEL_BENCH_SHORT");
    return shortRun && *shortRun && *shortRun != '0' ? full / 10 : full;
}

GameState state;

// A fresh kit as the program leaves it after the title: window open, the
// run's text style set, screen cleared.
void openKit() {
    kit::headlessReset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    showTitle();
    cleardevice();
}

void report(benchmark::State& st, std::vector<double>& us) {
    if (us.empty()) return;
    st.counters["median_us"] = bench::percentile(us, 0.5);
    st.counters["p99_us"] = bench::percentile(us, 0.99);
    st.counters["max_us"] = *std::max_element(us.begin(), us.end());
}

// Times one call as the iteration's time and keeps it among the samples.
template <typename Call>
void timeIteration(benchmark::State& st, std::vector<double>& us, Call call) {
    Clock::time_point t0 = Clock::now();
    call();
    Clock::time_point t1 = Clock::now();
    double took = std::chrono::duration<double, std::micro>(t1 - t0).count();
    st.SetIterationTime(took / 1e6);
    us.push_back(took);
}

constexpr long STALE_TURNS = 3000;

// Every iteration is one runTurn of a steered game; a game that ends is
// followed by a new one, untimed. Crash turns, with their restart, count
// like any other turn.
void BM_RunTurn(benchmark::State& st) {
    openKit();
    unsigned seed = 1;
    bot::newGame(state, seed);
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(st.max_iterations));
    long games = 1, crashes = 0, turn = 0, lastScoreTurn = 0;
    std::int32_t lastScore = 0;
    for (auto _ : st) {
        if (!state.roundActive) {
            bot::newGame(state, ++seed);
            ++games;
        }
        // A game whose cookies are all gone (a restart can erase them) is
        // quit, as a player would, once nothing has scored for a while.
        if (score != lastScore) {
            lastScore = score;
            lastScoreTurn = turn;
        }
        if (turn - lastScoreTurn > STALE_TURNS) {
            kit::keysPush('q');
            lastScoreTurn = turn;
        } else {
            crashes += bot::steer(state).crash;
        }
        ++turn;
        timeIteration(st, us, [] { runTurn(state); });
    }
    report(st, us);
    st.counters["games"] = static_cast<double>(games);
    st.counters["crashes"] = static_cast<double>(crashes);
    st.counters["last_game_score"] = score;
}
BENCHMARK(BM_RunTurn)
    ->UseManualTime()
    ->Iterations(iterations(200000))
    ->Unit(benchmark::kMicrosecond);

struct Snapshot {
    GameState state;
    std::int32_t grid[ROWS][COLS];
    kit::Canvas canvas;
};

Snapshot snapshot;

// Plays the first life of a game until the move before its crash (or until
// the Trail has wrapped), so the restart erases a Trail that a real life
// has written.
void playOneLife() {
    openKit();
    bot::newGame(state, 7);
    for (int turn = 0; turn < TRAIL_SIZE + 500; ++turn) {
        if (bot::predict(state).crash) break;
        bot::steer(state);
        runTurn(state);
    }
    snapshot.state = state;
    std::memcpy(snapshot.grid, playfield, sizeof playfield);
    snapshot.canvas = kit::canvas;
}

void restore() {
    state = snapshot.state;
    std::memcpy(playfield, snapshot.grid, sizeof playfield);
    kit::canvas = snapshot.canvas;
    // The crash this restart follows.
    state.crashed = true;
    state.lives -= 1;
}

int writtenSlots(const GameState& s) {
    int n = 0;
    for (int i = 0; i < TRAIL_SIZE; ++i) n += s.trailRows[i] != 0 || s.trailCols[i] != 0;
    return n;
}

// The restart of a life with the continue key already typed: its 7000
// paintCell calls, the meters, the Length line and the border.
void BM_RestartLife(benchmark::State& st) {
    playOneLife();
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(st.max_iterations));
    for (auto _ : st) {
        restore();
        kit::keysPush(' ');
        timeIteration(st, us, [] { restartLife(state); });
    }
    report(st, us);
    st.counters["trail_written"] = writtenSlots(snapshot.state);
}
BENCHMARK(BM_RestartLife)
    ->UseManualTime()
    ->Iterations(iterations(2000))
    ->Unit(benchmark::kMicrosecond);

// The setup of a game after another one, with the start key already typed,
// so that all of it is measured but the wait for that key.
void BM_SetupGame(benchmark::State& st) {
    openKit();
    bot::newGame(state, 1);
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(st.max_iterations));
    unsigned seed = 100;
    for (auto _ : st) {
        std::srand(++seed);
        kit::keysPush(' ');
        timeIteration(st, us, [] { setupGame(state); });
    }
    report(st, us);
}
BENCHMARK(BM_SetupGame)
    ->UseManualTime()
    ->Iterations(iterations(2000))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
