// The game waiting at its title sleeps: it wakes when something happens
// (the pointer, a key) and, once it has handled that, sleeps again, with no
// look at the clock in between. The game runs through a slow link to its X
// server (the cutting proxy holding everything it reads for a millisecond),
// as on a remote or busy desktop, where a message that the window sends
// itself comes back only after the game has gone back to sleep.
#include "cutting_proxy.h"
#include "game_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

constexpr unsigned FIXED_TIME = 1734000700;

// The times any of the process's threads blocked (its voluntary context
// switches): a sleeping program adds none, each wake-up adds one.
long wakeUps(pid_t pid) {
    long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            std::istringstream fields(line);
            std::string name;
            long count = 0;
            if (fields >> name >> count && name == "voluntary_ctxt_switches:") total += count;
        }
    }
    return total;
}

struct Happening {
    const char* name;
    std::function<void(xsession::XvfbSession&, xsession::Window)> act;
};

void PrintTo(const Happening& c, std::ostream* os) { *os << c.name; }

class WaitingGame : public ::testing::TestWithParam<Happening> {};

// Over three quiet seconds a game that sleeps wakes not at all; the bound
// leaves room for a stray wake-up or two, while a look every half second
// makes six and wake-ups that set off one another thousands.
TEST_P(WaitingGame, SleepsAgainOnceItHasHandledWhatHappened) {
    constexpr long MOST_WAKE_UPS = 2;
    auto x = std::make_unique<xsession::XvfbSession>(640, 480);
    CuttingProxy proxy(x->display(), SIZE_MAX, std::chrono::milliseconds(1));
    xsession::ChildProcess game(
        {gamePath()},
        gameEnvironment(x->environment().set("DISPLAY", proxy.display()), FIXED_TIME));
    auto found = x->findWindows("QUORVEL", Millis(30000));
    ASSERT_EQ(found.size(), 1u) << "no window; stderr: " << game.stderrText();
    const std::unique_ptr<Screen> title = titleScreen();
    std::string first;
    const auto deadline = Clock::now() + Millis(30000);
    while (differences(x->capture(found[0]), *title, &first) != 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(Millis(50));
    ASSERT_EQ(differences(x->capture(found[0]), *title, &first), 0) << "no title: " << first;

    GetParam().act(*x, found[0]);
    // What happened is handled within this, even through the slow link.
    std::this_thread::sleep_for(Millis(1000));
    const long before = wakeUps(game.pid());
    std::this_thread::sleep_for(Millis(3000));
    const long woke = wakeUps(game.pid()) - before;
    EXPECT_LE(woke, MOST_WAKE_UPS) << "woke " << woke << " times in 3 s with nothing happening";
    // Still at the title: what happened typed nothing.
    EXPECT_EQ(differences(x->capture(found[0]), *title, &first), 0) << first;
    ASSERT_FALSE(game.wait(Millis(0))) << "the game ended: " << game.stderrText();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingGame,
    ::testing::Values(Happening{"WithNothingHappening",
                                [](xsession::XvfbSession&, xsession::Window) {}},
                      Happening{"AfterThePointerMoved",
                                [](xsession::XvfbSession& x, xsession::Window) {
                                    for (int i = 0; i < 20; ++i)
                                        x.movePointer(100 + 10 * i, 100 + 5 * i);
                                }},
                      // F1 types nothing, so the game stays at its title.
                      Happening{"AfterAKeyWasHeld",
                                [](xsession::XvfbSession& x, xsession::Window w) {
                                    x.focus(w);
                                    x.keyDown("F1");
                                    std::this_thread::sleep_for(Millis(1500));
                                    x.keyUp("F1");
                                }},
                      Happening{"AfterKeysWereTyped",
                                [](xsession::XvfbSession& x, xsession::Window w) {
                                    x.focus(w);
                                    x.typeKeys({"F1", "F2", "F1", "F2", "F1", "F2", "F1", "F2"});
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
