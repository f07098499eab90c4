// The conformance rows that name the SDL window, each run through the probe
// in its window on a private Xvfb with openbox, typed into through XTEST
// and captured with xwd (tests/window/kit_window.h).
#include "graphics/kit_testing.h"
#include "kit_window.h"
#include "probe_lines.h"
#include "rows.h"
#include "support/picture_hash.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace kitwindow;

// Each row is a CTest test of its own, under a TIMEOUT of 300 s
// (CMakeLists.txt); it ends itself first.
[[maybe_unused]] const bool deadlineArmed =
    (xsession::endProcessAfter(std::chrono::seconds(270)), true);

// The FNV-1a of a capture's colour numbers (255 for a colour outside the
// table), as the kit's canvasHash names the canvas: at a scale of 1 the two
// are equal when the window shows the canvas pixel for pixel.
std::string hashOf(const xsession::RgbImage& image) {
    PictureHash hash;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            hash.add(colourNumber(p[0], p[1], p[2]));
        }
    }
    return hash.hex();
}

using Tick = TickLine;

// The median time between ticks, on the probe's clock.
double medianGapMs(const std::vector<Tick>& ticks) {
    std::vector<double> gaps;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        gaps.push_back((ticks[i].at - ticks[i - 1].at) / 1000.0);
    std::sort(gaps.begin(), gaps.end());
    return gaps.empty() ? 0 : gaps[gaps.size() / 2];
}

class Sdl : public KitWindowManaged, public ::testing::WithParamInterface<ConformanceRow> {
protected:
    const ConformanceRow& row() const { return GetParam(); }

    // The probe's next line, or "(nothing)" after the timeout.
    std::string nextLine(Millis timeout = Millis(10000)) {
        return probe->readLine(timeout).value_or("(nothing)");
    }

    // The ticks the probe says within the timeout, `count` at most; every
    // line it says meanwhile must be a tick.
    std::vector<Tick> ticks(std::size_t count, Millis timeout) {
        std::vector<Tick> got;
        const auto deadline = Clock::now() + timeout;
        while (got.size() < count) {
            // Lines already come are read past the deadline too.
            const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
            auto line = probe->readLine(std::max(left, Millis(1)));
            if (!line) break;
            const auto tick = tickLine(*line);
            EXPECT_TRUE(tick) << *line;
            if (tick) got.push_back(*tick);
        }
        return got;
    }

    // The ticks said so far and not yet read.
    std::vector<Tick> ticksSaid() { return ticks(1000, Millis(1)); }

public:
    void heldKey();
    void present();
    void delayRow();
    void getch();
    void close();
    void pause();
};

void Sdl::heldKey() {
    const Millis hold(row().number("hold_ms"));
    for (const std::string& wait : row().list("waits")) {
        SCOPED_TRACE(wait);
        launch(wait);
        server().focus(window);
        server().keyDown("x");
        std::this_thread::sleep_for(hold);
        server().keyUp("x");
        server().keyDown("BackSpace");
        std::this_thread::sleep_for(hold);
        server().keyUp("BackSpace");
        server().typeKeys({"z"});
        EXPECT_EQ(codesUntil('z'), (std::vector<int>{'x', 8, 'z'}));
        std::vector<std::string> presses(static_cast<std::size_t>(row().number("presses")), "x");
        std::vector<int> codes(presses.size(), 'x');
        presses.push_back("z");
        codes.push_back('z');
        server().typeKeys(presses, 0);
        EXPECT_EQ(codesUntil('z'), codes);
        TearDown();
    }
}

// A "present HASH RECTS" line: its hash, and the area its rectangles cover.
std::pair<std::string, long> presentSaid(const std::string& line) {
    const auto present = presentLine(line);
    EXPECT_TRUE(present) << line;
    return present ? std::pair{present->hash, present->area()} : std::pair{std::string(), 0L};
}

void Sdl::present() {
    const xsession::RgbImage picture = headlessPicture(false);
    const xsession::RgbImage changed = headlessPicture(true);
    launch("presents");
    const auto [first, firstArea] = presentSaid(nextLine());
    EXPECT_TRUE(showsPicture(picture, "present.first"));
    EXPECT_EQ(hashOf(server().capture(window)), first) << "the window is not the canvas";

    server().focus(window);
    server().typeKeys({"exclam"});
    EXPECT_EQ(nextLine(), "33");
    const auto [second, secondArea] = presentSaid(nextLine());
    EXPECT_LT(secondArea, static_cast<long>(kit::WIDTH) * kit::HEIGHT) << "not a partial present";
    EXPECT_NE(second, first);
    EXPECT_TRUE(showsPicture(changed, "present.changed"));
    EXPECT_EQ(hashOf(server().capture(window)), second) << "the window is not the canvas";
}

void Sdl::delayRow() {
    const int ms = row().number("ms"), calls = row().number("calls");
    const int ceilingMs = row().number("ceiling_ms");
    launch("ticks " + std::to_string(ms));
    const std::vector<Tick> said = ticks(calls, Millis(calls * ceilingMs + 10000));
    ASSERT_EQ(said.size(), static_cast<std::size_t>(calls)) << probe->stderrText();
    for (const Tick& t : said) {
        EXPECT_GE(t.us, ms * 1000LL) << "tick " << t.n;
        EXPECT_LE(t.us, ceilingMs * 1000LL) << "tick " << t.n;
    }
}

void Sdl::getch() {
    launch("keys");
    server().focus(window);
    EXPECT_EQ(nextLine(Millis(row().number("quiet_ms"))), "(nothing)")
        << "getch returned with no key typed";
    server().typeKeys({"k"});
    EXPECT_EQ(nextLine(Millis(row().number("within_ms"))), "107");
}

void Sdl::close() {
    for (const std::string& wait : row().list("waits")) {
        SCOPED_TRACE(wait);
        launch(wait);
        // Let the program settle into its wait first.
        std::this_thread::sleep_for(Millis(200));
        const auto sent = Clock::now();
        server().requestClose(window);
        auto status = probe->wait(Millis(row().number("within_ms")));
        ASSERT_TRUE(status) << "still running after the close request";
        auto took = std::chrono::duration_cast<Millis>(Clock::now() - sent);
        EXPECT_TRUE(status->exited) << "signal " << status->signal;
        EXPECT_EQ(status->code, 0) << probe->stderrText();
        EXPECT_EQ(probe->stderrText(), "");
        RecordProperty("close_ms_" + wait, static_cast<int>(took.count()));
        TearDown();
    }
}

void Sdl::pause() {
    const int ms = row().number("ms");
    const Millis hidden(row().number("hidden_ms"));
    launch("ticks " + std::to_string(ms));
    const std::size_t before = static_cast<std::size_t>(row().number("before"));
    const std::vector<Tick> playing = ticks(before, Millis(before * ms * 10 + 10000));
    ASSERT_EQ(playing.size(), before);
    const double pace = medianGapMs(playing);
    EXPECT_GE(pace, 0.6 * ms) << "ticks came too fast before the window was minimised";

    server().minimise(window);
    std::vector<Tick> later = ticksSaid();
    const std::size_t whenGone = later.size();
    const auto gone = Clock::now();
    std::this_thread::sleep_for(hidden);
    for (const Tick& t : ticksSaid()) later.push_back(t);
    const auto back = Clock::now();
    EXPECT_LE(later.size() - whenGone, 1u) << "ticks ended while the window was minimised";
    server().restore(window);

    // The window shows the canvas of a tick from when it went on.
    std::set<std::string> since{playing.back().hash};
    for (const Tick& t : later) since.insert(t.hash);
    bool shown = false;
    std::string seen;
    for (auto deadline = Clock::now() + Millis(15000); !shown && Clock::now() < deadline;) {
        seen = hashOf(server().capture(window));
        for (const Tick& t : ticksSaid()) {
            later.push_back(t);
            since.insert(t.hash);
        }
        shown = since.count(seen) > 0;
        if (!shown) std::this_thread::sleep_for(Millis(50));
    }
    EXPECT_TRUE(shown) << "the restored window shows " << seen << ", no tick's canvas";

    // Then on at its pace: the tick under way stood still while the window
    // was away, and those after it come as before.
    const std::size_t after = static_cast<std::size_t>(row().number("after"));
    const std::vector<Tick> resumed = ticks(after, Millis(after * ms * 10 + 20000));
    ASSERT_EQ(resumed.size(), after);
    for (const Tick& t : resumed) later.push_back(t);
    long long longest = 0;
    for (const Tick& t : later) longest = std::max(longest, t.us);
    const double awayMs = std::chrono::duration<double, std::milli>(back - gone).count();
    EXPECT_GE(longest, (ms + 0.7 * awayMs) * 1000) << "no tick stood still while minimised";
    EXPECT_LE(longest, (ms + awayMs + 60000) * 1000);
    const double resumedPace = medianGapMs(resumed);
    EXPECT_GE(resumedPace, 0.7 * pace) << "ticks every " << pace << " ms before";
    EXPECT_LE(resumedPace, 10 * pace) << "ticks every " << pace << " ms before";
}

const std::map<std::string, void (Sdl::*)()> DRIVERS = {
    {"held_key", &Sdl::heldKey}, {"present", &Sdl::present}, {"delay", &Sdl::delayRow},
    {"getch", &Sdl::getch},      {"close", &Sdl::close},     {"pause", &Sdl::pause},
};

TEST_P(Sdl, ShowsTheRow) {
    const auto driver = DRIVERS.find(row().name);
    ASSERT_NE(driver, DRIVERS.end()) << "the SDL driver has no case for the row";
    (this->*driver->second)();
}

INSTANTIATE_TEST_SUITE_P(Rows, Sdl,
                         ::testing::ValuesIn(conformanceRows(QUORVEL_CONFORMANCE_ROWS, "sdl")),
                         [](const auto& info) { return info.param.name; });

}  // namespace
