// The window kit in a real X session on a private Xvfb: the window itself,
// its picture against the canvas in the exact colours, typed keys through
// XTEST, closing the window, and the one-line failure without a display.
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"
#include "support/picture_diff.h"
#include "support/x_session.h"
#include "test_picture.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using xsession::Millis;
using Clock = std::chrono::steady_clock;

const char* const PROBE = QUORVEL_WINDOW_PROBE;
// The names the probe hands the kit (kit_window_probe.cpp).
const char* const CAPTION = "KIT WINDOW PROBE";
const char* const FAILURE_PREFIX = "kit_window_probe: cannot open the game window: ";

// One X server for the whole run, started on first use.
xsession::XvfbSession& xserver() {
    static std::unique_ptr<xsession::XvfbSession> session = [] {
        auto [first, last] = xsession::displayRange(71, 79);
        return std::make_unique<xsession::XvfbSession>(first, last);
    }();
    return *session;
}

// The canvas as the window must show it, through the colour table.
xsession::RgbImage expectedWindow() {
    return xsession::fromColourNumbers(&kit::canvas.pixels[0][0], kit::WIDTH, kit::HEIGHT);
}

xsession::RgbImage headlessPicture(bool withChange) {
    kit::headlessReset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    drawTestPicture();
    if (withChange) drawTestChange();
    return expectedWindow();
}

class KitWindow : public ::testing::Test {
protected:
    // Starts the probe and waits for its window; the test fails when either
    // does not come.
    void launch(const std::string& mode = "") {
        std::vector<std::string> argv{PROBE};
        if (!mode.empty()) argv.push_back(mode);
        probe = std::make_unique<xsession::ChildProcess>(argv, xserver().environment());
        auto ready = probe->readLine(Millis(20000));
        ASSERT_EQ(ready.value_or("(nothing)"), "ready") << probe->stderrText();
        auto found = xserver().findWindow(CAPTION, Millis(10000));
        ASSERT_TRUE(found) << "no single window captioned " << CAPTION;
        window = *found;
    }

    void TearDown() override {
        if (probe) probe->signal(SIGKILL);
        probe.reset();
        // The next test looks for exactly one window again.
        auto deadline = Clock::now() + Millis(5000);
        while (!xserver().findWindows(CAPTION, Millis(0)).empty() && Clock::now() < deadline)
            std::this_thread::sleep_for(Millis(20));
    }

    // Captures the window until it shows `want` or the time is up.
    ::testing::AssertionResult showsPicture(const xsession::RgbImage& want,
                                            const std::string& name) {
        std::string first;
        int wrong = 0;
        xsession::RgbImage got;
        auto deadline = Clock::now() + Millis(5000);
        do {
            got = xserver().capture(window);
            wrong = xsession::differences(got, want, &first);
            if (wrong == 0) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(Millis(50));
        } while (Clock::now() < deadline);
        xsession::keepPicture(got, name + ".window");
        xsession::keepPicture(want, name + ".canvas");
        return ::testing::AssertionFailure()
               << wrong << " pixels differ from the canvas; first " << first;
    }

    // Key codes the probe prints until `last` arrives or the time is up.
    std::vector<int> codesUntil(int last, Millis timeout = Millis(10000)) {
        std::vector<int> codes;
        auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            auto line =
                probe->readLine(std::chrono::duration_cast<Millis>(deadline - Clock::now()));
            if (!line) break;
            codes.push_back(std::atoi(line->c_str()));
            if (codes.back() == last) break;
        }
        return codes;
    }

    std::unique_ptr<xsession::ChildProcess> probe;
    xsession::Window window = 0;
};

TEST_F(KitWindow, OpensOneFixedSizeWindowWithTheProgramsCaptionAtTheTopLeft) {
    launch();
    EXPECT_EQ(xserver().findWindows(CAPTION, Millis(0)).size(), 1u);
    const xsession::WindowInfo info = xserver().info(window);
    EXPECT_TRUE(info.viewable);
    EXPECT_EQ(info.x, 0);
    EXPECT_EQ(info.y, 0);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_TRUE(info.fixedSize) << "min " << info.minWidth << "x" << info.minHeight << ", max "
                                << info.maxWidth << "x" << info.maxHeight;
    EXPECT_EQ(info.maxWidth, 640);
    EXPECT_EQ(info.maxHeight, 480);
    EXPECT_TRUE(info.acceptsDelete);
}

TEST_F(KitWindow, ShowsTheCanvasPixelForPixelInTheColourTable) {
    const xsession::RgbImage picture = headlessPicture(false);
    const xsession::RgbImage changed = headlessPicture(true);
    launch();
    EXPECT_TRUE(showsPicture(picture, "first"));

    // Uncovered again, the window repaints itself from the canvas.
    xserver().unmapAndMap(window);
    EXPECT_TRUE(showsPicture(picture, "exposed"));

    // What the program draws after a key shows at its next getch.
    xserver().focus(window);
    xserver().typeKeys({"exclam"});
    EXPECT_EQ(codesUntil('!'), std::vector<int>{'!'});
    EXPECT_TRUE(showsPicture(changed, "changed"));
}

struct Typing {
    const char* what;
    std::vector<std::string> keys;  // xdotool key names
    std::vector<int> codes;         // what getch must return for them
};

const Typing TYPINGS[] = {
    {"space, ESC and the quit letters", {"space", "Escape", "q", "Q"}, {32, 27, 'q', 'Q'}},
    {"digits",
     {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
     {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}},
    {"comma and period", {"comma", "period"}, {',', '.'}},
    {"control keys", {"Return", "BackSpace", "Tab", "KP_Enter"}, {13, 8, 9, 13}},
    {"control keys with Ctrl held", {"ctrl+Return", "ctrl+Escape", "ctrl+BackSpace"}, {13, 27, 8}},
    {"shift", {"y", "shift+y"}, {'y', 'Y'}},
    {"caps lock", {"Caps_Lock", "a", "Caps_Lock", "a"}, {'A', 'a'}},
    {"keypad with NumLock on", {"Num_Lock", "KP_Up", "KP_Left", "Num_Lock"}, {'8', '4'}},
    {"Latin-1 letter", {"eacute"}, {233}},
    {"arrow keys", {"Up", "Down", "Left", "Right"}, {}},
    {"function keys", {"F1", "F2", "F5", "F10", "F12"}, {}},
    {"editing keys", {"Home", "End", "Prior", "Next", "Insert", "Delete"}, {}},
    {"keypad with NumLock off", {"KP_Up", "KP_Home", "KP_Begin", "KP_Down"}, {}},
    {"bare modifiers", {"Shift_L", "Control_L", "Alt_L", "Super_L"}, {}},
    {"Alt combinations", {"alt+x", "alt+q", "alt+1", "alt+Escape", "alt+space"}, {}},
    {"Ctrl with a letter", {"ctrl+q", "ctrl+y"}, {}},
    {"beyond Latin-1", {"EuroSign"}, {}},
};

TEST_F(KitWindow, TypedKeysQueueTheirCharacterCodesAndOtherKeysNothing) {
    launch();
    xserver().focus(window);
    // Each group ends with a 'z', so that what it queued is known in full.
    for (const Typing& t : TYPINGS) {
        std::vector<std::string> keys = t.keys;
        keys.push_back("z");
        xserver().typeKeys(keys);
        std::vector<int> expected = t.codes;
        expected.push_back('z');
        EXPECT_EQ(codesUntil('z'), expected) << t.what;
    }
}

TEST_F(KitWindow, AHeldKeyRepeatsItsCharacter) {
    launch();
    xserver().focus(window);
    xserver().keyDown("x");
    std::this_thread::sleep_for(Millis(1500));
    xserver().keyUp("x");
    xserver().typeKeys({"z"});
    std::vector<int> codes = codesUntil('z');
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 'z');
    codes.pop_back();
    EXPECT_GE(codes.size(), 3u) << "expected the held x to repeat";
    for (int c : codes) EXPECT_EQ(c, 'x');
}

TEST_F(KitWindow, KeysTypedDuringDelaysStayQueuedInOrder) {
    launch("delay");
    xserver().focus(window);
    xserver().typeKeys({"8", "comma", "q", "Escape", "space", "z"}, 5);
    EXPECT_EQ(codesUntil('z'), (std::vector<int>{'8', ',', 'q', 27, ' ', 'z'}));
}

class KitWindowClose : public KitWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(KitWindowClose, EndsTheProgramWithStatusZero) {
    launch(GetParam());
    // Let the program settle into its wait first.
    std::this_thread::sleep_for(Millis(200));
    const auto sent = Clock::now();
    xserver().requestClose(window);
    auto status = probe->wait(Millis(5000));
    ASSERT_TRUE(status) << "still running five seconds after the close request";
    auto took = std::chrono::duration_cast<Millis>(Clock::now() - sent);
    EXPECT_TRUE(status->exited) << "signal " << status->signal;
    EXPECT_EQ(status->code, 0) << probe->stderrText();
    EXPECT_EQ(probe->stderrText(), "");
    RecordProperty("close_ms", static_cast<int>(took.count()));
}

INSTANTIATE_TEST_SUITE_P(Waits, KitWindowClose, ::testing::Values("", "delay"),
                         [](const auto& info) {
                             return std::string(*info.param ? "InDelay" : "InGetch");
                         });

struct NoDisplayCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> set;  // "" value: unset
};

class KitWindowNoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// A display number in the test range that nobody serves.
std::string deadDisplay() {
    auto [first, last] = xsession::displayRange(71, 79);
    for (int n = last; n >= first; --n) {
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
    }
    return ":" + std::to_string(last);
}

TEST_P(KitWindowNoDisplay, PrintsOneClearLineAndExitsWithStatusOne) {
    xsession::Environment env = xsession::Environment::inherited();
    env.unset("DISPLAY").unset("WAYLAND_DISPLAY").unset("SDL_VIDEODRIVER");
    for (const auto& [name, value] : GetParam().set) {
        if (value.empty())
            env.unset(name);
        else
            env.set(name, value == "@dead" ? deadDisplay() : value);
    }
    xsession::RunResult r = xsession::run({PROBE}, env, Millis(10000));
    ASSERT_FALSE(r.timedOut) << "the program hung instead of failing";
    EXPECT_TRUE(r.status.exited) << "signal " << r.status.signal
                                 << (r.status.coreDumped ? ", core dumped" : "");
    EXPECT_EQ(r.status.code, 1);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line:\n" << r.err;
    EXPECT_EQ(r.err.rfind(FAILURE_PREFIX, 0), 0u) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KitWindowNoDisplay,
    ::testing::Values(
        NoDisplayCase{"NoDisplaySet", {}}, NoDisplayCase{"DeadXDisplay", {{"DISPLAY", "@dead"}}},
        NoDisplayCase{"WaylandWithoutRuntimeDir",
                      {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", ""}}},
        NoDisplayCase{"DeadWayland",
                      {{"WAYLAND_DISPLAY", "quorvel-none"}, {"XDG_RUNTIME_DIR", "/tmp"}}},
        NoDisplayCase{"OffscreenDriverNamed", {{"SDL_VIDEODRIVER", "offscreen"}}},
        NoDisplayCase{"DummyDriverNamed", {{"SDL_VIDEODRIVER", "dummy"}, {"DISPLAY", "@dead"}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
