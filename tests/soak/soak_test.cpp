// Long runs of the whole program on the headless kit under random keys from
// all 256 codes, with fixed seeds: the title, games, the key drain, the
// prompts and the closing screen as the program has them, every wait
// answered by whatever key comes. After every turn the game's rules hold
// (support/game_rules.h) and the turn allocated nothing.
// QUORVEL_SOAK_TURNS sets the number of turns (default 100000).
#include "count_new.h"
#include "display/status.h"
#include "game/game_state.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "playfield/playfield.h"
#include "support/canvas_png.h"
#include "support/cells.h"
#include "support/pilot.h"
#include "support/program_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

// How a player types: the share of turns with a key, the share of keys taken
// from the steering keys rather than from all 256 codes, and the share of
// turns (in ten-thousandths) that bring a burst of keys overfilling the queue.
// A survivor steers toward open space and takes the rest of its keys from
// all 256 codes, so lives last long and serpents grow long.
struct Typing {
    const char* name;
    int keyPercent;
    int steerPercent;
    int burstsPer10000;
    bool survivor;
};

constexpr Typing TYPINGS[] = {
    {"any key", 50, 0, 20, false},
    {"steering", 15, 90, 20, false},
    {"sparse steering", 4, 95, 10, false},
    {"survivor", 1, 0, 2, true},
};

constexpr char STEERING[] = {'8', '2', '5', '4', '6', ',', '.', 'b'};

// Thrown by the watch when the run has played its turns, or at a broken
// rule, to leave the program.
struct SoakStop {};

class Soak {
public:
    Soak(unsigned seed, const Typing& typing) : gen(seed), typing(typing), seed(seed) {}

    // Runs the program, again after each closing screen, until `turns`
    // turns have been played; false at the first broken rule, with
    // `failure` saying which, where and when.
    bool run(long turns) {
        target = turns;
        kit::headlessReset();
        std::memset(playfield, 0, sizeof playfield);
        score = 0;
        std::srand(seed);
        kit::headlessOnWait(atWait, this);
        try {
            for (;;) {
                ++runsStarted;
                runProgram(*state);
                ++runsEnded;
                if (!watch.rules.programEnded()) stop(watch.rules.broken);
            }
        } catch (const SoakStop&) {
        }
        kit::headlessOnWait(nullptr, nullptr);
        return failure.empty();
    }

    const RunStats& stats() const { return watch.stats; }
    long playAgain() const { return watch.stats.games - runsStarted; }

    long runsEnded = 0;
    long overfilledQueues = 0;
    std::string failure;

private:
    static void atWait(kit::HeadlessWait wait, void* context) {
        static_cast<Soak*>(context)->watchWait(wait);
    }

    // The game's own allocations since the last wait count against the
    // turn they fall in; the soak's own typing here does not.
    void watchWait(kit::HeadlessWait wait) {
        allocatedInTurn += allocationCount() - countAtLastWait;
        const bool turnEnded = wait == kit::HeadlessWait::DEADLINE && watch.rules.lastInGame &&
                               !watch.rules.betweenGames;
        if (!watch.atWait(wait, *state)) {
            stop(watch.rules.broken);
        } else if (turnEnded && allocatedInTurn != 0) {
            stop(std::to_string(allocatedInTurn) + " allocations");
        }
        if (wait == kit::HeadlessWait::KEY) {
            // Whatever key comes answers the wait: the title, the start key,
            // both prompts and the closing screen take any of the 256 codes.
            if (kit::headlessPendingKeys() == 0) kit::headlessKeyOnWait(pick(256));
        } else if (wait == kit::HeadlessWait::DEADLINE) {
            allocatedInTurn = 0;
            typeKeys();
            if (watch.stats.turns >= target && watch.lastWasTurn) throw SoakStop{};
        }
        countAtLastWait = allocationCount();
    }

    void stop(const std::string& broken) {
        const RunStats& s = watch.stats;
        failure = broken + " after turn " + std::to_string(s.turns) + " (game " +
                  std::to_string(s.games) + ")";
        throw SoakStop{};
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }

    int keyCode() {
        if (pick(100) < typing.steerPercent) return STEERING[pick(sizeof STEERING)];
        return pick(256);
    }

    // The keys typed while the program waits out a delay, whether it ends a
    // turn or one of the key drain's: they arrive in the delay.
    void typeKeys() {
        int count = 0;
        if (pick(10000) < typing.burstsPer10000) {
            count = 200 + pick(400);
            if (count > 255) ++overfilledQueues;
        } else if (pick(100) < typing.keyPercent) {
            count = 1;
        }
        for (int i = 0; i < count; ++i) kit::headlessKeyAt(kit::headlessNowMs(), keyCode());
        if (typing.survivor && state->roundActive) {
            const int key = survivorKey();
            if (key) kit::headlessKeyAt(kit::headlessNowMs(), key);
        }
    }

    // The steering key for the next move: from where this turn's move will
    // take the head, the heading with the most open space, a cookie ahead
    // preferred; 0 when the present heading is as good.
    int survivorKey() {
        const Cell ahead = pilot::stepFrom({state->headRow, state->headCol}, state->direction);
        if (!pilot::open(ahead)) return 0;
        int best = -1, bestRating = -1;
        for (int d = 0; d < 4; ++d) {
            if (d == pilot::REVERSE[state->direction]) continue;
            const Cell to = pilot::stepFrom(ahead, d);
            const int rating = pilot::room(to, ahead, 400) * 4 + (pilot::isCookieAt(to) ? 2 : 0) +
                               (d == state->direction);
            if (rating > bestRating) {
                best = d;
                bestRating = rating;
            }
        }
        return best == state->direction ? 0 : pilot::KEYS[best];
    }

    std::mt19937 gen;
    const Typing& typing;
    unsigned seed;
    long target = 0;
    long runsStarted = 0;
    RunWatch watch;
    std::uint64_t countAtLastWait = 0;
    std::uint64_t allocatedInTurn = 0;
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
};

long soakTurns() {
    const char* text = std::getenv("QUORVEL_SOAK_TURNS");
    long turns = text ? std::strtol(text, nullptr, 10) : 0;
    return turns > 0 ? turns : 100000;
}

}  // namespace

TEST(Soak, RandomKeysKeepEveryRuleAfterEveryTurn) {
    const long total = soakTurns();
    constexpr unsigned SEEDS[] = {1, 20261218, 77, 4242};
    static_assert(sizeof SEEDS / sizeof SEEDS[0] == sizeof TYPINGS / sizeof TYPINGS[0]);
    constexpr int RUNS = sizeof SEEDS / sizeof SEEDS[0];
    RunStats all;
    long playAgain = 0, runsEnded = 0, overfilledQueues = 0;
    for (int i = 0; i < RUNS; ++i) {
        const Typing& typing = TYPINGS[i % (sizeof TYPINGS / sizeof TYPINGS[0])];
        auto soak = std::make_unique<Soak>(SEEDS[i], typing);
        const bool kept = soak->run(total / RUNS);
        const RunStats& stats = soak->stats();
        std::printf(
            "seed %u (%s): %ld turns, %ld games, %ld lives lost, %ld play again, %ld runs "
            "ended, %ld overfilled queues; longest serpent %d slots, longest life %ld turns, "
            "most Bust %d, most Auto %d, fastest delay %d ms, best score %d\n",
            SEEDS[i], typing.name, stats.turns, stats.games, stats.livesLost, soak->playAgain(),
            soak->runsEnded, soak->overfilledQueues, stats.longestSerpent, stats.longestLife,
            stats.mostBust, stats.mostAuto, stats.fastestDelay, static_cast<int>(stats.bestScore));
        if (!kept) {
            if (const char* dir = std::getenv("QUORVEL_SNAPSHOT_DIR")) {
                std::error_code ignored;
                std::filesystem::create_directories(dir, ignored);
                writeCanvasPng(std::string(dir) + "/soak_seed" + std::to_string(SEEDS[i]) + ".png");
            }
        }
        ASSERT_TRUE(kept) << "seed " << SEEDS[i] << ": " << soak->failure;
        all.turns += stats.turns;
        all.livesLost += stats.livesLost;
        all.bestScore = std::max(all.bestScore, stats.bestScore);
        playAgain += soak->playAgain();
        runsEnded += soak->runsEnded;
        overfilledQueues += soak->overfilledQueues;
    }
    EXPECT_EQ(all.turns, total / RUNS * RUNS);
    // The run went through what it is meant to stress: crashes and restarts,
    // both answers at the game-over prompt, cookies eaten, overfilled queues.
    EXPECT_GT(all.livesLost, 0);
    EXPECT_GT(playAgain, 0);
    EXPECT_GT(runsEnded, 0);
    EXPECT_GT(overfilledQueues, 0);
    EXPECT_GT(all.bestScore, 0);
}

// The per-turn check above means something only if the hook sees allocations.
TEST(Soak, CountingHookSeesEveryAllocation) {
    const std::uint64_t before = allocationCount();
    auto one = std::make_unique<int>(7);
    auto many = std::make_unique<int[]>(64);
    std::string text(100, 'x');
    EXPECT_EQ(allocationCount() - before, 3u);
}
