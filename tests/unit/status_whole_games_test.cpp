// Whole games through runProgram: a pilot steers the serpent on a seeded
// level to a cookie of every kind and then into the top wall until the
// lives are gone, keeping its own tally of what the status lines and meters
// must show. The same keys are then replayed through the whole program and
// the screen is checked at four moments: a quit after the last new kind,
// the first continue prompt, the game-over prompt, the closing screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "display/screens.h"
#include "display/status.h"
#include "game/game_state.h"
#include "support/canvas_checks.h"
#include "support/cell_tally.h"
#include "support/headless_fixture.h"
#include "support/pilot.h"

namespace {

using grid::Grid;
using pixels::textBox;

constexpr int KINDS = 6;

struct Key {
    std::int64_t atMs;
    char key;
};

// One moment of the game to look at: the keys before atMs lead there.
struct Moment {
    std::int64_t atMs = -1;
    Tally tally;
    int speedShown = 0;
    int livesShown = 0;
    Cell crashCell{0, 0};
    std::unique_ptr<Grid> field;
};

struct Plan {
    unsigned seed = 0;
    std::vector<Key> keys;
    std::set<std::int32_t> kindsEaten;
    Moment allEaten, firstCrash, gameOver;
    std::string failure;   // the pilot found no way on this level
    std::string mismatch;  // the engine disagreed with the tally
};

// The first step of a shortest way from `from` to a cell that `wanted`
// accepts, through open cells and never back into `behind`; -1 when there
// is none.
template <typename Wanted>
int firstStepTowards(Cell from, Cell behind, Wanted wanted) {
    pilot::Reach how;
    how.avoid = behind;
    return pilot::flood().search(from, pilot::open, wanted, how).first;
}

std::unique_ptr<Grid> fieldNow() { return std::make_unique<Grid>(grid::copyField()); }

// Plays the game with the turn engine directly, deciding each turn's key
// from the grid, and checks the engine's state against the tally each turn.
void planGame(unsigned seed, Plan& plan) {
    plan.seed = seed;
    kit::headlessReset();
    std::srand(seed);
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    auto state = std::make_unique<GameState>();
    GameState& st = *state;
    kit::headlessKeyAt(0, ' ');
    kit::headlessKeyAt(0, ' ');
    showTitle();
    getch();
    cleardevice();
    setupGame(st);

    Tally t;
    bool hunting = true;
    auto schedule = [&](std::int64_t at, char key) {
        kit::headlessKeyAt(at, key);
        plan.keys.push_back({at, key});
    };
    // A place on row 1 with room to its right for every auto-steer before the crash.
    auto roomToCrash = [&](Cell c) {
        if (c.row != 1 || c.col > 40) return false;
        for (int i = 1; i <= t.autoCharges + 1; ++i) {
            if (cellAt(1, c.col + i) != CELL_EMPTY) return false;
        }
        return true;
    };
    for (int turn = 0; st.roundActive; ++turn) {
        if (turn > 5000) {
            plan.failure = "the game went on too long";
            return;
        }
        std::int64_t now = kit::headlessNowMs();
        int speedShown = t.speedShown();
        Cell head{st.headRow, st.headCol};
        Direction dir = st.direction;

        // Where this turn's move goes. The pilot steers clear of blocking
        // cells, except when it drives up into the top wall on purpose: the
        // auto-steer turns it right while charges last, then it crashes.
        Cell next = pilot::stepFrom(head, dir);
        bool crash = false, steered = false;
        if (head.row == 1 && dir == DIR_UP) {
            if (t.autoCharges > 0) {
                next = {1, head.col + 1};
                steered = true;
                t.autoCharges -= 1;
            } else {
                crash = true;
            }
        }
        std::int32_t code = cellAt(next.row, next.col);
        if (!crash && blocks(code)) {
            plan.failure = "the pilot ran into a wall";
            return;
        }
        if (t.enter(code) != crash) {
            plan.mismatch = "the tally and the pilot disagree on a crash";
            return;
        }
        if (isCookie(code)) plan.kindsEaten.insert(code);
        bool lastKind = hunting && static_cast<int>(plan.kindsEaten.size()) == KINDS;
        if (lastKind) hunting = false;

        // The key for the next move must be queued before this turn reads it.
        // Deciding on the grid before the move is safe: the move only adds
        // the new head cell to what blocks.
        if (crash) {
            t.crash();
            Moment& m = plan.firstCrash.atMs < 0 ? plan.firstCrash : plan.gameOver;
            m = {now, t, speedShown, t.lives, next, fieldNow()};
            m.field->at[next.row][next.col] = CELL_CRASH;
            if (t.lives > 0) {
                schedule(now, ' ');  // answers the continue prompt
                schedule(now, '8');  // the new life heads for the wall at once
            }
        } else {
            Direction after = steered ? DIR_RIGHT : dir;
            int want;
            if (hunting) {
                // The speed cookie last, so that the Speed line shows a pace then.
                bool fastOnly = plan.kindsEaten.size() == KINDS - 1 &&
                                plan.kindsEaten.count(CELL_FAST_COOKIE) == 0;
                want = firstStepTowards(next, head, [&](Cell c) {
                    std::int32_t k = cellAt(c.row, c.col);
                    return isCookie(k) && plan.kindsEaten.count(k) == 0 &&
                           (k != CELL_FAST_COOKIE || fastOnly);
                });
            } else if (roomToCrash(next)) {
                want = DIR_UP;
            } else {
                want = firstStepTowards(next, head, roomToCrash);
            }
            if (want < 0) {
                plan.failure = "no way to go on";
                return;
            }
            if (want != after) schedule(now, pilot::KEYS[want]);
        }

        runTurn(st);

        if (lastKind) plan.allEaten = {now, t, speedShown, t.lives, {}, fieldNow()};
        if (crash && t.lives == 0) {
            plan.gameOver.livesShown = 1;  // not redrawn after the last life
            break;
        }
        if (crash) t.newLife();

        Cell expectHead = crash ? Cell{1, 0} : next;
        if (st.headRow != expectHead.row || st.headCol != expectHead.col) {
            plan.mismatch = "the head is not where the rules put it";
            return;
        }
        if (score != t.score || st.lives != t.lives || st.turnDelay != t.delay ||
            st.lengthCounter != t.length || st.bustMeter.charges() != t.bust ||
            st.autoMeter.charges() != t.autoCharges) {
            char why[200];
            std::snprintf(why, sizeof why,
                          "turn %d: engine score %d lives %d delay %d length %d bust %d auto %d,"
                          " tally %d %d %d %d %d %d",
                          turn, score, st.lives, st.turnDelay, st.lengthCounter,
                          st.bustMeter.charges(), st.autoMeter.charges(), t.score, t.lives, t.delay,
                          t.length, t.bust, t.autoCharges);
            plan.mismatch = why;
            return;
        }
    }
    if (plan.gameOver.atMs < 0) plan.failure = "the game did not end in crashes";
}

// Runs the whole program with the planned keys before untilMs and the
// extra ones; true when it stopped at a wait for a key the script lacks.
bool replay(const Plan& plan, std::int64_t untilMs, const std::vector<Key>& extra,
            const std::string& onWait = "") {
    kit::headlessReset();
    std::srand(plan.seed);
    kit::headlessKeyAt(0, ' ');  // the title
    kit::headlessKeyAt(0, ' ');  // the start of the game
    for (const Key& k : plan.keys) {
        if (k.atMs < untilMs) kit::headlessKeyAt(k.atMs, k.key);
    }
    for (const Key& k : extra) kit::headlessKeyAt(k.atMs, k.key);
    kit::headlessKeysOnWait(onWait);
    static GameState state;
    state = GameState{};
    return runUntilKeysRunOut(state);
}

::testing::AssertionResult showsText(int x, int y, const char* text, int colour = WHITE) {
    auto expected = pixels::referenceText(x, y, text, colour);
    auto result = pixels::regionMatches(*expected, textBox(x, y, text));
    if (!result) result << " in \"" << text << "\"";
    return result;
}

::testing::AssertionResult showsLine(int x, int y, const char* format, int value) {
    char text[80];
    std::snprintf(text, sizeof text, format, value);
    return showsText(x, y, text);
}

// The strip of a meter shows exactly `units` units of its colour from x 200.
::testing::AssertionResult showsMeter(int y, int colour, int units, int right = 600) {
    int edge = std::min(right, 200 + 20 * units);
    auto filled = pixels::regionIs(colour, {200, y, edge, y + 20});
    if (!filled) return filled;
    return pixels::regionIs(BLACK, {edge, y, right, y + 20});
}

::testing::AssertionResult fieldIs(const Grid& expected) {
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < COLS; ++c) {
            if (playfield[r][c] != expected.at[r][c]) {
                return ::testing::AssertionFailure()
                       << "cell (" << r << ", " << c << ") holds " << playfield[r][c]
                       << ", expected " << expected.at[r][c];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class WholeGame : public ::testing::Test {
protected:
    // The first seed whose level the pilot can play through; a disagreement
    // between the engine and the tally ends the search at once.
    static void SetUpTestSuite() {
        for (unsigned seed = 31; seed < 71; ++seed) {
            auto p = std::make_unique<Plan>();
            planGame(seed, *p);
            if (!p->mismatch.empty()) {
                why = "seed " + std::to_string(seed) + ": " + p->mismatch;
                return;
            }
            if (p->failure.empty()) {
                plan = std::move(p);
                return;
            }
            if (why.empty()) why = p->failure;
        }
    }
    static void TearDownTestSuite() { plan.reset(); }

    void SetUp() override { ASSERT_TRUE(plan) << "no playable game: " << why; }

    void TearDown() override {
        if (HasFailure()) saveSnapshot(currentTestName());
    }

    // The four lines as the tally says, and the legend beside Lives.
    static void expectLines(const Moment& m) {
        EXPECT_TRUE(showsLine(0, 0, "Speed: %d  ", m.speedShown));
        EXPECT_TRUE(showsLine(400, 0, "Score: %d  ", m.tally.score));
        EXPECT_TRUE(showsLine(0, 30, "Lives: %d ", m.livesShown));
        EXPECT_TRUE(showsLine(0, 60, "Length: %d  ", m.tally.length));
        EXPECT_TRUE(showsText(280, 30, "Bust,", BLUE));
        EXPECT_TRUE(showsText(550, 30, "Auto", YELLOW));
    }

    static std::unique_ptr<Plan> plan;
    static std::string why;
};

std::unique_ptr<Plan> WholeGame::plan;
std::string WholeGame::why;

TEST_F(WholeGame, FirstTurnShowsTheStartOfTheGame) {
    // The level the seed gives, and the first move from the start cell onto row 1, column 1.
    grid::buildLevel(plan->seed);
    Grid level = grid::copyField();
    level.at[1][1] = CELL_BODY;

    ASSERT_TRUE(replay(*plan, 0, {{0, 'q'}}));
    EXPECT_TRUE(fieldIs(level));
    Moment start;
    start.livesShown = 3;
    expectLines(start);
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(showsMeter(80, YELLOW, 5));
}

TEST_F(WholeGame, EatsEveryKindAndShowsItsTallyWhenQuitting) {
    const Moment& m = plan->allEaten;
    EXPECT_EQ(plan->kindsEaten.size(), static_cast<std::size_t>(KINDS));
    // Every kind eaten has moved the lines off their start values.
    EXPECT_GT(m.tally.score, 100 + 150 + 300 + 500 + 500 - 1);
    EXPECT_GT(m.tally.length, 30);
    EXPECT_GE(m.tally.lives, 4);
    EXPECT_GE(m.tally.bust, 2);

    ASSERT_TRUE(replay(*plan, m.atMs, {{m.atMs, 'q'}}));
    expectLines(m);
    EXPECT_EQ(score, m.tally.score);
    EXPECT_TRUE(showsText(200, 60, "Game Over. Play again? (Y/N)"));
    EXPECT_TRUE(showsMeter(80, YELLOW, m.tally.autoCharges));
    EXPECT_TRUE(fieldIs(*m.field));
}

TEST_F(WholeGame, FirstCrashShowsTheLostLifeAndTheBustChargesAtThePrompt) {
    const Moment& m = plan->firstCrash;
    ASSERT_GE(m.atMs, 0);
    ASSERT_TRUE(replay(*plan, m.atMs, {}));
    expectLines(m);
    EXPECT_EQ(m.livesShown, plan->allEaten.tally.lives - 1);
    EXPECT_TRUE(showsText(250, 60, "Press SPACE to continue"));
    // The prompt's box starts at x 250; the Bust bar left of it is whole.
    ASSERT_LE(m.tally.bust, 2);
    EXPECT_TRUE(showsMeter(60, BLUE, m.tally.bust, 250));
    EXPECT_TRUE(showsMeter(80, YELLOW, 0));
    EXPECT_TRUE(fieldIs(*m.field));
    EXPECT_EQ(m.crashCell.row, 0);
    int x = cellX(m.crashCell.col), y = cellY(0);
    EXPECT_GT(pixels::countColour(RED, {x, y, x + CELL_SIZE, y + CELL_SIZE}), 10);
}

TEST_F(WholeGame, LastLifeLostLeavesTheLivesLineAtOne) {
    const Moment& m = plan->gameOver;
    ASSERT_TRUE(replay(*plan, m.atMs + 1, {}));
    expectLines(m);
    EXPECT_EQ(m.tally.lives, 0);
    EXPECT_TRUE(showsText(200, 60, "Game Over. Play again? (Y/N)"));
    EXPECT_TRUE(showsMeter(80, YELLOW, 0));
    EXPECT_TRUE(fieldIs(*m.field));
}

TEST_F(WholeGame, ClosingScreenFollowsTheLastGame) {
    const Moment& m = plan->gameOver;
    ASSERT_FALSE(replay(*plan, m.atMs + 1, {}, "n "));
    EXPECT_EQ(kit::headlessPendingKeys(), 0);
    EXPECT_TRUE(showsText(180, 150, "Thanks for playing", RED));
    EXPECT_TRUE(showsText(180, 240, "Now go make your own game.", RED));
    EXPECT_TRUE(showsText(300, 440, "Press any key to quit...", WHITE));
    // Nothing of the game is left: no status line, no cell.
    EXPECT_TRUE(pixels::regionIs(BLACK, {0, 0, 640, 100}));
    EXPECT_TRUE(pixels::regionIs(BLACK, {cellX(0), cellY(0), cellX(COLS), cellY(5)}));
}

}  // namespace
