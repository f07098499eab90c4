// The window backend's pure helpers: which drivers of a named list show a
// window, and stderr held back while a display library starts.
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Checks string helpers against tables and the stderr capture against a real descriptor. The
// capture test nests two redirections: its own into a temporary file, and the kit's inside that,
// so it can tell held text from text let through.
TEST(KitVideoDrivers, TheInvisibleDriversAreLeftOutOfANamedList) {
    // Names match whole and without regard to case, so "dummyx" stays. Empty entries vanish, and
    // the names kept retain their spelling and order.
    const struct {
        const char* named;
        const char* visible;
    } cases[] = {
        {"x11", "x11"},
        {"wayland,x11", "wayland,x11"},
        {"offscreen", ""},
        {"dummy", ""},
        {"evdev", ""},
        {"OffScreen,DUMMY,Evdev", ""},
        {"dummy,x11", "x11"},
        {"KMSDRM,offscreen,wayland", "KMSDRM,wayland"},
        {",,x11,,", "x11"},
        {",", ""},
        {"dummyx,offscreen2", "dummyx,offscreen2"},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::visibleDrivers(c.named), c.visible) << c.named;
    EXPECT_TRUE(kit::invisibleDriver("Dummy"));
    EXPECT_FALSE(kit::invisibleDriver("dumm"));
    EXPECT_FALSE(kit::invisibleDriver(""));
}

TEST(KitHeldStderr, WhatIsWrittenMeanwhileIsReturnedAndStderrComesBack) {
    // The test's own stderr goes into a file first, to see where each line
    // ends up.
    std::fflush(stderr);
    std::FILE* outside = std::tmpfile();
    ASSERT_NE(outside, nullptr);
    const int testErr = dup(STDERR_FILENO);
    ASSERT_GE(testErr, 0);
    dup2(fileno(outside), STDERR_FILENO);

    kit::holdStderr();
    std::fputs("through stdio\n", stderr);
    const char raw[] = "straight to the descriptor\n";
    // Bypasses stdio, so capture must work at descriptor level. The outcome is checked later,
    // because a fatal assertion here would return with stderr still redirected.
    const bool wrote = write(STDERR_FILENO, raw, sizeof raw - 1) == sizeof raw - 1;
    const std::string held = kit::releaseStderr();
    std::fputs("after the release\n", stderr);
    std::fflush(stderr);

    // The flush above has to come first, or buffered text could land in the restored stderr
    // instead of the file.
    dup2(testErr, STDERR_FILENO);
    close(testErr);
    std::rewind(outside);
    char buf[256] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, outside);
    std::fclose(outside);

    EXPECT_TRUE(wrote);
    EXPECT_EQ(held, "through stdio\nstraight to the descriptor\n");
    EXPECT_EQ(std::string(buf, n), "after the release\n");
    EXPECT_EQ(kit::releaseStderr(), "") << "a second release holds nothing";
}

TEST(KitHeldStderr, FirstLineSkipsBlankLinesAndLeadingBlanks) {
    // Both "\n" and "\r\n" end a line, and neither appears in the result.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"", ""},
        {"\n\r\n \t\n", ""},
        {"Authorization required\n", "Authorization required"},
        {"\n  \tNo protocol specified\r\nsecond line\n", "No protocol specified"},
        {"no line end", "no line end"},
        {"  trailing blanks stay  \n", "trailing blanks stay  "},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::firstLineOf(c.text), c.line) << c.text;
}

}  // namespace
