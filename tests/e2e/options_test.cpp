// The game's command line as a user meets it: help and version on stdout
// with status 0, a fault on stderr with status 2, all before any window
// opens (there is no display here, which would end the game with status 1);
// help and version that cannot be written (stdout on /dev/full) one line on
// stderr and status 1; --integer-scale and --arrow-keys are taken and the
// game goes on to open its window.
#include "game_window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace e2e {
namespace {

struct OptionRun {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;       // the start of stderr, all of it when out is full
    bool outFull = false;  // stdout on /dev/full, which takes nothing
};

void PrintTo(const OptionRun& c, std::ostream* out) { *out << c.name; }

class GameOptions : public ::testing::TestWithParam<OptionRun> {};

TEST_P(GameOptions, AnswerBeforeAnyWindowOpens) {
    const OptionRun& c = GetParam();
    std::vector<std::string> argv{QUORVEL_GAME};
    if (c.outFull) argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", QUORVEL_GAME};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    xsession::Environment env = xsession::Environment::inherited();
    env.unset("DISPLAY").unset("WAYLAND_DISPLAY").unset("SDL_VIDEODRIVER");
    const xsession::RunResult r = xsession::run(argv, env, Millis(20000));
    ASSERT_FALSE(r.timedOut);
    EXPECT_TRUE(r.status.exited) << "signal " << r.status.signal;
    EXPECT_EQ(r.status.code, c.status) << r.err;
    if (c.name == std::string("Help") && !c.outFull) {
        // The usage, then one line for each option.
        EXPECT_EQ(r.out.rfind("Usage: quorvel ", 0), 0u) << r.out;
        for (const char* option : {"--integer-scale", "--arrow-keys", "--help", "--version"})
            EXPECT_NE(r.out.find("\n  " + std::string(option) + " "), std::string::npos)
                << option << " in\n"
                << r.out;
    } else {
        EXPECT_EQ(r.out, c.out);
    }
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    if (c.outFull) {
        EXPECT_EQ(r.err, c.err);
    }
    if (c.status == 2) {
        // One line naming the fault, then the usage, nothing more.
        EXPECT_EQ(r.err.substr(c.err.size()).rfind("Usage: quorvel [", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n', c.err.size()), r.err.size() - 1) << r.err;
    }
    if (c.status != 1) {
        EXPECT_EQ(r.err.find("cannot open the game window"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameOptions,
    ::testing::Values(
        OptionRun{"Help", {"--help"}, 0, "", ""},
        OptionRun{"Version", {"--version"}, 0, "quorvel " QUORVEL_PROJECT_VERSION "\n", ""},
        OptionRun{"IntegerScaleGoesOnToTheWindow",
                  {"--integer-scale"},
                  1,
                  "",
                  "quorvel: cannot open the game window: "},
        OptionRun{"ArrowKeysGoesOnToTheWindow",
                  {"--arrow-keys"},
                  1,
                  "",
                  "quorvel: cannot open the game window: "},
        OptionRun{"HelpToAFullDisk",
                  {"--help"},
                  1,
                  "",
                  "quorvel: write error: No space left on device\n",
                  true},
        OptionRun{"VersionToAFullDisk",
                  {"--version"},
                  1,
                  "",
                  "quorvel: write error: No space left on device\n",
                  true},
        OptionRun{"UnknownOption", {"--fast"}, 2, "", "quorvel: unknown option '--fast'\n"},
        OptionRun{"StrayArgument", {"easy"}, 2, "", "quorvel: unexpected argument 'easy'\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
