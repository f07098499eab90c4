// What the kit's window tests and the SDL driver of the conformance table
// share: the X servers of a run, the probe started in its window, its
// picture captured until it shows what it should, and the key codes it
// reads.
#pragma once

#include "support/picture_diff.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kitwindow {

using xsession::Millis;
using Clock = std::chrono::steady_clock;

// The probe (tests/conformance/probe.h), and the names it hands the kit.
inline const char* const PROBE = QUORVEL_KIT_PROBE;
inline const char* const CAPTION = "KIT PROBE";
inline const char* const FAILURE_PREFIX = "kit_probe: cannot open the game window: ";

// One X server for the whole run, started on first use.
xsession::XvfbSession& xserver();

// A second server with a window manager, on a full HD screen, for what only
// a window manager does: resize, fullscreen, minimise, decorations.
xsession::XvfbSession& managedServer();

// The canvas as the window must show it, through the colour table.
xsession::RgbImage expectedWindow();

// The probe's picture drawn on the headless kit, with its change or not.
xsession::RgbImage headlessPicture(bool withChange);

// Where the picture lies in the drawing area at a fractional scale.
struct Fit {
    int left, top, width, height;
};

// How a capture of the whole drawing area differs from the picture at the
// fit: black outside it; inside, each pixel's footprint on the picture
// (640 / width by 480 / height of a picture pixel) decides. Where every
// picture pixel it covers has one colour, the pixel has exactly that colour
// (so a cell's centre shows its own, and an edge between two colours blends
// over the one pixel that straddles it at most); elsewhere each channel is
// the mix of the colours it covers, each by the share it covers, to within
// two levels.
int fitDifferences(const xsession::RgbImage& got, const xsession::RgbImage& picture, const Fit& fit,
                   std::string* first);

struct Typing {
    const char* what;
    std::vector<std::string> keys;  // xdotool key names
    std::vector<int> codes;         // what getch must return for them
};

class KitWindow : public ::testing::Test {
protected:
    // Starts the probe, doing what `what` asks (KIT_PROBE, probe.h), and
    // waits for its window; the test fails when either does not come.
    void launch(const std::string& what = "", const std::vector<std::string>& options = {});

    // Sets the server's keyboard layout for this test; TearDown sets the US
    // layout back.
    void useLayout(const std::string& layout);

    void TearDown() override;

    // The server this fixture's tests run on.
    virtual xsession::XvfbSession& server() { return xserver(); }

    // Captures the window until it shows `want` or the time is up.
    ::testing::AssertionResult showsPicture(const xsession::RgbImage& want,
                                            const std::string& name) {
        return showsBy([&](const xsession::RgbImage& got,
                           std::string* first) { return xsession::differences(got, want, first); },
                       want, name);
    }

    // ... or the picture at a fractional fit, in a drawing area of the
    // given size.
    ::testing::AssertionResult showsFitted(const xsession::RgbImage& picture, int width, int height,
                                           const Fit& fit, const std::string& name) {
        return showsBy(
            [&](const xsession::RgbImage& got, std::string* first) {
                if (got.width != width || got.height != height) {
                    *first = "a capture of " + std::to_string(got.width) + "x" +
                             std::to_string(got.height);
                    return width * height;
                }
                return fitDifferences(got, picture, fit, first);
            },
            picture, name);
    }

    template <typename Count>
    ::testing::AssertionResult showsBy(const Count& wrongIn, const xsession::RgbImage& want,
                                       const std::string& name) {
        std::string first;
        int wrong = 0;
        xsession::RgbImage got;
        auto deadline = Clock::now() + Millis(15000);
        do {
            got = server().capture(window);
            wrong = wrongIn(got, &first);
            if (wrong == 0) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(Millis(50));
        } while (Clock::now() < deadline);
        xsession::keepPicture(got, name + ".window");
        xsession::keepPicture(want, name + ".canvas");
        return ::testing::AssertionFailure()
               << wrong << " pixels differ from the canvas; first " << first;
    }

    // Key codes the probe says until `last` arrives or the time is up.
    std::vector<int> codesUntil(int last, Millis timeout = Millis(10000));

    // Types each group of the table and checks what the program read. Each
    // group ends with a 'z', so that what it queued is known in full.
    void expectTypings(const std::vector<Typing>& table);

    std::unique_ptr<xsession::ChildProcess> probe;
    xsession::Window window = 0;
    bool layoutSet = false;
};

// Under a window manager, on a 1920 x 1080 screen.
class KitWindowManaged : public KitWindow {
protected:
    xsession::XvfbSession& server() override { return managedServer(); }

    // Waits until the window, its frame and title bar included, has its
    // top-left at (x, y) and a drawing area of the given size.
    ::testing::AssertionResult hasGeometry(int x, int y, int width, int height);

    bool fullscreenState();
};

}  // namespace kitwindow
