// The conformance rows that name the headless backend, each run through the
// probe in this process: the kit on its virtual clock, keys from its
// script, and for a window the copy of what each present's rectangles take
// from the canvas.
#include "graphics/kit_testing.h"
#include "probe.h"
#include "probe_lines.h"
#include "rows.h"
#include "support/picture_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct Said {
    std::string line;
    std::int64_t atMs;  // on the virtual clock
};

std::vector<Said> said;
// The headless "window": each present copies its rectangles, as the probe
// says them, from the canvas; black before the first.
std::uint8_t shown[kit::HEIGHT][kit::WIDTH];
// What the copy got wrong at each present: empty when it equalled the canvas.
std::vector<std::string> presentFaults;

std::string hashOf(const std::uint8_t (&pixels)[kit::HEIGHT][kit::WIDTH]) {
    PictureHash hash;
    for (const auto& row : pixels)
        for (const std::uint8_t p : row) hash.add(p);
    return hash.hex();
}

// Copies the rectangles of a present, then compares.
void copyPresent(const PresentLine& present) {
    for (const kit::Rect& r : present.rects)
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(&shown[y][r.left], &kit::canvas.pixels[y][r.left],
                        static_cast<std::size_t>(r.right - r.left));
    std::string fault;
    if (std::memcmp(shown, kit::canvas.pixels, sizeof shown) != 0)
        fault = "the presented rectangles leave pixels of the canvas unshown";
    const std::string shownHash = hashOf(shown);
    if (present.hash != shownHash)
        fault += " (said hash " + present.hash + ", shown " + shownHash + ")";
    presentFaults.push_back(fault);
}

void record(const std::string& line) {
    said.push_back({line, kit::headlessNowMs()});
    if (const auto present = presentLine(line)) copyPresent(*present);
}

// Runs the probe as `what` asks until the kit ends the run.
void runProbeToTheEnd(const std::string& what) {
    said.clear();
    presentFaults.clear();
    std::memset(shown, 0, sizeof shown);
    try {
        runProbe(what, record);
        ADD_FAILURE() << "the probe returned: " << (said.empty() ? "" : said.back().line);
    } catch (const kit::KeyScriptEmpty&) {
    } catch (const kit::RunCapReached&) {
    }
}

// The lines said that start with `start`.
std::vector<std::string> linesStarting(const std::string& start) {
    std::vector<std::string> lines;
    for (const Said& s : said)
        if (s.line.rfind(start, 0) == 0) lines.push_back(s.line);
    return lines;
}

void presentRow(const ConformanceRow&) {
    kit::headlessKeysOnWait("!");
    runProbeToTheEnd("presents");
    const std::vector<std::string> presents = linesStarting("present ");
    ASSERT_EQ(presents.size(), 2u) << "one present of the picture, one of the change";
    EXPECT_EQ(linesStarting("33").size(), 1u) << "the '!' was not read";
    for (std::size_t i = 0; i < presentFaults.size(); ++i)
        EXPECT_EQ(presentFaults[i], "") << "present " << i;
    EXPECT_NE(presents[0].substr(0, 16), presents[1].substr(0, 16)) << "the change changed nothing";
    EXPECT_LT(presentLine(presents[1])->area(), static_cast<long>(kit::WIDTH) * kit::HEIGHT)
        << "the change was presented as the whole canvas: " << presents[1];
}

void delayRow(const ConformanceRow& row) {
    const int ms = row.number("ms"), calls = row.number("calls");
    kit::headlessCapRun(1000000000, calls);
    runProbeToTheEnd("ticks " + std::to_string(ms));
    const std::vector<std::string> ticks = linesStarting("tick ");
    ASSERT_EQ(ticks.size(), static_cast<std::size_t>(calls));
    for (const std::string& line : ticks) {
        const auto tick = tickLine(line);
        ASSERT_TRUE(tick) << line;
        EXPECT_GE(tick->us, ms * 1000LL) << line;
        EXPECT_LE(tick->us, row.number("ceiling_ms") * 1000LL) << line;
    }
}

void getchRow(const ConformanceRow& row) {
    const int quietMs = row.number("quiet_ms");
    kit::headlessKeyAt(quietMs, 'k');
    runProbeToTheEnd("keys");
    ASSERT_EQ(said.size(), 2u) << "ready, then the key alone";
    EXPECT_EQ(said[0].line, "ready");
    EXPECT_EQ(said[1].line, "107");
    EXPECT_GE(said[1].atMs, quietMs) << "getch returned before the key came";
    EXPECT_LE(said[1].atMs, quietMs + row.number("within_ms"));
}

const std::map<std::string, std::function<void(const ConformanceRow&)>> DRIVERS = {
    {"present", presentRow},
    {"delay", delayRow},
    {"getch", getchRow},
};

class Headless : public ::testing::TestWithParam<ConformanceRow> {
protected:
    void SetUp() override { kit::headlessReset(); }
    void TearDown() override { kit::headlessReset(); }
};

TEST_P(Headless, ShowsTheRow) {
    const auto driver = DRIVERS.find(GetParam().name);
    ASSERT_NE(driver, DRIVERS.end()) << "the headless driver has no case for the row";
    driver->second(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, Headless,
                         ::testing::ValuesIn(conformanceRows(QUORVEL_CONFORMANCE_ROWS, "headless")),
                         [](const auto& info) { return info.param.name; });

}  // namespace
