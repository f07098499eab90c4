// Closing the window at every wait of the game, as a window manager's close
// box does: the process ends within thirty seconds, with status 0 and no
// sanitizer report. How fast it ends is printed; the test holds only the
// generous ceiling, so a busy machine passes. SIGTERM and SIGINT end it by
// the signal itself, as a shell sees it: 143 and 130, not the close box's 0.
#include "game_window.h"
#include "steps.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <functional>
#include <thread>

namespace e2e {
namespace {

constexpr unsigned FIXED_TIME = 1734000100;

struct Wait {
    const char* name;
    std::function<std::string(GameWindow&)> reach;
};

// The drain before the game-over prompt: 'q' with sixty keys behind it,
// which the drain takes one per 50 ms, three seconds in all.
std::string toDrain(GameWindow& game) {
    if (auto failed = toPlay(game); !failed.empty()) return failed;
    game.flood("q" + std::string(60, 'x'));
    std::this_thread::sleep_for(Millis(500));
    if (showsGameOverPrompt(game.capture())) return "the drain was over too soon";
    return {};
}

void PrintTo(const Wait& c, std::ostream* os) { *os << c.name; }

class CloseAt : public ::testing::TestWithParam<Wait> {};

TEST_P(CloseAt, EndsTheGameWithStatusZero) {
    GameWindow game(FIXED_TIME);
    const std::string failed = GetParam().reach(game);
    ASSERT_EQ(failed, "");
    Millis took{};
    auto status = game.closeAndWait(Millis(30000), &took);
    if (status) {
        std::printf("the game ended %lld ms after the close request\n",
                    static_cast<long long>(took.count()));
    }
    EXPECT_TRUE(endedCleanly(game, status, "thirty seconds from the close request"));
}

INSTANTIATE_TEST_SUITE_P(Waits, CloseAt,
                         ::testing::Values(Wait{"Title", toTitle}, Wait{"Start", toStart},
                                           Wait{"Play", toPlay},
                                           Wait{"ContinuePrompt", toContinuePrompt},
                                           Wait{"Drain", toDrain},
                                           Wait{"GameOverPrompt", toGameOverPrompt},
                                           Wait{"ClosingScreen", toClosingScreen}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndSignal {
    const char* name;
    int signal;
};

void PrintTo(const EndSignal& c, std::ostream* os) { *os << c.name; }

// Killed by the signal, which a shell reports as 128 + its number.
class EndedBy : public ::testing::TestWithParam<EndSignal> {};

TEST_P(EndedBy, TheSignalEndsTheGameAsItsOwnStatus) {
    for (auto reach : {toTitle, toPlay}) {
        GameWindow game(FIXED_TIME);
        ASSERT_EQ(reach(game), "");
        game.game().signal(GetParam().signal);
        const auto status = game.waitExit(Millis(5000));
        ASSERT_TRUE(status) << "still running five seconds after the signal";
        EXPECT_FALSE(status->exited) << "exited with status " << status->code << "\n"
                                     << game.stderrText();
        EXPECT_EQ(status->signal, GetParam().signal);
        EXPECT_FALSE(status->coreDumped);
        EXPECT_TRUE(game.stderrClean()) << game.stderrText();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBy,
                         ::testing::Values(EndSignal{"SIGTERM", SIGTERM},
                                           EndSignal{"SIGINT", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name + 3); });

}  // namespace
}  // namespace e2e
