// The game minimised in the middle of play, under a window manager, for
// longer than the serpent would take to run into the wall: time stands
// still while nobody sees it, and play goes on at its pace afterwards.
#include "game_window.h"
#include "steps.h"

#include <gtest/gtest.h>

#include <thread>

namespace e2e {
namespace {

constexpr unsigned FIXED_TIME = 1734000000;

TEST(Minimise, PlayStandsStillWhileTheWindowIsMinimisedAndGoesOnAfter) {
    // Row 1 clear of cookies, so the head's column counts the turns.
    const unsigned seed = seedWithClearRows(FIXED_TIME);
    GameWindow game(seed, true);
    ASSERT_EQ(toPlay(game), "");
    ASSERT_EQ(headReaches(game, 4), "");

    const auto seenFrom = Clock::now();
    const RgbImage before = game.capture();
    const int headBefore = headOnRowOne(before);
    game.x().minimise(game.window());
    const auto gone = Clock::now();
    // Some 60 turns of 160 ms would take the head from here into the right
    // wall of row 1.
    std::this_thread::sleep_for(Millis(11000));
    const auto back = Clock::now();
    game.x().restore(game.window());
    // The window is on the screen again before the game has painted it: wait
    // for the picture to come back.
    RgbImage after;
    game.waitFor([](const RgbImage& img) { return headOnRowOne(img) > 0; }, Millis(30000), &after);
    const int headAfter = headOnRowOne(after);
    const auto seenTo = Clock::now();

    // The turns played while the window was still or again on the screen
    // (a busy machine takes a while to minimise and to capture), plus the
    // turn under way when it went and the one due as it came back.
    using Seconds = std::chrono::duration<double>;
    const double seen = Seconds(gone - seenFrom).count() + Seconds(seenTo - back).count();
    const int allowed = 2 + static_cast<int>(seen / 0.160);
    EXPECT_GE(headAfter, headBefore);
    EXPECT_LE(headAfter, headBefore + allowed)
        << "the serpent moved while minimised (" << seen << " s on the screen)";
    std::string first;
    const int wrong = differences(after, *playScreen(seed, headAfter), &first);
    EXPECT_EQ(wrong, 0) << "after " << headAfter << " turns; first " << first;
    if (wrong != 0) keep(after, "restored");

    // Then one cell every 160 ms or so again: the head advances about 12
    // cells in two seconds, no more, and at least a tenth of that on a busy
    // machine.
    const auto restored = Clock::now();
    std::this_thread::sleep_for(Millis(2000));
    const RgbImage later = game.capture();
    const double seconds = std::chrono::duration<double>(Clock::now() - restored).count();
    const int cells = headOnRowOne(later) - headAfter;
    EXPECT_GE(cells, static_cast<int>(seconds / 0.160 * 0.1)) << "in " << seconds << " s";
    EXPECT_LE(cells, static_cast<int>(seconds / 0.160 * 1.5) + 1) << "in " << seconds << " s";

    Millis took{};
    auto status = game.closeAndWait(Millis(30000), &took);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    EXPECT_TRUE(game.stderrClean()) << game.stderrText();
}

}  // namespace
}  // namespace e2e
