// The window backend's pure helpers: which drivers of a named list show a
// window, and stderr held back while a display library starts.
#include "graphics/kit_testing.h"
#include "graphics/sdl/held_stderr.h"
#include "graphics/sdl/video_drivers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The size handed to the kit may be smaller than the local array, to try tight buffers, but must
// not exceed its 256 bytes. Building the string relies on the kit ending the text with a NUL.
std::string visibleDrivers(const char* named, std::size_t size = 256) {
    char visible[256];
    kit::visibleDrivers(named, visible, size);
    return visible;
}

std::string firstLineOf(const char* text, std::size_t size = 256) {
    char line[256];
    kit::firstLineOf(text, line, size);
    return line;
}

TEST(KitVideoDrivers, TheInvisibleDriversAreLeftOutOfANamedList) {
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
    // Names match whole and in either case, so "OffScreen" goes while "offscreen2" stays. Empty
    // names vanish with their commas: ",,x11,," gives "x11".
    for (const auto& c : cases) EXPECT_EQ(visibleDrivers(c.named), c.visible) << c.named;
    EXPECT_TRUE(kit::invisibleDriver("Dummy", 5));
    EXPECT_TRUE(kit::invisibleDriver("dummy,x11", 5)) << "a name ends at its length";
    // Four characters make the name "dumm", which is not in the set although the text behind it
    // goes on.
    EXPECT_FALSE(kit::invisibleDriver("dummy", 4));
    EXPECT_FALSE(kit::invisibleDriver("", 0));
}

// The size counts the terminator: "wayland,x11" has 11 characters and needs 12, so at 11 only
// "wayland" remains, without a dangling comma. A name that is too long does not end the search: in
// 4 bytes KMSDRM is passed over and x11 still fits.
TEST(KitVideoDrivers, ANameThatDoesNotFitIsLeftOutWhole) {
    const struct {
        const char* named;
        std::size_t size;
        const char* visible;
    } cases[] = {
        {"x11", 4, "x11"},
        {"x11", 3, ""},
        {"wayland,x11", 11, "wayland"},
        {"wayland,x11", 12, "wayland,x11"},
        {"KMSDRM,dummy,x11", 4, "x11"},
        {"x11", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visibleDrivers(c.named, c.size), c.visible) << c.named << " in " << c.size;
}

TEST(KitHeldStderr, WhatIsWrittenMeanwhileIsReturnedAndStderrComesBack) {
    // The test's own stderr goes into a file first, to see where each line
    // ends up.
    std::fflush(stderr);
    std::FILE* outside = std::tmpfile();
    ASSERT_NE(outside, nullptr);
    // Keeps a second descriptor for the real stderr, since the dup2 below replaces the one at
    // STDERR_FILENO.
    const int testErr = dup(STDERR_FILENO);
    ASSERT_GE(testErr, 0);
    dup2(fileno(outside), STDERR_FILENO);

    kit::holdStderr();
    std::fputs("through stdio\n", stderr);
    const char raw[] = "straight to the descriptor\n";
    // stderr is unbuffered, so the line sent through stdio is already written and this one lands
    // after it.
    const bool wrote = write(STDERR_FILENO, raw, sizeof raw - 1) == sizeof raw - 1;
    // What a signal handler reaches while it is held: the text so far, from
    // its start, and the descriptor the release goes back to.
    char soFar[256] = {};
    // Reading at offset 0 with pread leaves the file position alone, so held text can still be
    // appended afterwards.
    const ssize_t soFarLength = pread(kit::heldTextFd(), soFar, sizeof soFar - 1, 0);
    const char direct[] = "past the hold\n";
    const bool wroteDirect =
        write(kit::stderrReleasedFd(), direct, sizeof direct - 1) == sizeof direct - 1;
    char heldText[256];
    const std::size_t heldLength = kit::releaseStderr(heldText, sizeof heldText);
    // Both are taken right after the release, to be compared with their idle values below.
    const int heldFdAfter = kit::heldTextFd(), releasedFdAfter = kit::stderrReleasedFd();
    const std::string held = heldText;
    std::fputs("after the release\n", stderr);
    std::fflush(stderr);

    dup2(testErr, STDERR_FILENO);
    close(testErr);
    // The duplicated descriptor shares its file position with the stream, so the writes left it at
    // the end.
    std::rewind(outside);
    char buf[256] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, outside);
    std::fclose(outside);

    EXPECT_TRUE(wrote);
    EXPECT_TRUE(wroteDirect);
    EXPECT_EQ(held, "through stdio\nstraight to the descriptor\n");
    // A failed pread gives -1, which would turn into a huge length if cast unchecked.
    EXPECT_EQ(std::string(soFar, soFarLength > 0 ? static_cast<std::size_t>(soFarLength) : 0),
              held);
    EXPECT_EQ(heldLength, held.size());
    EXPECT_EQ(std::string(buf, n), "past the hold\nafter the release\n");
    EXPECT_EQ(heldFdAfter, -1);
    EXPECT_EQ(releasedFdAfter, STDERR_FILENO);
    // The old content shows that a release with nothing held still writes an empty string.
    char again[8] = "stale";
    EXPECT_EQ(kit::releaseStderr(again, sizeof again), 0u);
    EXPECT_STREQ(again, "") << "a second release holds nothing";
}

TEST(KitHeldStderr, HeldTextLongerThanTheBufferIsCutAndTerminated) {
    char held[8];
    // Filled without a NUL, so the string comparison passes only if the release terminates the
    // text itself.
    std::memset(held, 'x', sizeof held);
    kit::holdStderr();
    std::fputs("0123456789\n", stderr);
    // Eight bytes hold seven characters and the NUL; the result counts what was copied, not the 11
    // characters written.
    EXPECT_EQ(kit::releaseStderr(held, sizeof held), 7u);
    EXPECT_STREQ(held, "0123456");
    // Dropped when there is no room at all.
    kit::holdStderr();
    std::fputs("dropped\n", stderr);
    EXPECT_EQ(kit::releaseStderr(nullptr, 0), 0u);
}

TEST(KitHeldStderr, FirstLineSkipsBlankLinesAndLeadingBlanks) {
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
    for (const auto& c : cases) EXPECT_EQ(firstLineOf(c.text), c.line) << c.text;
    // Blanks are skipped before the cut, so all five characters that fit come from the line
    // itself.
    EXPECT_EQ(firstLineOf("\n  No protocol specified\n", 6), "No pr") << "cut to the buffer";
}

}  // namespace
