// The SDL window in a real X session on a private Xvfb, beyond what the
// conformance table asks of every backend (tests/conformance/rows.txt): the
// window itself, its repaint when uncovered, typed keys through XTEST, keys
// of other layouts, a game controller, and the one-line failure without a
// display; under a window manager, the window resized, fullscreen and back
// (in a burst too), its icon and characters typed with AltGr.
#include "kit_window.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kitwindow;

// All the cases are one process under CTest's TIMEOUT of 300 s
// (tests/window/CMakeLists.txt); it ends itself first.
[[maybe_unused]] const bool deadlineArmed =
    (xsession::endProcessAfter(std::chrono::seconds(270)), true);

// A laptop's 1366 x 768 screen with a window manager, where fullscreen is
// a fractional scale.
xsession::XvfbSession& laptopServer() {
    static std::unique_ptr<xsession::XvfbSession> session = [] {
        auto s = std::make_unique<xsession::XvfbSession>(1366, 768);
        s->startWindowManager();
        return s;
    }();
    return *session;
}

// The picture in a drawing area of the given size: every pixel an n x n
// block with its top-left at (left, top), cut off at the area's edges, black
// elsewhere.
xsession::RgbImage scaledWindow(const xsession::RgbImage& picture, int width, int height, int n,
                                int left, int top) {
    xsession::RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int px = (x - left) / n, py = (y - top) / n;
            if (x < left || y < top || px >= picture.width || py >= picture.height) continue;
            std::memcpy(&image.rgb[(static_cast<std::size_t>(y) * width + x) * 3],
                        picture.at(px, py), 3);
        }
    }
    return image;
}

TEST_F(KitWindow, OpensOneResizableWindowWithTheProgramsCaptionAtTheTopLeft) {
    launch();
    EXPECT_EQ(xserver().findWindows(CAPTION, Millis(0)).size(), 1u);
    const xsession::WindowInfo info = xserver().info(window);
    EXPECT_TRUE(info.viewable);
    EXPECT_EQ(info.x, 0);
    EXPECT_EQ(info.y, 0);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_FALSE(info.fixedSize) << "min " << info.minWidth << "x" << info.minHeight << ", max "
                                 << info.maxWidth << "x" << info.maxHeight;
    EXPECT_EQ(info.minWidth, 320);
    EXPECT_EQ(info.minHeight, 240);
    EXPECT_TRUE(info.acceptsDelete);
}

// Uncovered again, the window repaints itself from the canvas.
TEST_F(KitWindow, RepaintsTheCanvasWhenUncovered) {
    const xsession::RgbImage picture = headlessPicture(false);
    launch();
    EXPECT_TRUE(showsPicture(picture, "first"));
    xserver().unmapAndMap(window);
    EXPECT_TRUE(showsPicture(picture, "exposed"));
}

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
    {"arrow keys", {"Up", "Down", "Left", "Right"}, {}},
    {"function keys", {"F1", "F2", "F5", "F10", "F12"}, {}},
    {"editing keys", {"Home", "End", "Prior", "Next", "Insert", "Delete"}, {}},
    {"keypad with NumLock off", {"KP_Up", "KP_Home", "KP_Begin", "KP_Down"}, {}},
    {"bare modifiers", {"Shift_L", "Control_L", "Alt_L", "Super_L"}, {}},
    {"Alt combinations", {"alt+x", "alt+q", "alt+1", "alt+Escape", "alt+space"}, {}},
    {"Ctrl with a letter: its control code",
     {"ctrl+a", "ctrl+q", "ctrl+y", "ctrl+shift+y", "ctrl+z"},
     {1, 17, 25, 25, 26}},
    {"beyond Latin-1", {"EuroSign"}, {}},
};

TEST_F(KitWindow, TypedKeysQueueTheirCharacterCodesAndOtherKeysNothing) {
    launch();
    xserver().focus(window);
    expectTypings(std::vector<Typing>(std::begin(TYPINGS), std::end(TYPINGS)));
}

// With --arrow-keys the arrows type the digits that steer; the keypad with
// NumLock off and Alt combinations still type nothing.
const Typing ARROW_TYPINGS[] = {
    {"arrow keys", {"Up", "Down", "Left", "Right"}, {'8', '2', '4', '6'}},
    {"arrow keys with Shift or Ctrl", {"shift+Up", "ctrl+Left"}, {'8', '4'}},
    {"keypad with NumLock off", {"KP_Up", "KP_Left", "KP_Down"}, {}},
    {"Alt with an arrow", {"alt+Left", "alt+Up"}, {}},
};

TEST_F(KitWindow, WithArrowKeysTheArrowsTypeTheDigitsThatSteer) {
    launch("", {"--arrow-keys"});
    xserver().focus(window);
    expectTypings(std::vector<Typing>(std::begin(ARROW_TYPINGS), std::end(ARROW_TYPINGS)));
}

TEST_F(KitWindow, KeysTypedDuringDelaysStayQueuedInOrder) {
    launch("poll");
    xserver().focus(window);
    xserver().typeKeys({"8", "comma", "q", "Escape", "space", "z"}, 5);
    EXPECT_EQ(codesUntil('z'), (std::vector<int>{'8', ',', 'q', 27, ' ', 'z'}));
}

// Steps on the probe's virtual game controller and the codes each must
// type: the buttons once a press, however long held; the left stick once a
// change of direction outside its dead zone; unplugged and plugged in
// again, the controller types as before.
struct PadStep {
    const char* step;
    std::vector<int> codes;
};

const PadStep PAD_STEPS[] = {
    {"attach", {}},
    {"a=1", {' '}},
    {"a=0", {}},
    {"start=1", {' '}},
    {"start=0", {}},
    {"b=1", {27}},
    {"b=0", {}},
    {"y=1", {'y'}},
    {"y=0", {}},
    {"x=1", {'n'}},
    {"x=0", {}},
    {"dpup=1", {'8'}},
    {"dpup=0", {}},
    {"dpdown=1", {'2'}},
    {"dpdown=0", {}},
    {"dpleft=1", {'4'}},
    {"dpleft=0", {}},
    {"dpright=1", {'6'}},
    {"dpright=0", {}},
    {"back=1", {}},
    {"back=0", {}},
    {"leftshoulder=1", {}},
    {"leftshoulder=0", {}},
    {"lefty=-30000", {'8'}},
    {"leftx=6000", {}},  // still up
    {"lefty=-20000", {}},
    {"lefty=0", {}},  // inside the dead zone: at rest
    {"lefty=-30000", {'8'}},
    {"leftx=32767", {'6'}},  // the larger axis wins
    {"lefty=0", {}},
    {"leftx=-32768", {'4'}},
    {"leftx=-10000", {}},  // at rest
    {"lefty=32767", {'2'}},
    {"lefty=0", {}},
    {"rightx=32767", {}},  // the right stick types nothing
    {"lefttrigger=32767", {}},
    {"detach", {}},
    {"attach", {}},
    {"x=1", {'n'}},
    {"x=0", {}},
    {"leftx=30000", {'6'}},
    {"detach", {}},
};

TEST_F(KitWindow, GameControllerButtonsAndStickTypeTheirKeys) {
    std::string steps;
    for (const PadStep& s : PAD_STEPS) steps += std::string(s.step) + " ";
    launch("gamepad " + steps);
    for (const PadStep& s : PAD_STEPS) {
        std::string want = std::string(s.step) + ":";
        for (int c : s.codes) want += " " + std::to_string(c);
        EXPECT_EQ(probe->readLine(Millis(10000)).value_or("(nothing)"), want)
            << probe->stderrText();
    }
    EXPECT_EQ(probe->readLine(Millis(10000)).value_or("(nothing)"), "done");
}

TEST_F(KitWindowManaged, TheDefaultWindowIsTheCanvasAtTheTopLeftWithTheGamesIcon) {
    const xsession::RgbImage picture = headlessPicture(false);
    launch();
    EXPECT_TRUE(hasGeometry(0, 0, 640, 480));
    // The frame's title bar, with the caption, stays on the screen.
    EXPECT_GT(server().info(window).frameTop, 0);
    EXPECT_TRUE(showsPicture(picture, "managed"));
    EXPECT_FALSE(fullscreenState());

    // The icon art: the green border ring, the black field, a yellow body
    // cell and a red cookie core (packaging/quorvel.svg, 100 x 100).
    const xsession::XvfbSession::Icon icon = server().icon(window);
    ASSERT_EQ(icon.width, 100);
    ASSERT_EQ(icon.height, 100);
    auto at = [&](int x, int y) { return icon.argb[static_cast<std::size_t>(y) * 100 + x]; };
    EXPECT_EQ(at(0, 0), 0xFF00FF00u);
    EXPECT_EQ(at(5, 50), 0xFF00FF00u);
    EXPECT_EQ(at(50, 50), 0xFF000000u);
    EXPECT_EQ(at(25, 35), 0xFFFFFF00u);
    EXPECT_EQ(at(65, 55), 0xFFFF0000u);
}

struct ScaledSize {
    int width, height;  // the drawing area
    int scale;          // a whole number, or 0 for a fraction
    int left, top;
    Fit fit;  // at a fraction
};

// Smaller than the picture (a fraction below 1), between scales 1 and 2 (a
// fraction), exactly scale 2, and between 2 and 3 near 2 (2).
const ScaledSize SIZES[] = {
    {500, 400, 0, 0, 0, {0, 12, 500, 375}},
    {1000, 700, 0, 0, 0, {33, 0, 933, 700}},
    {1280, 960, 2, 0, 0, {}},
    {1400, 1000, 2, 60, 20, {}},
};

TEST_F(KitWindowManaged, ResizedItShowsTheCanvasFittedByTheScalingRuleCentredOnBlack) {
    const xsession::RgbImage picture = headlessPicture(false);
    const xsession::RgbImage changed = headlessPicture(true);
    launch();
    ASSERT_TRUE(hasGeometry(0, 0, 640, 480));
    for (const ScaledSize& size : SIZES) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        server().resize(window, size.width, size.height);
        ASSERT_TRUE(hasGeometry(0, 0, size.width, size.height));
        const std::string name = "resized" + std::to_string(size.width);
        if (size.scale == 0)
            EXPECT_TRUE(showsFitted(picture, size.width, size.height, size.fit, name));
        else
            EXPECT_TRUE(showsPicture(
                scaledWindow(picture, size.width, size.height, size.scale, size.left, size.top),
                name));
    }
    // Not smaller than 320 x 240.
    server().resize(window, 200, 100);
    EXPECT_TRUE(hasGeometry(0, 0, 320, 240));
    EXPECT_TRUE(showsFitted(picture, 320, 240, {0, 0, 320, 240}, "resized.smallest"));
    server().resize(window, 1400, 1000);
    ASSERT_TRUE(hasGeometry(0, 0, 1400, 1000));
    // A change at the last size shows scaled too, and back at 640 x 480 the
    // window is the canvas pixel for pixel again.
    server().focus(window);
    server().typeKeys({"exclam"});
    EXPECT_EQ(codesUntil('!'), std::vector<int>{'!'});
    EXPECT_TRUE(showsPicture(scaledWindow(changed, 1400, 1000, 2, 60, 20), "resized.changed"));
    server().resize(window, 640, 480);
    ASSERT_TRUE(hasGeometry(0, 0, 640, 480));
    EXPECT_TRUE(showsPicture(changed, "resized.back"));
}

TEST_F(KitWindowManaged, F11AndAltEnterToggleFullscreenScaledWithThePointerHidden) {
    const xsession::RgbImage picture = headlessPicture(false);
    const xsession::RgbImage fullscreen = scaledWindow(picture, 1920, 1080, 2, 320, 60);
    launch();
    ASSERT_TRUE(hasGeometry(0, 0, 640, 480));
    server().focus(window);
    server().movePointer(300, 200);
    EXPECT_TRUE(server().pointerShown());

    server().typeKeys({"F11"});
    ASSERT_TRUE(hasGeometry(0, 0, 1920, 1080));
    EXPECT_TRUE(fullscreenState());
    EXPECT_TRUE(showsPicture(fullscreen, "fullscreen.f11"));
    EXPECT_FALSE(server().pointerShown());
    // Keys reach the program exactly as in the window, and the toggle key
    // itself typed nothing.
    expectTypings(std::vector<Typing>(std::begin(TYPINGS), std::end(TYPINGS)));

    server().typeKeys({"alt+Return"});
    ASSERT_TRUE(hasGeometry(0, 0, 640, 480));
    EXPECT_FALSE(fullscreenState());
    EXPECT_TRUE(showsPicture(picture, "fullscreen.back"));
    server().movePointer(310, 210);
    EXPECT_TRUE(server().pointerShown());

    server().typeKeys({"alt+KP_Enter"});
    ASSERT_TRUE(hasGeometry(0, 0, 1920, 1080));
    EXPECT_TRUE(showsPicture(fullscreen, "fullscreen.altenter"));
    EXPECT_FALSE(server().pointerShown());
    server().typeKeys({"F11"});
    ASSERT_TRUE(hasGeometry(0, 0, 640, 480));
    server().typeKeys({"z"});
    EXPECT_EQ(codesUntil('z'), std::vector<int>{'z'});

    // Fullscreen once more, the close request ends the program with 0.
    server().typeKeys({"F11"});
    ASSERT_TRUE(hasGeometry(0, 0, 1920, 1080));
    server().requestClose(window);
    auto status = probe->wait(Millis(30000));
    ASSERT_TRUE(status) << "still running after the close request";
    EXPECT_TRUE(status->exited) << "signal " << status->signal;
    EXPECT_EQ(status->code, 0) << probe->stderrText();
}

// F11 pressed again and again with no pause: the window manager answers
// each request later, and the window ends as the last press asked,
// fullscreen after an odd count.
TEST_F(KitWindowManaged, AnF11BurstEndsAsItsLastPressAsked) {
    launch();
    ASSERT_TRUE(hasGeometry(0, 0, 640, 480));
    server().focus(window);
    for (int presses : {5, 4, 7, 2}) {
        SCOPED_TRACE(std::to_string(presses) + " presses");
        const bool wasFullscreen = fullscreenState();
        server().typeKeys(std::vector<std::string>(presses, "F11"), 0);
        // Each press is handled before the 'z' after it.
        server().typeKeys({"z"});
        EXPECT_EQ(codesUntil('z'), std::vector<int>{'z'});
        const bool full = wasFullscreen != (presses % 2 == 1);
        if (full)
            EXPECT_TRUE(hasGeometry(0, 0, 1920, 1080));
        else
            EXPECT_TRUE(hasGeometry(0, 0, 640, 480));
        // Settled: it stays so.
        std::this_thread::sleep_for(Millis(500));
        EXPECT_EQ(fullscreenState(), full);
        EXPECT_EQ(server().info(window).width, full ? 1920 : 640);
    }
}

// Under a window manager on a laptop's 1366 x 768 screen, where 2 does not
// fit and 1 would leave most of the screen black.
class KitWindowLaptop : public KitWindowManaged {
protected:
    xsession::XvfbSession& server() override { return laptopServer(); }
};

TEST_F(KitWindowLaptop, FullscreenFillsTheScreenHeightAtOnePointSix) {
    const xsession::RgbImage picture = headlessPicture(false);
    const xsession::RgbImage changed = headlessPicture(true);
    launch();
    ASSERT_TRUE(hasGeometry(0, 0, 640, 480));
    EXPECT_TRUE(showsPicture(picture, "laptop.window"));
    server().focus(window);
    server().typeKeys({"F11"});
    ASSERT_TRUE(hasGeometry(0, 0, 1366, 768));
    const Fit fit{171, 0, 1024, 768};
    EXPECT_TRUE(showsFitted(picture, 1366, 768, fit, "laptop.fullscreen"));
    // A change presents only its own region, mapped through the same rule.
    server().typeKeys({"exclam"});
    EXPECT_EQ(codesUntil('!'), std::vector<int>{'!'});
    EXPECT_TRUE(showsFitted(changed, 1366, 768, fit, "laptop.changed"));
    server().typeKeys({"F11"});
    ASSERT_TRUE(hasGeometry(0, 0, 640, 480));
    EXPECT_TRUE(showsPicture(changed, "laptop.back"));
}

TEST_F(KitWindowLaptop, WithIntegerScaleFullscreenStaysAtOneAndASmallWindowStillShrinks) {
    const xsession::RgbImage picture = headlessPicture(false);
    launch("", {"--integer-scale"});
    ASSERT_TRUE(hasGeometry(0, 0, 640, 480));
    server().focus(window);
    server().typeKeys({"F11"});
    ASSERT_TRUE(hasGeometry(0, 0, 1366, 768));
    EXPECT_TRUE(showsPicture(scaledWindow(picture, 1366, 768, 1, 363, 144), "integer.fullscreen"));
    server().typeKeys({"F11"});
    ASSERT_TRUE(hasGeometry(0, 0, 640, 480));
    server().resize(window, 500, 400);
    ASSERT_TRUE(hasGeometry(0, 0, 500, 400));
    EXPECT_TRUE(showsFitted(picture, 500, 400, {0, 12, 500, 375}, "integer.small"));
}

// Characters typed on a German layout: Latin-1 letters on keys of their own
// (on a US layout xdotool would have to map a key for them as it types,
// which a program busy on a loaded machine can read with the old map);
// with AltGr Latin-1 ones queue, the euro sign is beyond it, and left Alt
// combinations still queue nothing.
const Typing ALTGR_TYPINGS[] = {
    {"Latin-1 letters", {"adiaeresis", "odiaeresis", "ssharp"}, {228, 246, 223}},
    {"AltGr characters",
     {"ISO_Level3_Shift+q", "ISO_Level3_Shift+7", "ISO_Level3_Shift+0", "ISO_Level3_Shift+2"},
     {'@', '{', '}', 178}},
    {"AltGr beyond Latin-1", {"ISO_Level3_Shift+e"}, {}},
    {"left Alt combinations", {"alt+q", "alt+7"}, {}},
    {"plain and shifted keys", {"q", "shift+7"}, {'q', '/'}},
};

TEST_F(KitWindowManaged, CharactersTypedWithAltGrQueueLikeAnyOther) {
    useLayout("de");
    launch();
    server().focus(window);
    expectTypings(std::vector<Typing>(std::begin(ALTGR_TYPINGS), std::end(ALTGR_TYPINGS)));
}

// Keys of other layouts by their place on the keyboard (X keycodes: 29 is
// the key that types y on the US layout, 52 z, 53 x, 57 n, 24 q, 11 to 17
// the digits 2 to 8, 80 to 88 the keypad; no case types a 'z' before the
// one that ends it), as the title's "Press any key", the
// Y/N prompts and the steering digits read them. Characters beyond Latin-1
// typed without a modifier or with Shift alone (the Russian letters) are
// the US layout's at that place; with AltGr (the euro sign) nothing.
struct LayoutCase {
    const char* layout;
    std::vector<Typing> typings;
};

const Typing KEYPAD_STEERING = {"steering on the keypad with NumLock",
                                {"Num_Lock", "80", "83", "85", "88", "Num_Lock"},
                                {'8', '4', '6', '2'}};

const LayoutCase LAYOUTS[] = {
    {"us",
     {{"press any key", {"29", "53", "24", "65"}, {'y', 'x', 'q', ' '}},
      {"yes and no", {"29", "shift+29", "57", "shift+57"}, {'y', 'Y', 'n', 'N'}},
      {"steering digits", {"17", "13", "15", "11"}, {'8', '4', '6', '2'}},
      KEYPAD_STEERING}},
    {"de",
     {{"press any key", {"52", "47", "20"}, {'y', 246, 223}},
      {"yes and no on the keys marked Y and N",
       {"52", "shift+52", "57", "shift+57"},
       {'y', 'Y', 'n', 'N'}},
      {"steering digits", {"17", "13", "15", "11"}, {'8', '4', '6', '2'}},
      KEYPAD_STEERING,
      {"AltGr", {"ISO_Level3_Shift+24", "ISO_Level3_Shift+26"}, {'@'}}}},
    {"fr",
     {{"press any key", {"24", "38", "52"}, {'a', 'q', 'w'}},
      {"yes and no", {"29", "shift+29", "57", "shift+57"}, {'y', 'Y', 'n', 'N'}},
      {"the digit row without Shift", {"17", "13", "15", "11"}, {'_', '\'', '-', 233}},
      {"steering digits with Shift",
       {"shift+17", "shift+13", "shift+15", "shift+11"},
       {'8', '4', '6', '2'}},
      KEYPAD_STEERING,
      {"AltGr", {"ISO_Level3_Shift+19", "ISO_Level3_Shift+26"}, {'@'}}}},
    {"ru",
     {{"press any key on Russian letters", {"29", "53", "24", "30"}, {'y', 'x', 'q', 'u'}},
      {"yes and no on the keys marked Y and N",
       {"29", "shift+29", "57", "shift+57"},
       {'y', 'Y', 'n', 'N'}},
      {"Caps Lock", {"Caps_Lock", "29", "shift+29", "Caps_Lock"}, {'Y', 'y'}},
      {"steering digits", {"17", "13", "15", "11"}, {'8', '4', '6', '2'}},
      KEYPAD_STEERING,
      {"Alt combinations, then a letter", {"alt+29", "alt+57", "53"}, {'x'}}}},
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.layout; }

class KitWindowLayout : public KitWindow, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(KitWindowLayout, TheKeysOfThePromptsAndTheSteeringAnswer) {
    useLayout(GetParam().layout);
    launch();
    server().focus(window);
    expectTypings(GetParam().typings);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KitWindowLayout, ::testing::ValuesIn(LAYOUTS),
                         [](const auto& info) { return std::string(info.param.layout); });

struct NoDisplayCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> set;  // "" value: unset
};

class KitWindowNoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// A display number that nobody serves: servers that pick their own number
// take the lowest free ones, so this is one far above them with neither a
// socket nor a lock file.
std::string deadDisplay() {
    for (int n = 60000;; ++n) {
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return ":" + std::to_string(n);
    }
}

TEST_P(KitWindowNoDisplay, PrintsOneClearLineAndExitsWithStatusOne) {
    xsession::Environment env = xsession::Environment::inherited();
    env.unset("DISPLAY").unset("WAYLAND_DISPLAY").unset("SDL_VIDEODRIVER");
    env.set("LSAN_OPTIONS", QUORVEL_PROBE_LSAN_OPTIONS);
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
