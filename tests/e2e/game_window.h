// One run of the real game for a test: a private Xvfb, the game started as
// a player starts it (with time() pinned by the preloaded shim, so its level
// is known), its window found, focused, typed into, captured and read back
// as cells, lines and meters in the exact colours.
#pragma once

#include "expected.h"
#include "graphics/graphics.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using xsession::Millis;
using xsession::RgbImage;
using Clock = std::chrono::steady_clock;

// The game's environment on a given server: time pinned to `fixedTime`
// through the preloaded shim.
xsession::Environment gameEnvironment(const xsession::Environment& base, unsigned fixedTime);

std::string gamePath();

class GameWindow {
public:
    // Starts a server (with a window manager when asked) and the game on it,
    // with these arguments and its environment changed by `adjust`, and
    // waits for the game's one window; throws std::runtime_error when either
    // does not come.
    explicit GameWindow(unsigned fixedTime, bool withWindowManager = false,
                        const std::vector<std::string>& args = {},
                        const std::function<void(xsession::Environment&)>& adjust = nullptr);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    unsigned fixedTime() const { return fixedTime_; }
    xsession::XvfbSession& x() { return *x_; }
    xsession::ChildProcess& game() { return *game_; }
    xsession::Window window() const { return window_; }

    // Keys by their xdotool names, pressed through XTEST into the window.
    void type(const std::vector<std::string>& keys, int delayMs = 20);
    // A long text typed as fast as xdotool types, or one key every delayMs.
    void flood(const std::string& text, int delayMs = 0);

    RgbImage capture();

    // Captures until `shows` holds or the time is up; the last capture is
    // kept in *last when given.
    bool waitFor(const std::function<bool(const RgbImage&)>& shows, Millis timeout,
                 RgbImage* last = nullptr);

    // Sends the close request of a close box and waits for the game to end.
    // Nothing if it still runs after the timeout; the time it took in *took.
    std::optional<xsession::ExitStatus> closeAndWait(Millis timeout, Millis* took = nullptr);

    // Waits for the game to end by itself.
    std::optional<xsession::ExitStatus> waitExit(Millis timeout);

    // True when the game's stderr holds no sanitizer report.
    bool stderrClean() const;
    std::string stderrText() const { return game_->stderrText(); }

private:
    std::unique_ptr<xsession::XvfbSession> x_;
    std::unique_ptr<xsession::ChildProcess> game_;
    xsession::Window window_ = 0;
    unsigned fixedTime_;
};

// The game has ended, after `what`, by exiting with status 0, without a
// core dump and with no sanitizer report on stderr.
::testing::AssertionResult endedCleanly(const GameWindow& game,
                                        const std::optional<xsession::ExitStatus>& status,
                                        const std::string& what);

// Reading the picture.
Rgb pixel(const RgbImage& image, int x, int y);
bool allOf(const RgbImage& image, int colour, int left, int top, int right, int bottom);
int countOf(const RgbImage& image, int colour, int left, int top, int right, int bottom);

// Pixels in left <= x < right, top <= y < bottom that differ from the
// expected screen; the first described in *first.
int differences(const RgbImage& got, const Screen& want, int left, int top, int right, int bottom,
                std::string* first);
inline int differences(const RgbImage& got, const Screen& want, std::string* first) {
    return differences(got, want, 0, 0, 640, 480, first);
}

// The cell code a cell's picture shows (its outer and core colours), or -1
// when it shows no cell of the table. A crash cross over it is ignored.
std::int32_t cellShown(const RgbImage& image, int row, int col);
// Whether the cell shows the red crash cross.
bool crossShown(const RgbImage& image, int row, int col);

// The rightmost body cell on row 1, or 0 when there is none.
int headOnRowOne(const RgbImage& image);

// The serpent watched while its head enters `cells` more cells: how long
// that took, and whether every capture showed the head on row 1 no further
// left than the one before. The cells are counted as the body cells each
// capture shows anew, and timed from the first capture that shows a move to
// the one that shows the last cell, so a slow capture on a busy machine
// shifts both ends alike.
struct HeadRun {
    int cells = 0;  // entered between the two timed captures
    double ms = 0;  // between them
    int captures = 0;
    // The head on row 1 in the first and the last capture, and every cell
    // the body gained between them.
    int firstHead = 0, lastHead = 0, gained = 0;
    bool alongRowOne = true;
    double msPerCell() const { return cells > 0 ? ms / cells : 0; }
};
HeadRun watchHead(GameWindow& game, int cells, Millis timeout);

// The pace a test accepts for the starting 160 ms a turn: from half to ten
// times that, so a busy machine passes while a serpent that races or stalls
// does not. The pace benchmark holds the exact figure.
constexpr double FASTEST_MS_PER_CELL = 80;
constexpr double SLOWEST_MS_PER_CELL = 1600;

// Keeps the picture as <snapshot dir>/<test name>.<what>.png.
void keep(const RgbImage& image, const std::string& what);

}  // namespace e2e
