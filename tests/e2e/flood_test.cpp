// Thousands of keys typed into the real window as fast as xdotool types
// them, at the title, during play, at both prompts, during the drain and on
// the closing screen: nothing crashes, play keeps its pace, a prompt still
// answers a single key within seconds after a flood, and the key queue
// keeps at most 255 keys (the drain takes 50 ms for each key it finds: its
// time for the flood against its time for a known number of keys). A key
// held down, which the keyboard repeats, counts once.
#include "expected.h"
#include "game_window.h"
#include "steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace e2e {
namespace {

constexpr unsigned FIXED_TIME = 1734000200;

// Keys that neither steer nor quit during play, nor answer either prompt.
std::string harmless(std::size_t count) {
    const std::string keys = "xzkYB<>!?/wm";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += keys[i % keys.size()];
    return text;
}

bool alive(GameWindow& game) { return !game.waitExit(Millis(0)); }

void endsWithStatusZero(GameWindow& game) {
    EXPECT_TRUE(endedCleanly(game, game.closeAndWait(Millis(30000)),
                             "thirty seconds from the close request"));
}

// The turns after which the unsteered game shows what the window shows: the
// keys steered nothing, whatever turn the serpent has reached. -1 (and the
// picture kept) when no turn of the first 400 does. A capture may catch a
// present half done: the next one will not.
int unsteeredTurnsShown(GameWindow& game) {
    int turns = -1;
    RgbImage img;
    const bool unsteered = game.waitFor(
        [&](const RgbImage& shot) {
            turns = unsteeredTurnsShowing(FIXED_TIME, 400, [&](const Screen& screen) {
                std::string first;
                return differences(shot, screen, &first) == 0;
            });
            return turns >= 0;
        },
        Millis(10000), &img);
    if (!unsteered) keep(img, "steered");
    EXPECT_TRUE(unsteered) << "no unsteered turn of the first 400 shows what the window shows";
    return turns;
}

TEST(Flood, AtTheTitleTheGameStartsAndPlaysOnUnsteered) {
    GameWindow game(FIXED_TIME);
    ASSERT_EQ(toTitle(game), "");
    // The first key leaves the title, the second starts the game, the rest
    // wait in the queue and do nothing in play.
    game.flood(harmless(3000));
    ASSERT_EQ(headReaches(game, 5), "");
    // However long the flood took, the serpent followed the unsteered way.
    EXPECT_GE(unsteeredTurnsShown(game), 5);
    endsWithStatusZero(game);
}

TEST(Flood, DuringPlayThePaceHoldsAndTheCloseBoxStillActs) {
    GameWindow game(FIXED_TIME);
    ASSERT_EQ(toPlay(game), "");
    const HeadRun before = watchHead(game, 10, Millis(30000));
    game.flood(harmless(2000));
    ASSERT_TRUE(alive(game));
    const HeadRun after = watchHead(game, 10, Millis(30000));
    std::printf("ms per cell: %.1f before the flood, %.1f after\n", before.msPerCell(),
                after.msPerCell());
    ASSERT_GE(before.cells, 10) << "the serpent stopped before the flood";
    ASSERT_GE(after.cells, 10) << "the serpent stopped after the flood";
    for (const HeadRun& run : {before, after}) {
        EXPECT_GE(run.msPerCell(), FASTEST_MS_PER_CELL);
        EXPECT_LE(run.msPerCell(), SLOWEST_MS_PER_CELL);
    }
    EXPECT_GT(unsteeredTurnsShown(game), 20);
    endsWithStatusZero(game);
}

// '6' held for three seconds, some fifty repeats on Xvfb's keyboard: the
// '2' after it turns the serpent on the next turn, where its head is, not
// after fifty turns more (by the wall, which the auto-steer turns it at).
TEST(Flood, AfterAHeldKeyTheNextKeyActsOnTheNextTurn) {
    GameWindow game(FIXED_TIME);
    ASSERT_EQ(toPlay(game), "");
    game.x().keyDown("6");
    std::this_thread::sleep_for(Millis(3000));
    game.x().keyUp("6");
    const int released = headOnRowOne(game.capture());
    game.type({"2"});
    int turnedAt = -1;
    const bool turned = game.waitFor(
        [&](const RgbImage& img) {
            for (int col = 1; col < COLS - 1; ++col) {
                if (cellShown(img, 2, col) != CELL_BODY) continue;
                turnedAt = col;
                return true;
            }
            return false;
        },
        Millis(3000));
    ASSERT_TRUE(turned) << "no turn down three seconds after the '2'";
    EXPECT_GE(turnedAt, released);
    EXPECT_LT(turnedAt, COLS - 3) << "turned at the wall, not by the key";
    endsWithStatusZero(game);
}

TEST(Flood, AtTheContinuePromptSpaceStillAnswersAtOnce) {
    GameWindow game(FIXED_TIME);
    ASSERT_EQ(toContinuePrompt(game), "");
    game.flood(harmless(2000));
    ASSERT_TRUE(alive(game));
    ASSERT_TRUE(showsContinuePrompt(game.capture()));
    // Within ten seconds, below the 12.75 s at the least that the 255 keys a
    // flood leaves would take at the drain's 50 ms each if the prompt waited
    // for them.
    game.type({"space"});
    ASSERT_TRUE(
        game.waitFor([](const RgbImage& img) { return !showsContinuePrompt(img); }, Millis(10000)))
        << "the continue prompt still shows ten seconds after space";
    ASSERT_EQ(headReaches(game, 3), "");
    endsWithStatusZero(game);
}

TEST(Flood, AtTheGameOverPromptAndTheClosingScreen) {
    GameWindow game(FIXED_TIME);
    ASSERT_EQ(toGameOverPrompt(game), "");
    game.flood(harmless(2000));
    ASSERT_TRUE(alive(game));
    const RgbImage prompt = game.capture();
    ASSERT_TRUE(showsGameOverPrompt(prompt));
    game.type({"n"});
    auto closing = closingScreen();
    std::string first;
    ASSERT_TRUE(
        game.waitFor([&](const RgbImage& img) { return differences(img, *closing, &first) == 0; },
                     Millis(30000)))
        << "no closing screen thirty seconds after 'n': " << first;
    // The first key of a flood on the closing screen ends the game.
    game.flood(harmless(1000));
    EXPECT_TRUE(endedCleanly(game, game.waitExit(Millis(30000)),
                             "thirty seconds from a flood on the closing screen"));
}

// Types `keys`, the first of which is 'q' (play ends), and waits for the
// game-over prompt; the time from the end of the typing to the prompt, or
// nothing when none comes within the timeout.
std::optional<double> drainAfter(GameWindow& game, const std::vector<std::string>& floods,
                                 Millis timeout) {
    for (std::size_t i = 0; i < floods.size(); ++i) game.flood(floods[i], i == 0 ? 5 : 0);
    const auto typed = Clock::now();
    RgbImage last;
    if (!game.waitFor(showsGameOverPrompt, timeout, &last)) {
        keep(last, "no-prompt");
        return std::nullopt;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - typed).count();
}

TEST(Flood, DuringTheDrainTheQueueHoldsAtMost255Keys) {
    GameWindow game(FIXED_TIME);
    ASSERT_EQ(toPlay(game), "");
    // 'q' ends the game. It is typed with keys behind it at a pace that
    // cannot overfill the queue before the turn reads the 'q' (it would be
    // the oldest key, the first dropped), so the drain finds keys from its
    // start. Then thousands arrive while the drain takes one every 50 ms, and
    // the queue overflows. Once the flood is over, the prompt comes after
    // the keys the queue kept: 255 times 50 ms, some 13 s on a quiet machine.
    const auto full = drainAfter(game, {"q" + harmless(60), harmless(3000)}, Millis(100000));
    ASSERT_TRUE(full) << "no game-over prompt 100 s after the flood";
    ASSERT_TRUE(alive(game));
    // A drain never takes less than its 50 ms a key.
    EXPECT_GE(*full, 200 * 50) << "the queue did not fill: the flood did not arrive";

    // What one key of the drain costs on this machine now: a second game,
    // ended with 100 keys behind the 'q', fewer than the queue holds, all
    // typed before the drain could take many of them.
    game.type({"y"});
    ASSERT_TRUE(
        game.waitFor([](const RgbImage& img) { return !showsGameOverPrompt(img); }, Millis(10000)));
    game.type({"s"});
    ASSERT_EQ(headReaches(game, 2), "");
    const auto known = drainAfter(game, {"q" + harmless(100)}, Millis(60000));
    ASSERT_TRUE(known) << "no game-over prompt a minute after 100 keys";
    const double msPerKey = *known / 100;
    const double kept = *full / msPerKey;
    std::printf("drains: %.0f ms for the flood, %.0f ms for 100 keys: some %.0f keys kept\n", *full,
                *known, kept);
    // Thrice the capacity, for a load that changes between the two drains;
    // a queue that kept the flood would hold thousands.
    EXPECT_LE(kept, 3 * 255) << "more than 255 keys were kept";
    game.type({"n"});
    ASSERT_TRUE(game.waitFor([&](const RgbImage& img) { return !showsGameOverPrompt(img); },
                             Millis(10000)));
    endsWithStatusZero(game);
}

}  // namespace
}  // namespace e2e
