// The game started in odd surroundings: with standard input, output or
// error closed, which must not hand the display's connection one of those
// descriptors; with display settings that point elsewhere before X, where a
// successful start must still say nothing; and on a 30-bit screen, where
// it must show the same pictures as anywhere else.
#include "cutting_proxy.h"
#include "game_window.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace e2e {
namespace {

constexpr unsigned FIXED_TIME = 1734000500;

struct ClosedCase {
    const char* name;
    const char* redirections;  // for sh: which descriptors to close
    std::vector<int> closed;
    bool eventLogging;  // SDL_EVENT_LOGGING=1: SDL writes every event to stderr
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class ClosedDescriptors : public ::testing::TestWithParam<ClosedCase> {};

// The closed ones are /dev/null, the game plays, and when its X connection
// is lost it ends with status 1 rather than by SIGPIPE.
TEST_P(ClosedDescriptors, AreOpenedOnDevNullBeforeTheWindowOpens) {
    auto x = std::make_unique<xsession::XvfbSession>();
    CuttingProxy proxy(x->display(), SIZE_MAX);
    xsession::Environment env =
        gameEnvironment(x->environment().set("DISPLAY", proxy.display()), FIXED_TIME);
    if (GetParam().eventLogging) env.set("SDL_EVENT_LOGGING", "1");
    xsession::ChildProcess game(
        {"/bin/sh", "-c", std::string("exec \"$0\" ") + GetParam().redirections, gamePath()}, env);
    auto found = x->findWindows("QUORVEL", Millis(20000));
    ASSERT_EQ(found.size(), 1u) << "no window; stderr: " << game.stderrText();
    // The title shown: the window is open.
    proxy.quiet();
    for (int fd : GetParam().closed) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(
            "/proc/" + std::to_string(game.pid()) + "/fd/" + std::to_string(fd), error);
        EXPECT_EQ(target.string(), "/dev/null") << "descriptor " << fd << " " << error.message();
    }
    x->focus(found[0]);
    x->typeKeys({"x", "s"});
    std::this_thread::sleep_for(Millis(500));
    ASSERT_FALSE(game.wait(Millis(0))) << "the game ended in play";
    proxy.cut();
    const auto status = game.wait(Millis(30000));
    ASSERT_TRUE(status) << "still running ten seconds after its X connection was cut";
    EXPECT_TRUE(status->exited) << "ended by signal " << status->signal;
    EXPECT_EQ(status->code, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedDescriptors,
    ::testing::Values(ClosedCase{"Input", "<&-", {0}, false},
                      ClosedCase{"OutputAndError", ">&- 2>&-", {1, 2}, false},
                      ClosedCase{"All", "<&- >&- 2>&-", {0, 1, 2}, false},
                      ClosedCase{"AllWithEventLogging", "<&- >&- 2>&-", {0, 1, 2}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct QuietCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> set;  // "" value: unset
};

void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }

class QuietStart : public ::testing::TestWithParam<QuietCase> {};

// What a display library printed on the way to the window that opened
// (libwayland's complaint about XDG_RUNTIME_DIR before SDL went on to X)
// is not the player's business: the game plays, ends with status 0 and
// has written nothing.
TEST_P(QuietStart, SaysNothingWhenTheWindowOpens) {
    auto x = std::make_unique<xsession::XvfbSession>();
    xsession::Environment env = gameEnvironment(x->environment(), FIXED_TIME);
    for (const auto& [name, value] : GetParam().set) {
        if (value.empty())
            env.unset(name);
        else
            env.set(name, value);
    }
    xsession::ChildProcess game({gamePath()}, env);
    auto found = x->findWindows("QUORVEL", Millis(20000));
    ASSERT_EQ(found.size(), 1u) << "no window; stderr: " << game.stderrText();
    x->focus(found[0]);
    x->typeKeys({"x", "s"});
    std::this_thread::sleep_for(Millis(500));
    x->requestClose(found[0]);
    const auto status = game.wait(Millis(30000));
    ASSERT_TRUE(status) << "still running 30 s after the close request";
    EXPECT_TRUE(status->exited) << "ended by signal " << status->signal;
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(game.stderrText(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, QuietStart,
                         ::testing::Values(QuietCase{"WaylandNamedBeforeX",
                                                     {{"SDL_VIDEODRIVER", "wayland,x11"},
                                                      {"WAYLAND_DISPLAY", ""},
                                                      {"XDG_RUNTIME_DIR", ""}}},
                                           QuietCase{"WaylandDisplayBesideX",
                                                     {{"WAYLAND_DISPLAY", "wayland-quorvel-none"},
                                                      {"XDG_RUNTIME_DIR", ""}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An Xvfb whose screen has the given depth, and the game's window on it
// driven with xdotool and read back with xwd.
class DeepScreen {
public:
    explicit DeepScreen(const std::vector<std::string>& screenArgs) {
        std::vector<std::string> args{"-nolisten", "tcp"};
        args.insert(args.end(), screenArgs.begin(), screenArgs.end());
        server_ = xsession::startXvfb(args, [](const std::string& name) {
            return xsession::run({"xdpyinfo"}, env(name), Millis(30000)).status.code == 0;
        });
    }
    ~DeepScreen() {
        game_.reset();
        if (server_.process) xsession::stopXvfb(*server_.process);
    }

    static xsession::Environment env(const std::string& display) {
        return xsession::Environment::inherited()
            .unset("WAYLAND_DISPLAY")
            .unset("SDL_VIDEODRIVER")
            .set("DISPLAY", display);
    }

    // Starts the game and waits for its window; "" when it came.
    std::string startGame(unsigned fixedTime) {
        game_ = std::make_unique<xsession::ChildProcess>(
            std::vector<std::string>{gamePath()}, gameEnvironment(env(server_.display), fixedTime));
        const auto deadline = Clock::now() + Millis(20000);
        while (Clock::now() < deadline) {
            auto r = xsession::run({"xdotool", "search", "--onlyvisible", "--name", "^QUORVEL$"},
                                   env(server_.display), Millis(30000));
            if (r.status.code == 0 && !r.out.empty()) {
                window_ = r.out.substr(0, r.out.find('\n'));
                xdotool({"windowfocus", "--sync", window_});
                return "";
            }
            if (game_->wait(Millis(100))) break;
        }
        return "no window; stderr: " + game_->stderrText();
    }

    void type(const std::vector<std::string>& keys) {
        std::vector<std::string> args{"key", "--delay", "20"};
        args.insert(args.end(), keys.begin(), keys.end());
        xdotool(args);
    }

    RgbImage capture() {
        auto r =
            xsession::run({"xwd", "-id", window_, "-silent"}, env(server_.display), Millis(30000));
        std::string error;
        auto image =
            xsession::parseXwd(std::vector<std::uint8_t>(r.out.begin(), r.out.end()), &error);
        return image ? *image : RgbImage{};
    }

    // Captures until the window shows the expected screen in the region.
    ::testing::AssertionResult shows(const Screen& want, const std::string& what, int left = 0,
                                     int top = 0, int right = 640, int bottom = 480) {
        std::string first;
        int wrong = -1;
        RgbImage got;
        const auto deadline = Clock::now() + Millis(30000);
        while (Clock::now() < deadline) {
            got = capture();
            if (got.width == 640 && got.height == 480) {
                wrong = differences(got, want, left, top, right, bottom, &first);
                if (wrong == 0) return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(Millis(50));
        }
        keep(got, what + ".window");
        keep(want.image(), what + ".expected");
        return ::testing::AssertionFailure()
               << what << ": " << wrong << " pixels differ (" << got.width << "x" << got.height
               << "); first " << first;
    }

    xsession::ChildProcess& game() { return *game_; }

private:
    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        xsession::run(argv, env(server_.display), Millis(30000));
    }

    xsession::XvfbServer server_;
    std::unique_ptr<xsession::ChildProcess> game_;
    std::string window_;
};

struct DeepCase {
    const char* name;
    std::vector<std::string> screenArgs;
};

void PrintTo(const DeepCase& c, std::ostream* os) { *os << c.name; }

class ThirtyBitScreen : public ::testing::TestWithParam<DeepCase> {};

// The title, the instructions, play, the game-over prompt and the closing
// screen, each pixel for pixel as the game draws it: through a 32-bit
// visual where the screen has one, else converted to its 30 bits.
TEST_P(ThirtyBitScreen, ShowsTheWholeGamePixelForPixel) {
    const unsigned seed = seedWithClearRows(FIXED_TIME);
    DeepScreen x(GetParam().screenArgs);
    ASSERT_EQ(x.startGame(seed), "");
    ASSERT_TRUE(x.shows(*titleScreen(), "title"));
    x.type({"x"});
    ASSERT_TRUE(x.shows(*startScreen(seed, 1), "instructions"));
    x.type({"s"});
    RgbImage img;
    const auto deadline = Clock::now() + Millis(30000);
    do {
        img = x.capture();
    } while (img.width == 640 && headOnRowOne(img) < 3 && Clock::now() < deadline);
    const int head = headOnRowOne(img);
    ASSERT_GE(head, 3) << "the serpent did not move";
    std::string first;
    EXPECT_EQ(differences(img, *playScreen(seed, head), &first), 0) << "play: " << first;
    x.type({"q"});
    ASSERT_TRUE(x.shows(*gameOverPrompt(), "game-over", 200, 60,
                        200 + textWidth("Game Over. Play again? (Y/N)"), 80));
    x.type({"n"});
    ASSERT_TRUE(x.shows(*closingScreen(), "closing"));
    x.type({"x"});
    const auto status = x.game().wait(Millis(30000));
    ASSERT_TRUE(status) << "still running after the closing screen's key";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0) << x.game().stderrText();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ThirtyBitScreen,
    // Xvfb offers 32-bit visuals beside the 30-bit
    // ones through its Composite extension.
    ::testing::Values(DeepCase{"WithA32BitVisual", {"-screen", "0", "1024x768x30"}},
                      DeepCase{"WithOnly30BitVisuals",
                               {"-extension", "Composite", "-screen", "0", "1024x768x30"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
