// Long runs of whole games on the headless kit under random keys from all
// 256 codes, with fixed seeds. After every turn: every cell holds a known
// code and shows its picture, the head is on the grid, both Trail indices
// lie in the ring, both meters hold 0-20 and their strips show exactly that,
// the score has not fallen, and the turn allocated nothing.
// QUORVEL_SOAK_TURNS sets the number of turns (default 100000).
#include "count_new.h"
#include "display/screens.h"
#include "display/status.h"
#include "game/game_state.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "playfield/playfield.h"
#include "support/canvas_checks.h"
#include "support/cell_looks.h"
#include "support/cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// A known cell code: one of the table of looks, or the crash cross.
bool isCellCode(std::int32_t code) { return code == CELL_CRASH || lookOf(code); }

std::string at(int row, int col) {
    return "(" + std::to_string(row) + ", " + std::to_string(col) + ")";
}

// The strip of a meter shows `units` units of its colour from x 200 and
// black to x 599.
bool stripShows(int top, int colour, int units) {
    const int end = 200 + 20 * units;
    for (int y = top; y < top + 20; ++y) {
        for (int x = 200; x < 600; ++x) {
            if (pixel(x, y) != (x < end ? colour : BLACK)) return false;
        }
    }
    return true;
}

// The first broken rule after a turn, or an empty string.
std::string violation(const GameState& s) {
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col) {
            const std::int32_t code = playfield[row][col];
            if (!isCellCode(code)) {
                return "cell " + at(row, col) + " holds " + std::to_string(code);
            }
            const int x = cellX(col), y = cellY(row);
            bool shows;
            if (code == CELL_CRASH) {
                shows = pixel(x + 1, y + 1) == RED && pixel(x + 8, y + 8) == RED &&
                        pixel(x + 9, y + 1) == RED && pixel(x + 2, y + 8) == RED;
            } else {
                const CellLook& look = *lookOf(code);
                shows = pixel(x, y) == look.outer && pixel(x + 9, y + 9) == look.outer &&
                        pixel(x + 9, y) == look.outer && pixel(x + 3, y + 3) == look.core &&
                        pixel(x + 6, y + 6) == look.core;
            }
            if (!shows) {
                return "cell " + at(row, col) + " holds " + std::to_string(code) +
                       " but does not show it";
            }
        }
    }
    if (s.headRow < 0 || s.headRow >= ROWS || s.headCol < 0 || s.headCol >= COLS) {
        return "head off the grid at " + at(s.headRow, s.headCol);
    }
    if (s.headIndex < 0 || s.headIndex >= TRAIL_SIZE || s.tailIndex < 0 ||
        s.tailIndex >= TRAIL_SIZE) {
        return "Trail indices " + std::to_string(s.headIndex) + ", " + std::to_string(s.tailIndex);
    }
    struct MeterView {
        const char* name;
        const Meter& meter;
        int top;
        int colour;
    };
    for (const MeterView& m :
         {MeterView{"Bust", s.bustMeter, 60, BLUE}, MeterView{"Auto", s.autoMeter, 80, YELLOW}}) {
        const int n = m.meter.charges();
        if (n < 0 || n > 20) return std::string(m.name) + " meter holds " + std::to_string(n);
        if (m.meter.unitsShown() != n || !stripShows(m.top, m.colour, n)) {
            return std::string(m.name) + " strip does not show " + std::to_string(n) + " units";
        }
    }
    return {};
}

struct Stats {
    long turns = 0;
    long games = 0;
    long livesLost = 0;
    long playAgain = 0;
    long runsEnded = 0;
    long overfilledQueues = 0;
    int longestSerpent = 0;  // Trail slots between tail and head
    int mostBust = 0;
    int mostAuto = 0;
    int fastestDelay = 160;
    std::int32_t bestScore = 0;
    long longestLife = 0;
};

class Soak {
public:
    Soak(unsigned seed, const Typing& typing) : gen(seed), typing(typing) {
        kit::headlessReset();
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        std::srand(seed);
        topUpPromptKeys();
        showTitle();
        getch();
        cleardevice();
    }

    // Plays games until `turns` turns have been played; false at the first
    // broken rule, with `failure` saying which, where and when.
    bool run(long turns, Stats& stats) {
        while (stats.turns < turns) {
            setupGame(*state);
            ++stats.games;
            std::int32_t lastScore = score;
            long lifeTurns = 0;
            while (state->roundActive && stats.turns < turns) {
                typeKeys(stats);
                topUpPromptKeys();
                const int livesBefore = state->lives;
                const std::uint64_t before = allocationCount();
                runTurn(*state);
                const std::uint64_t allocated = allocationCount() - before;
                ++stats.turns;
                ++lifeTurns;

                std::string broken = violation(*state);
                if (allocated != 0) broken = std::to_string(allocated) + " allocations";
                if (score < lastScore) {
                    broken = "score fell from " + std::to_string(lastScore) + " to " +
                             std::to_string(score);
                }
                if (!broken.empty()) {
                    failure = broken + " after turn " + std::to_string(stats.turns) + " (game " +
                              std::to_string(stats.games) + ")";
                    return false;
                }
                lastScore = score;
                if (state->lives < livesBefore) {
                    ++stats.livesLost;
                    stats.longestLife = std::max(stats.longestLife, lifeTurns);
                    lifeTurns = 0;
                }
                record(stats);
            }
            stats.longestLife = std::max(stats.longestLife, lifeTurns);
            if (!state->roundActive) endGame(stats);
        }
        return true;
    }

    std::string failure;

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }

    int keyCode() {
        if (pick(100) < typing.steerPercent) return STEERING[pick(sizeof STEERING)];
        return pick(256);
    }

    // The keys typed during the coming turn, queued at its start.
    void typeKeys(Stats& stats) {
        int count = 0;
        if (pick(10000) < typing.burstsPer10000) {
            count = 200 + pick(400);
            if (count > 255) ++stats.overfilledQueues;
        } else if (pick(100) < typing.keyPercent) {
            count = 1;
        }
        for (int i = 0; i < count; ++i) kit::headlessKeyAt(kit::headlessNowMs(), keyCode());
        if (typing.survivor) {
            const int key = survivorKey();
            if (key) kit::headlessKeyAt(kit::headlessNowMs(), key);
        }
    }

    static bool blocked(int row, int col) { return blocks(cellAt(row, col)); }

    // Free cells reachable from (row, col) without passing the cell the head
    // is about to take, up to a limit.
    int openSpace(int row, int col, Cell head) {
        constexpr int LIMIT = 400;
        if (blocked(row, col)) return 0;
        ++visitMark;
        seen[head.row][head.col] = visitMark;
        int count = 0, next = 0;
        queue[count++] = {row, col};
        seen[row][col] = visitMark;
        while (next < count && count < LIMIT) {
            const Cell c = queue[next++];
            for (const Cell& d : STEPS) {
                const int r = c.row + d.row, k = c.col + d.col;
                if (blocked(r, k) || seen[r][k] == visitMark) continue;
                seen[r][k] = visitMark;
                queue[count++] = {r, k};
            }
        }
        return count;
    }

    // The steering key for the next move: from where this turn's move will
    // take the head, the heading with the most open space, a cookie ahead
    // preferred; 0 when the present heading is as good.
    int survivorKey() {
        const Cell& step = STEPS[state->direction];
        const int row = state->headRow + step.row, col = state->headCol + step.col;
        if (blocked(row, col)) return 0;
        constexpr char KEYS[4] = {'8', '2', '4', '6'};
        constexpr Direction REVERSE[4] = {DIR_DOWN, DIR_UP, DIR_RIGHT, DIR_LEFT};
        int best = -1, bestRating = -1;
        for (int d = 0; d < 4; ++d) {
            if (d == REVERSE[state->direction]) continue;
            const int r = row + STEPS[d].row, k = col + STEPS[d].col;
            const std::int32_t code = cellAt(r, k);
            const bool cookie =
                code == CELL_COOKIE || (code >= CELL_FAST_COOKIE && code <= CELL_BUST_COOKIE);
            const int rating =
                openSpace(r, k, {row, col}) * 4 + (cookie ? 2 : 0) + (d == state->direction);
            if (rating > bestRating) {
                best = d;
                bestRating = rating;
            }
        }
        return best == state->direction ? 0 : KEYS[best];
    }

    // Keys for every wait: the start key and the prompts take any of the 256
    // codes, so prompts are answered yes and no and games restart. Kept well
    // stocked, outside the turns, so no wait runs dry.
    void topUpPromptKeys() {
        while (kit::headlessPendingKeys() < 4096) kit::headlessKeyOnWait(pick(256));
    }

    // The end of a game as the program has it: the drain, the game-over
    // prompt, and after a no the closing screen and a fresh start.
    void endGame(Stats& stats) {
        while (kbhit()) {
            getch();
            delay(50);
        }
        setcolor(WHITE);
        outtextxy(200, 60, "Game Over. Play again? (Y/N)");
        PromptAnswer answer = ANSWER_NONE;
        while (answer == ANSWER_NONE) answer = playAgainAnswer(static_cast<char>(getch()));
        if (answer == ANSWER_YES) {
            ++stats.playAgain;
            return;
        }
        ++stats.runsEnded;
        showGoodbye();
        getch();
        showTitle();
        getch();
        cleardevice();
    }

    void record(Stats& stats) const {
        const int length = (state->headIndex - state->tailIndex + TRAIL_SIZE) % TRAIL_SIZE;
        stats.longestSerpent = std::max(stats.longestSerpent, length);
        stats.mostBust = std::max(stats.mostBust, state->bustMeter.charges());
        stats.mostAuto = std::max(stats.mostAuto, state->autoMeter.charges());
        stats.fastestDelay = std::min(stats.fastestDelay, static_cast<int>(state->turnDelay));
        stats.bestScore = std::max(stats.bestScore, score);
    }

    // Indexed by Direction: up, down, left, right.
    static constexpr Cell STEPS[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

    std::mt19937 gen;
    const Typing& typing;
    Cell queue[ROWS * COLS];
    int seen[ROWS][COLS] = {};
    int visitMark = 0;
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
    Stats all;
    for (int i = 0; i < RUNS; ++i) {
        const Typing& typing = TYPINGS[i % (sizeof TYPINGS / sizeof TYPINGS[0])];
        auto soak = std::make_unique<Soak>(SEEDS[i], typing);
        Stats stats;
        const bool kept = soak->run(total / RUNS, stats);
        std::printf(
            "seed %u (%s): %ld turns, %ld games, %ld lives lost, %ld play again, %ld runs "
            "ended, %ld overfilled queues; longest serpent %d slots, longest life %ld turns, "
            "most Bust %d, most Auto %d, fastest delay %d ms, best score %d\n",
            SEEDS[i], typing.name, stats.turns, stats.games, stats.livesLost, stats.playAgain,
            stats.runsEnded, stats.overfilledQueues, stats.longestSerpent, stats.longestLife,
            stats.mostBust, stats.mostAuto, stats.fastestDelay, static_cast<int>(stats.bestScore));
        if (!kept) {
            if (const char* dir = std::getenv("QUORVEL_SNAPSHOT_DIR")) {
                std::error_code ignored;
                std::filesystem::create_directories(dir, ignored);
                kit::headlessSavePng(std::string(dir) + "/soak_seed" + std::to_string(SEEDS[i]) +
                                     ".png");
            }
        }
        ASSERT_TRUE(kept) << "seed " << SEEDS[i] << ": " << soak->failure;
        all.turns += stats.turns;
        all.games += stats.games;
        all.livesLost += stats.livesLost;
        all.playAgain += stats.playAgain;
        all.runsEnded += stats.runsEnded;
        all.overfilledQueues += stats.overfilledQueues;
        all.bestScore = std::max(all.bestScore, stats.bestScore);
    }
    EXPECT_EQ(all.turns, total / RUNS * RUNS);
    // The run went through what it is meant to stress: crashes and restarts,
    // both answers at the game-over prompt, cookies eaten, overfilled queues.
    EXPECT_GT(all.livesLost, 0);
    EXPECT_GT(all.playAgain, 0);
    EXPECT_GT(all.runsEnded, 0);
    EXPECT_GT(all.overfilledQueues, 0);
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
