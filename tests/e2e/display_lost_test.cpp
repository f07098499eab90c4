// The X connection lost: cut by a proxy between the game and its server at
// several points of the window's opening, and while the game runs. Each
// time the game ends with status 1 and one line on stderr that starts with
// "quorvel:" and says the display was lost, never silently, by a signal or
// with Xlib's report of several lines.
#include "cutting_proxy.h"
#include "game_window.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

constexpr unsigned FIXED_TIME = 1734000400;

std::unique_ptr<xsession::XvfbSession> startServer() {
    return std::make_unique<xsession::XvfbSession>();
}

std::unique_ptr<xsession::ChildProcess> startGame(xsession::XvfbSession& x,
                                                  const CuttingProxy& proxy) {
    return std::make_unique<xsession::ChildProcess>(
        std::vector<std::string>{gamePath()},
        gameEnvironment(x.environment().set("DISPLAY", proxy.display()), FIXED_TIME));
}

// Ended with status 1 and one line of stderr, which starts with `start`.
::testing::AssertionResult oneLineAndStatusOne(xsession::ChildProcess& game,
                                               const std::string& start) {
    const auto status = game.wait(Millis(20000));
    if (!status) return ::testing::AssertionFailure() << "still running 20 s after the cut";
    const std::string& err = game.stderrText();
    if (!status->exited)
        return ::testing::AssertionFailure()
               << "ended by signal " << status->signal << "; stderr:\n"
               << err;
    if (status->code != 1)
        return ::testing::AssertionFailure() << "status " << status->code << "; stderr:\n" << err;
    if (err.empty() || err.find('\n') != err.size() - 1 || err.rfind(start, 0) != 0)
        return ::testing::AssertionFailure()
               << "stderr is not one line starting with \"" << start << "\":\n"
               << err;
    return ::testing::AssertionSuccess();
}

// How many bytes pass until the game shows its title: the whole opening.
std::size_t openingBytes(xsession::XvfbSession& x) {
    CuttingProxy proxy(x.display(), SIZE_MAX);
    auto game = startGame(x, proxy);
    auto found = x.findWindows("QUORVEL", Millis(20000));
    if (found.size() != 1) throw std::runtime_error("no window: " + game->stderrText());
    const std::size_t whole = proxy.quiet();
    game->signal(SIGKILL);
    game->wait(Millis(30000));
    return whole;
}

TEST(DisplayLost, WhileTheWindowOpensTheGameSaysSoInOneLine) {
    auto x = startServer();
    const std::size_t whole = openingBytes(*x);
    std::printf("the opening passes %zu bytes\n", whole);
    ASSERT_GT(whole, 1000u);
    // At once, in the connection's set-up, and at points all along the rest.
    const std::size_t cuts[] = {0,         20,        whole / 64,    whole / 16,     whole / 8,
                                whole / 4, whole / 2, whole * 3 / 4, whole * 15 / 16};
    for (std::size_t cut : cuts) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        CuttingProxy proxy(x->display(), cut);
        auto game = startGame(*x, proxy);
        EXPECT_TRUE(oneLineAndStatusOne(*game, "quorvel: cannot "));
        EXPECT_EQ(game->stdoutText(), "");
    }
}

TEST(DisplayLost, WhileTheGameRunsTheGameSaysSoInOneLine) {
    auto x = startServer();
    for (bool inPlay : {false, true}) {
        SCOPED_TRACE(inPlay ? "in play" : "at the title");
        CuttingProxy proxy(x->display(), SIZE_MAX);
        auto game = startGame(*x, proxy);
        auto found = x->findWindows("QUORVEL", Millis(20000));
        ASSERT_EQ(found.size(), 1u) << game->stderrText();
        proxy.quiet();
        if (inPlay) {
            x->focus(found[0]);
            x->typeKeys({"x", "s"});
            std::this_thread::sleep_for(Millis(500));
        }
        proxy.cut();
        EXPECT_TRUE(oneLineAndStatusOne(
            *game, "quorvel: lost the connection to the X display '" + proxy.display() + "'"));
    }
}

}  // namespace
}  // namespace e2e
