// The player's data in the real game and window: the window comes back
// where the player left it (its frame's place, without creeping down by its
// title bar, its size, maximised with its size beneath, fullscreen), is
// kept on the screen when the place kept is off it or too large for it,
// the command line's --no- forms and --no-settings win over the file for
// one run; the ten best games are kept across runs and listed by --scores;
// and with nowhere to keep anything the game plays to its end as ever.
// Each test's data folder is its own (xsession::testDataHome).
#include "game_window.h"
#include "steps.h"

#include "support/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr unsigned FIXED_TIME = 1734000000;  // 2024-12-12T10:40:00Z
// The server's screen (XvfbSession's default).
constexpr int SCREEN_W = 1024, SCREEN_H = 768;

fs::path settingsFile() {
    return fs::path(xsession::testDataHome()) / "config/quorvel/settings.txt";
}

void keepSettings(const std::string& text) {
    fs::create_directories(settingsFile().parent_path());
    std::ofstream(settingsFile(), std::ios::binary) << text;
}

std::string describe(const xsession::WindowInfo& i) {
    return "drawing area " + std::to_string(i.width) + " x " + std::to_string(i.height) + " at (" +
           std::to_string(i.x) + ", " + std::to_string(i.y) + "), frame " +
           std::to_string(i.frameLeft) + " left, " + std::to_string(i.frameTop) + " above";
}

// Waits up to 10 s for the window to be as `ok` says.
::testing::AssertionResult settles(GameWindow& game,
                                   const std::function<bool(const xsession::WindowInfo&)>& ok,
                                   const std::string& what) {
    const auto deadline = Clock::now() + Millis(10000);
    xsession::WindowInfo info;
    for (;;) {
        info = game.x().info(game.window());
        if (ok(info)) return ::testing::AssertionSuccess();
        if (Clock::now() > deadline) break;
        std::this_thread::sleep_for(Millis(50));
    }
    return ::testing::AssertionFailure()
           << "the window never was " << what << "; it is " << describe(info);
}

// The frame's top-left at (left, top) and the drawing area width x height.
std::function<bool(const xsession::WindowInfo&)> at(int left, int top, int width, int height) {
    return [=](const xsession::WindowInfo& i) {
        return i.x - i.frameLeft == left && i.y - i.frameTop == top && i.width == width &&
               i.height == height;
    };
}

bool hasState(GameWindow& game, const std::string& state) {
    const std::vector<std::string> states = game.x().netWmState(game.window());
    return std::find(states.begin(), states.end(), state) != states.end();
}

void tool(GameWindow& game, const std::vector<std::string>& argv) {
    const xsession::RunResult r = xsession::run(argv, game.x().environment(), Millis(10000));
    ASSERT_TRUE(!r.timedOut && r.status.exited && r.status.code == 0) << argv[0] << ": " << r.err;
}

void moveFrameTo(GameWindow& game, int left, int top) {
    tool(game, {"xdotool", "windowmove", std::to_string(game.window()), std::to_string(left),
                std::to_string(top)});
}

void maximise(GameWindow& game, bool on) {
    tool(game, {"wmctrl", "-i", "-r", std::to_string(game.window()), "-b",
                std::string(on ? "add" : "remove") + ",maximized_vert,maximized_horz"});
}

void close(GameWindow& game, const std::string& what) {
    EXPECT_TRUE(endedCleanly(game, game.closeAndWait(Millis(30000)), what));
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Settings, SizeAndPlaceComeBackRunAfterRunWithoutCreeping) {
    {
        GameWindow game(FIXED_TIME, true);
        // A first start is as ever: the frame at the top-left, 640 x 480.
        ASSERT_TRUE(settles(game, at(0, 0, 640, 480), "at the top-left, 640 x 480"));
        moveFrameTo(game, 100, 80);
        game.x().resize(game.window(), 800, 600);
        ASSERT_TRUE(settles(game, at(100, 80, 800, 600), "moved and resized"));
        close(game, "the first run");
    }
    EXPECT_TRUE(has(slurp(settingsFile()), "\nwindow 100 80 800 600\n")) << slurp(settingsFile());
    for (int run = 2; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        GameWindow game(FIXED_TIME, true);
        EXPECT_TRUE(settles(game, at(100, 80, 800, 600), "where it was left"));
        close(game, "run " + std::to_string(run));
        EXPECT_TRUE(has(slurp(settingsFile()), "\nwindow 100 80 800 600\n"))
            << slurp(settingsFile());
    }
}

TEST(Settings, MaximisedComesBackWithItsSizeBeneath) {
    {
        GameWindow game(FIXED_TIME, true);
        moveFrameTo(game, 100, 80);
        game.x().resize(game.window(), 700, 500);
        ASSERT_TRUE(settles(game, at(100, 80, 700, 500), "moved and resized"));
        maximise(game, true);
        ASSERT_TRUE(settles(
            game, [](const auto& i) { return i.width > 900 && i.height > 600; }, "maximised"));
        close(game, "the maximised run");
    }
    const std::string kept = slurp(settingsFile());
    EXPECT_TRUE(has(kept, "\nwindow 100 80 700 500\nmaximised yes\n")) << kept;
    GameWindow game(FIXED_TIME, true);
    EXPECT_TRUE(settles(
        game,
        [&](const auto& i) {
            return i.width > 900 && hasState(game, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                   hasState(game, "_NET_WM_STATE_MAXIMIZED_HORZ");
        },
        "maximised again"));
    maximise(game, false);
    EXPECT_TRUE(settles(game, at(100, 80, 700, 500), "back to the size beneath"));
    close(game, "the run after");
    EXPECT_TRUE(has(slurp(settingsFile()), "\nwindow 100 80 700 500\nmaximised no\n"))
        << slurp(settingsFile());
}

TEST(Settings, FullscreenComesBackAndF11LeavesItForTheKeptWindow) {
    {
        GameWindow game(FIXED_TIME, true);
        game.type({"F11"});
        ASSERT_TRUE(settles(game, at(0, 0, SCREEN_W, SCREEN_H), "fullscreen"));
        close(game, "the fullscreen run");
    }
    EXPECT_TRUE(has(slurp(settingsFile()), "\nfullscreen yes\n")) << slurp(settingsFile());
    GameWindow game(FIXED_TIME, true);
    EXPECT_TRUE(settles(
        game,
        [&](const auto& i) {
            return at(0, 0, SCREEN_W, SCREEN_H)(i) && hasState(game, "_NET_WM_STATE_FULLSCREEN");
        },
        "fullscreen again"));
    game.type({"F11"});
    EXPECT_TRUE(settles(game, at(0, 0, 640, 480), "back to the window"));
    close(game, "the run after");
    EXPECT_TRUE(has(slurp(settingsFile()), "\nfullscreen no\n")) << slurp(settingsFile());
}

// A kept window off every screen, or larger than the screen, opens on it,
// its frame whole on the screen.
TEST(Settings, APlaceOffEveryScreenOrASizeTooLargeIsBroughtOntoTheScreen) {
    struct Case {
        const char* window;
        int width, height;  // 0: at most the screen less the frame
    };
    const Case cases[] = {
        {"5000 4000 800 600", 800, 600},
        {"-3000 -3000 640 480", 640, 480},
        {"100 100 4000 3000", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        keepSettings(std::string("quorvel settings 1\nwindow ") + c.window + "\n");
        GameWindow game(FIXED_TIME, true);
        EXPECT_TRUE(settles(
            game,
            [&](const xsession::WindowInfo& i) {
                const bool inside = i.x - i.frameLeft >= 0 && i.y - i.frameTop >= 0 &&
                                    i.x + i.width + i.frameRight <= SCREEN_W &&
                                    i.y + i.height + i.frameBottom <= SCREEN_H;
                const bool sized = c.width ? i.width == c.width && i.height == c.height
                                           : i.width > 900 && i.height > 600;
                return inside && sized;
            },
            "whole on the screen"));
        close(game, std::string("the window kept at ") + c.window);
    }
}

// The blue box of the title (canvas 100-170 x 100-150) shows where the
// picture's scale puts it: in a 900 x 675 drawing area the fit is 1.40625,
// at whole numbers only it is 1, centred.
bool blueAt(const xsession::RgbImage& img, int x, int y) {
    const Rgb p = pixel(img, x, y);
    return p.r == 0 && p.g == 0 && p.b == 255;
}

TEST(Settings, TheNoFormsOfTheOptionsWinOverTheFileForOneRun) {
    keepSettings("quorvel settings 1\nwindow 0 0 900 675\ninteger-scale yes\n");
    const auto scaleShown = [](GameWindow& game, bool whole) {
        EXPECT_TRUE(settles(game, at(0, 0, 900, 675), "900 x 675"));
        EXPECT_TRUE(game.waitFor(
            [&](const xsession::RgbImage& img) {
                return whole ? blueAt(img, 280, 230) && !blueAt(img, 150, 150)
                             : blueAt(img, 150, 150) && !blueAt(img, 280, 230);
            },
            Millis(10000)))
            << (whole ? "not at scale 1" : "not at the fit");
    };
    {
        GameWindow game(FIXED_TIME, true);
        scaleShown(game, true);
        close(game, "the file's whole numbers");
    }
    {
        GameWindow game(FIXED_TIME, true, {"--no-integer-scale"});
        scaleShown(game, false);
        close(game, "--no-integer-scale");
    }
    // The run's choice is not kept.
    EXPECT_TRUE(has(slurp(settingsFile()), "\ninteger-scale yes\n")) << slurp(settingsFile());

    // The arrow keys: the file turns them on, --no-arrow-keys off.
    keepSettings("quorvel settings 1\narrow-keys yes\n");
    {
        GameWindow game(FIXED_TIME, true, {"--no-arrow-keys"});
        ASSERT_EQ(toTitle(game), "");
        game.type({"Up"});
        std::this_thread::sleep_for(Millis(1000));
        EXPECT_EQ(toTitle(game), "") << "an arrow answered the title with --no-arrow-keys";
        close(game, "--no-arrow-keys");
    }
    {
        GameWindow game(FIXED_TIME, true);
        ASSERT_EQ(toTitle(game), "");
        game.type({"Up"});
        EXPECT_TRUE(game.waitFor(
            [&](const xsession::RgbImage& img) {
                std::string first;
                return differences(img, *startScreen(FIXED_TIME, 1), &first) == 0;
            },
            Millis(10000)))
            << "the arrow kept on by the file did not answer the title";
        close(game, "the file's arrow keys");
    }
    EXPECT_EQ(slurp(settingsFile()), "quorvel settings 1\narrow-keys yes\n");
}

TEST(Settings, NoSettingsStartsAsIfNewAndKeepsNothingOfTheRun) {
    const std::string kept = "quorvel settings 1\nwindow 100 80 700 500\nfullscreen yes\n";
    keepSettings(kept);
    GameWindow game(FIXED_TIME, true, {"--no-settings"});
    EXPECT_TRUE(settles(game, at(0, 0, 640, 480), "as on a first start"));
    EXPECT_FALSE(hasState(game, "_NET_WM_STATE_FULLSCREEN"));
    moveFrameTo(game, 200, 100);
    ASSERT_TRUE(settles(game, at(200, 100, 640, 480), "moved"));
    close(game, "--no-settings");
    EXPECT_EQ(slurp(settingsFile()), kept);
}

// One whole game each run: the title, play, 'q', 'n', the closing
// screen's key. Returns the game's stdout.
std::string playOneGame(GameWindow& game) {
    EXPECT_EQ(toClosingScreen(game), "");
    game.type({"space"});
    EXPECT_TRUE(endedCleanly(game, game.waitExit(Millis(30000)), "the closing screen's key"));
    return game.game().stdoutText();
}

TEST(Records, TheTenBestAreKeptAcrossRunsAndScoresListsThem) {
    {
        GameWindow game(FIXED_TIME, true);
        EXPECT_EQ(playOneGame(game),
                  "quorvel: your game of 0 points is number 1 of your ten best "
                  "(quorvel --scores lists them)\n");
    }
    {
        GameWindow game(FIXED_TIME, true);
        // Equal to the first, and later: it ranks below it.
        EXPECT_EQ(playOneGame(game),
                  "quorvel: your game of 0 points is number 2 of your ten best "
                  "(quorvel --scores lists them)\n");
    }
    xsession::Environment env = xsession::Environment::inherited();
    env.set("TZ", "UTC").unset("DISPLAY");
    const xsession::RunResult r = xsession::run({gamePath(), "--scores"}, env, Millis(20000));
    ASSERT_TRUE(r.status.exited);
    EXPECT_EQ(r.status.code, 0) << r.err;
    EXPECT_EQ(r.out, "The ten best games of QUORVEL, kept in " + xsession::testDataHome() +
                         "/data/quorvel/games.txt:\n"
                         "Rank       Score   Length  Date        Time   Platform\n"
                         "   1           0       30  2024-12-12  10:40  linux\n"
                         "   2           0       30  2024-12-12  10:40  linux\n"
                         "The last game: 0 points, length 30, on 2024-12-12 at 10:40, linux.\n");
    EXPECT_EQ(r.err, "");

    // A table that cannot be written is a failure, status 1, with one line.
    for (const char* to : {"> /dev/full", ">&-"}) {
        SCOPED_TRACE(to);
        const xsession::RunResult w =
            xsession::run({"/bin/sh", "-c", std::string("exec \"$0\" --scores ") + to, gamePath()},
                          env, Millis(20000));
        ASSERT_TRUE(w.status.exited);
        EXPECT_EQ(w.status.code, 1);
        EXPECT_EQ(w.err.rfind("quorvel: cannot write the table of the best games: ", 0), 0u)
            << w.err;
        EXPECT_EQ(std::count(w.err.begin(), w.err.end(), '\n'), 1) << w.err;
    }
}

// No home, or a home that is a file: the game plays its game to the end,
// says once that it cannot keep its data, and ends with status 0.
TEST(Records, WithNowhereToKeepThemTheGamePlaysOnAndSaysSoOnce) {
    struct Home {
        const char* what;
        std::function<void(xsession::Environment&)> adjust;
        const char* why;
    };
    const Home homes[] = {
        {"no HOME",
         [](xsession::Environment& e) {
             e.unset("HOME").unset("XDG_CONFIG_HOME").unset("XDG_DATA_HOME");
         },
         "there is no home folder"},
        {"a home that is a file",
         [](xsession::Environment& e) {
             e.set("HOME", "/dev/null").unset("XDG_CONFIG_HOME").unset("XDG_DATA_HOME");
         },
         "cannot make the folder /dev/null/.local"},
    };
    for (const Home& h : homes) {
        SCOPED_TRACE(h.what);
        GameWindow game(FIXED_TIME, true, {}, h.adjust);
        EXPECT_EQ(playOneGame(game), "");
        const std::string err = game.stderrText();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(has(err, std::string("quorvel: cannot keep the player's data: ") + h.why))
            << err;
    }
}

}  // namespace
}  // namespace e2e
