// The game under a private X server, and readers for its picture.
#include "game_window.h"

#include "support/cell_looks.h"
#include "support/picture_diff.h"
#include "support/test_name.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace e2e {

// Each of these tests is a process of its own under CTest's TIMEOUT of
// 180 s (tests/e2e/CMakeLists.txt); it ends itself first.
[[maybe_unused]] const bool deadlineArmed =
    (xsession::endProcessAfter(std::chrono::seconds(150)), true);

// Works on a copy, so the caller's environment stays as it was. LD_PRELOAD is set outright: a
// value already in the base is replaced, not extended.
xsession::Environment gameEnvironment(const xsession::Environment& base, unsigned fixedTime) {
    xsession::Environment env = base;
    // A sanitized game needs its runtime first among the loaded libraries,
    // so it is preloaded ahead of the shim.
    std::string preload = QUORVEL_PRELOAD_FIRST;
    // The colon separates two libraries in LD_PRELOAD, so it is added only when there is a first
    // one.
    if (!preload.empty()) preload += ":";
    preload += QUORVEL_TIME_SHIM;
    env.set("LD_PRELOAD", preload).set("QUORVEL_FIXED_TIME", std::to_string(fixedTime));
    // LeakSanitizer leaves out what libdbus, started by SDL's X11 video,
    // keeps until exit, and nothing else.
    env.set("LSAN_OPTIONS",
            std::string("suppressions=") + QUORVEL_LSAN_SUPPRESSIONS + ":print_suppressions=0");
    return env;
}

std::string gamePath() { return QUORVEL_GAME; }

// Server, window manager and game start in that order, since each needs the one before. When the
// constructor throws, the destructor does not run; the members then go in reverse order of
// declaration, the game before its server.
GameWindow::GameWindow(unsigned fixedTime, bool withWindowManager,
                       const std::vector<std::string>& args,
                       const std::function<void(xsession::Environment&)>& adjust)
    : fixedTime_(fixedTime) {
    x_ = std::make_unique<xsession::XvfbSession>();
    if (withWindowManager) x_->startWindowManager();
    std::vector<std::string> argv{gamePath()};
    argv.insert(argv.end(), args.begin(), args.end());
    xsession::Environment env = gameEnvironment(x_->environment(), fixedTime);
    // Runs after the pinned settings are in place, so a test can override any of them, the time
    // included.
    if (adjust) adjust(env);
    game_ = std::make_unique<xsession::ChildProcess>(argv, env);
    auto found = x_->findWindows("QUORVEL", Millis(20000));
    // Several matching windows fail like none at all: the keys and captures below need one
    // unambiguous target.
    if (found.size() != 1) {
        game_->wait(Millis(0));
        throw std::runtime_error("expected one window captioned QUORVEL, found " +
                                 std::to_string(found.size()) +
                                 "; game stderr: " + game_->stderrText());
    }
    window_ = found[0];
    x_->focus(window_);
}

// SIGKILL cannot be caught, so teardown does not depend on the game answering, even when a test
// stopped halfway. The client goes before the server it is connected to.
GameWindow::~GameWindow() {
    if (game_) game_->signal(SIGKILL);
    game_.reset();
    x_.reset();
}

void GameWindow::type(const std::vector<std::string>& keys, int delayMs) {
    x_->typeKeys(keys, delayMs);
}

// The text goes through a file, so its length never meets the limit on command arguments. The call
// returns only when xdotool has ended, which lets a caller time what follows from the end of the
// typing. At a delay of 5 ms, 61 keys take some 0.3 s.
void GameWindow::flood(const std::string& text, int delayMs) {
    // A writable array, because mkstemp puts the chosen name over the X's.
    char path[] = "/tmp/quorvel-flood-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    {
        // The inner scope closes the stream, which flushes the text to the file before xdotool
        // opens it.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    close(fd);
    const auto start = Clock::now();
    xsession::RunResult r =
        xsession::run({"xdotool", "type", "--delay", std::to_string(delayMs), "--file", path},
                      x_->environment(), Millis(120000));
    // Removed before the result is judged, so that the throw below leaves no file behind.
    std::remove(path);
    std::printf(
        "typed %zu keys in %lld ms\n", text.size(),
        static_cast<long long>(std::chrono::duration_cast<Millis>(Clock::now() - start).count()));
    if (r.timedOut || !r.status.exited || r.status.code != 0)
        throw std::runtime_error("xdotool type failed: " + r.err);
}

RgbImage GameWindow::capture() { return x_->capture(window_); }

// Takes at least one capture, even with a zero timeout, and checks the clock only after judging
// the picture: one that fits counts even if it came late. The call can therefore outlast the
// timeout by a capture.
bool GameWindow::waitFor(const std::function<bool(const RgbImage&)>& shows, Millis timeout,
                         RgbImage* last) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        RgbImage got = capture();
        const bool ok = shows(got);
        // Moved out only after the verdict, so the caller gets the very picture that was judged,
        // on success and on timeout alike.
        if (last) *last = std::move(got);
        if (ok) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(Millis(30));
    }
}

std::optional<xsession::ExitStatus> GameWindow::closeAndWait(Millis timeout, Millis* took) {
    const auto start = Clock::now();
    x_->requestClose(window_);
    auto status = game_->wait(timeout);
    // The exit is over when waitpid saw it; the rest of wait() only reads
    // what is left in the pipes.
    if (took) *took = std::chrono::duration_cast<Millis>(Clock::now() - start);
    return status;
}

// A zero timeout makes this a mere poll: an empty result then means the game is still running.
std::optional<xsession::ExitStatus> GameWindow::waitExit(Millis timeout) {
    return game_->wait(timeout);
}

// LeakSanitizer reports as the process exits, so the answer covers leaks only once the game has
// ended.
bool GameWindow::stderrClean() const {
    const std::string& err = game_->stderrText();
    for (const char* report :
         {"AddressSanitizer", "LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer"}) {
        if (err.find(report) != std::string::npos) return false;
    }
    return true;
}

::testing::AssertionResult endedCleanly(const GameWindow& game,
                                        const std::optional<xsession::ExitStatus>& status,
                                        const std::string& what) {
    if (!status) return ::testing::AssertionFailure() << "the game still runs after " << what;
    if (!status->exited) {
        return ::testing::AssertionFailure()
               << "the game ended by signal " << status->signal << " after " << what;
    }
    if (status->code != 0 || status->coreDumped || !game.stderrClean()) {
        return ::testing::AssertionFailure() << "the game ended with status " << status->code
                                             << (status->coreDumped ? " and a core dump" : "")
                                             << " after " << what << "; stderr:\n"
                                             << game.stderrText();
    }
    return ::testing::AssertionSuccess();
}

Rgb pixel(const RgbImage& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2]};
}

int countOf(const RgbImage& image, int colour, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) n += pixel(image, x, y) == COLOURS[colour];
    }
    return n;
}

// An empty rectangle passes, as 0 pixels of 0 match; a 10 by 10 one needs all 100.
bool allOf(const RgbImage& image, int colour, int left, int top, int right, int bottom) {
    return countOf(image, colour, left, top, right, bottom) == (right - left) * (bottom - top);
}

int differences(const RgbImage& got, const Screen& want, int left, int top, int right, int bottom,
                std::string* first) {
    return xsession::differences(got, want.image(), left, top, right, bottom, first);
}

// Cells are 10 pixels square and cell (0, 0) starts at (20, 100), so row 1, column 3 starts at
// (50, 110). The six pixels sampled all lie off the crash cross, which is why a crashed cell still
// reads as its own code.
std::int32_t cellShown(const RgbImage& image, int row, int col) {
    const int x = 20 + 10 * col, y = 100 + 10 * row;
    // Corners and edge middles of the frame, and a core pixel off both
    // diagonals of the crash cross.
    const Rgb outer = pixel(image, x, y);
    const Rgb core = pixel(image, x + 4, y + 3);
    for (const CellLook& look : CELL_LOOKS) {
        if (outer != COLOURS[look.outer] || core != COLOURS[look.core]) continue;
        // The remaining samples must agree with the first two. If they do not, the cell is mixed
        // or half drawn, and no other look could match it either.
        if (pixel(image, x + 9, y + 9) != outer || pixel(image, x + 5, y) != outer ||
            pixel(image, x, y + 5) != outer || pixel(image, x + 5, y + 6) != core) {
            return -1;
        }
        return look.code;
    }
    return -1;
}

// Both diagonals must be red throughout. For row 1, column 1, starting at (30, 110), they run from
// (31, 111) to (38, 118) and from (39, 111) to (32, 118), crossing at (35, 115).
bool crossShown(const RgbImage& image, int row, int col) {
    const int x = 20 + 10 * col, y = 100 + 10 * row;
    for (int k = 1; k <= 8; ++k) {
        if (pixel(image, x + k, y + k) != COLOURS[RED]) return false;
        if (pixel(image, x + 10 - k, y + k) != COLOURS[RED]) return false;
    }
    return true;
}

namespace {

// Both codes count as body, so a cell that changes from one to the other is not taken for a newly
// entered one.
bool bodyShown(const RgbImage& image, int row, int col) {
    const std::int32_t code = cellShown(image, row, col);
    return code == CELL_BODY || code == CELL_BUST_BODY;
}

// Body cells of `later` that `earlier` does not show as body.
int newBodyCells(const RgbImage& earlier, const RgbImage& later) {
    // Only gains count; cells the tail has left do not lower the sum. The border rows and columns
    // are skipped.
    int n = 0;
    for (int row = 1; row < ROWS - 1; ++row) {
        for (int col = 1; col < COLS - 1; ++col)
            n += bodyShown(later, row, col) && !bodyShown(earlier, row, col);
    }
    return n;
}

}  // namespace

HeadRun watchHead(GameWindow& game, int cells, Millis timeout) {
    HeadRun run;
    const auto deadline = Clock::now() + timeout;
    // The moment of a capture: halfway through taking it.
    auto capture = [&](RgbImage& img) {
        const auto before = Clock::now();
        img = game.capture();
        ++run.captures;
        return before + (Clock::now() - before) / 2;
    };
    RgbImage last;
    capture(last);
    run.firstHead = run.lastHead = headOnRowOne(last);
    bool moving = false;
    Clock::time_point start{};
    // Fewer cells than asked for means the time ran out, which callers must check. There can also
    // be more, when one capture shows several new cells.
    while (run.cells < cells && Clock::now() < deadline) {
        RgbImage img;
        const auto at = capture(img);
        const int entered = newBodyCells(last, img);
        const int head = headOnRowOne(img);
        // A row 1 without a body cell reads as 0, so a head that was on it and whose body has left
        // it clears the flag too.
        if (head < run.lastHead) run.alongRowOne = false;
        run.lastHead = head;
        run.gained += entered;
        if (entered > 0) {
            // The first move only starts the clock, as its own beginning was not seen. If captures
            // gain 1, 1 and 2 cells, 3 are counted, over the time from the first of these captures
            // to the third, while gained reaches 4.
            if (moving) {
                run.cells += entered;
                run.ms = std::chrono::duration<double, std::milli>(at - start).count();
            } else {
                moving = true;
                start = at;
            }
        }
        last = std::move(img);
    }
    return run;
}

// The rightmost body cell is the head only while the serpent runs right along row 1. Cells showing
// CELL_BUST_BODY are passed over.
int headOnRowOne(const RgbImage& image) {
    for (int col = COLS - 2; col >= 1; --col) {
        if (cellShown(image, 1, col) == CELL_BODY) return col;
    }
    return 0;
}

void keep(const RgbImage& image, const std::string& what) {
    xsession::keepPicture(image, currentTestName("e2e") + "." + what, QUORVEL_DEFAULT_SNAPSHOTS);
}

}  // namespace e2e
