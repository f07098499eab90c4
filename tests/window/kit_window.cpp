// The window tests' shared fixture (kit_window.h).
#include "kit_window.h"

#include "conformance/probe_picture.h"
#include "graphics/kit_testing.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kitwindow {

// The session sits in a function-local static, so the first call starts the server and later calls
// return the same object, which lives until the process ends.
xsession::XvfbSession& xserver() {
    static std::unique_ptr<xsession::XvfbSession> session = [] {
        return std::make_unique<xsession::XvfbSession>();
    }();
    return *session;
}

// The window manager is started inside the initialiser, so no caller ever gets this server without
// one.
xsession::XvfbSession& managedServer() {
    static std::unique_ptr<xsession::XvfbSession> session = [] {
        auto s = std::make_unique<xsession::XvfbSession>(1920, 1080);
        s->startWindowManager();
        return s;
    }();
    return *session;
}

// Reads the test process's own canvas, not the probe's, so the result is whatever was last drawn
// in this process.
xsession::RgbImage expectedWindow() {
    return xsession::fromColourNumbers(&kit::canvas.pixels[0][0], kit::WIDTH, kit::HEIGHT);
}

// Overwrites the shared canvas on each call, so a test that needs both pictures keeps the returned
// images. The change is drawn over the picture, as the probe does when it reads '!', hence the
// order.
xsession::RgbImage headlessPicture(bool withChange) {
    kit::headlessReset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    drawTestPicture();
    if (withChange) drawTestChange();
    return expectedWindow();
}

// Returns the number of wrong pixels and puts the first one, in row order, into `first`, which may
// be null.
int fitDifferences(const xsession::RgbImage& got, const xsession::RgbImage& picture, const Fit& fit,
                   std::string* first) {
    int wrong = 0;
    // Picture pixels per window pixel: 640 / 1024 = 0.625 when enlarged, 640 / 500 = 1.28 when
    // shrunk.
    const double sx = static_cast<double>(picture.width) / fit.width;
    const double sy = static_cast<double>(picture.height) / fit.height;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            const std::uint8_t* p = got.at(x, y);
            double mix[3] = {0, 0, 0};
            bool uniform = true;
            const std::uint8_t* one = nullptr;
            if (x >= fit.left && x < fit.left + fit.width && y >= fit.top &&
                y < fit.top + fit.height) {
                // With sx = 0.625 the second column inside the fit spans 0.625 to 1.25, so it
                // takes 0.375 of picture column 0 and 0.25 of column 1, shares of 0.6 and 0.4.
                const double x0 = (x - fit.left) * sx, y0 = (y - fit.top) * sy;
                for (int py = static_cast<int>(y0); py < y0 + sy && py < picture.height; ++py) {
                    const double h = std::min<double>(py + 1, y0 + sy) - std::max<double>(py, y0);
                    for (int px = static_cast<int>(x0); px < x0 + sx && px < picture.width; ++px) {
                        const double w =
                            std::min<double>(px + 1, x0 + sx) - std::max<double>(px, x0);
                        // Rounding can let the footprint touch a neighbour by a sliver; counting
                        // it would clear `uniform` and loosen an exact comparison into a blended
                        // one.
                        if (w * h < 1e-9) continue;
                        const std::uint8_t* c = picture.at(px, py);
                        if (!one) one = c;
                        uniform = uniform && std::memcmp(one, c, 3) == 0;
                        for (int k = 0; k < 3; ++k) mix[k] += w * h / (sx * sy) * c[k];
                    }
                }
            }
            bool right = true;
            // Outside the fit `one` is still null and `uniform` true, so exact black is demanded
            // there.
            for (int k = 0; k < 3; ++k)
                right = right &&
                        (uniform ? p[k] == (one ? one[k] : 0) : std::abs(p[k] - mix[k]) <= 2.0);
            // The increment stands before the test of `first`, so pixels are counted even when no
            // position is wanted.
            if (!right && wrong++ == 0 && first)
                *first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return wrong;
}

void KitWindow::launch(const std::string& what, const std::vector<std::string>& options) {
    std::vector<std::string> argv{PROBE};
    argv.insert(argv.end(), options.begin(), options.end());
    // server() is virtual, so the probe opens on the display of the derived fixture.
    xsession::Environment env = server().environment();
    // Each start as if new: no settings kept from the probe before.
    static int launches = 0;
    const std::string data = xsession::testDataHome() + "/probe-" + std::to_string(++launches);
    env.set("XDG_CONFIG_HOME", data + "/config").set("XDG_DATA_HOME", data + "/data");
    if (!what.empty()) env.set("KIT_PROBE", what);
    env.set("LSAN_OPTIONS", QUORVEL_PROBE_LSAN_OPTIONS);
    probe = std::make_unique<xsession::ChildProcess>(argv, env);
    // Taking the "ready" line here leaves only key codes for codesUntil, which would turn that
    // word into 0.
    auto ready = probe->readLine(Millis(20000));
    ASSERT_EQ(ready.value_or("(nothing)"), "ready") << probe->stderrText();
    auto found = server().findWindow(CAPTION, Millis(10000));
    ASSERT_TRUE(found) << "no single window captioned " << CAPTION;
    window = *found;
}

// The layout belongs to the server, which outlives the test, so the flag tells TearDown to restore
// it.
void KitWindow::useLayout(const std::string& layout) {
    server().setKeyboardLayout(layout);
    layoutSet = true;
}

void KitWindow::TearDown() {
    if (probe) probe->signal(SIGKILL);
    probe.reset();
    if (layoutSet) server().setKeyboardLayout("us");
    layoutSet = false;
    // The next test looks for exactly one window again.
    auto deadline = Clock::now() + Millis(15000);
    // Running out of time fails nothing here; a window still left would show up in the next
    // launch, which insists on a single one.
    while (!server().findWindows(CAPTION, Millis(0)).empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(Millis(20));
}

// On a timeout or a missing line the codes read so far are returned, so a failed comparison shows
// them.
std::vector<int> KitWindow::codesUntil(int last, Millis timeout) {
    std::vector<int> codes;
    auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        // Each read gets only the time left, so a stream of lines cannot stretch the total wait.
        auto line = probe->readLine(std::chrono::duration_cast<Millis>(deadline - Clock::now()));
        if (!line) break;
        codes.push_back(std::atoi(line->c_str()));
        if (codes.back() == last) break;
    }
    return codes;
}

// No group may expect a 'z' of its own: reading would stop there and the leftover codes would
// spill into the next group. A group that should type nothing must yield exactly one 'z'.
void KitWindow::expectTypings(const std::vector<Typing>& table) {
    for (const Typing& t : table) {
        std::vector<std::string> keys = t.keys;
        keys.push_back("z");
        server().typeKeys(keys);
        std::vector<int> expected = t.codes;
        expected.push_back('z');
        EXPECT_EQ(codesUntil('z'), expected) << t.what;
    }
}

::testing::AssertionResult KitWindowManaged::hasGeometry(int x, int y, int width, int height) {
    xsession::WindowInfo info;
    auto deadline = Clock::now() + Millis(15000);
    do {
        info = server().info(window);
        // info.x and info.y locate the drawing area, so the frame's share is taken off: a 20-pixel
        // title bar puts the area at y = 20 for a window at 0.
        if (info.x - info.frameLeft == x && info.y - info.frameTop == y && info.width == width &&
            info.height == height)
            return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(Millis(20));
    } while (Clock::now() < deadline);
    return ::testing::AssertionFailure()
           << "drawing area " << info.width << "x" << info.height << " at (" << info.x << ", "
           << info.y << ") in a frame adding " << info.frameLeft << ", " << info.frameTop
           << ", not " << width << "x" << height << " in a window at (" << x << ", " << y << ")";
}

// Looks once without waiting, so a test first lets hasGeometry see the new size.
bool KitWindowManaged::fullscreenState() {
    for (const std::string& atom : server().netWmState(window))
        if (atom == "_NET_WM_STATE_FULLSCREEN") return true;
    return false;
}

}  // namespace kitwindow
