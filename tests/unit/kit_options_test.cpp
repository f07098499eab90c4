// The window program's command line read against its option table: what
// each command line asks for, and the text it prints.
#include "graphics/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs command lines through the kit's reader and checks the outcome: whether the program goes on
// to run, which options are set, the exit status and the exact text printed. The tests pass their
// arguments without a program name, and this helper adds one, so they all read alike with one name
// and version. A table covers ordinary use and faults; the tests after it take up what the table
// cannot show, such as whether an option was named at all, the help text and an overlong argument.
// The expected texts are whole, so a change of wording or a new option must be made here too.
kit::CommandLine read(std::vector<const char*> args) {
    // The vector came by value, so the insertion leaves the caller's table row as it was.
    args.insert(args.begin(), "/usr/games/quorvel");
    // Unlike main's argv, this array has no null pointer after its last entry, so the reader must
    // go by the count: with a final --replay there is nothing after it to look at.
    return kit::readCommandLine(static_cast<int>(args.size()), args.data(), "quorvel", "2.0");
}

// A plain pointer, so a row that puts a message before it must make the message a std::string
// first.
const char* const USAGE =
    "Usage: quorvel [--integer-scale] [--no-integer-scale] [--arrow-keys] [--no-arrow-keys] "
    "[--no-settings] [--replay GAME] [--scores] [--help] [--version]\n";
// CASES copies this string and NO_RANK as the program starts, so both must stay defined above it.
const std::string MISSING_GAME =
    "quorvel: --replay: needs the game to watch: best, last, a rank from 1 to 10, or a "
    "recording's file or link\n";
// The tail of a refusal, put after the quoted rank: "quorvel: --replay: '11' " and this make one
// line, with no usage after it.
const std::string NO_RANK = "is no rank: the best games are ranked 1 to 10\n";

struct Case {
    const char* what;
    std::vector<const char*> args;
    // When false, the option fields of the row are only fillers and are not compared.
    bool run;
    bool integerScale;
    int status;
    std::string text;
    // This and replay have defaults and stay last, so rows that don't concern them can stop at the
    // text.
    bool arrowKeys = false;
    // nullptr means that no replay is asked for.
    const char* replay = nullptr;
};

// Unknown options and stray arguments are refused with the usage after the message, while faults
// in --replay's value get their own line alone. After --replay, "-game" is taken as a file, "-2"
// is refused as a rank, and "--arrow-keys" counts as the game being missing.
const Case CASES[] = {
    {"no options", {}, true, false, 0, ""},
    {"whole numbers only", {"--integer-scale"}, true, true, 0, ""},
    {"an option twice", {"--integer-scale", "--integer-scale"}, true, true, 0, ""},
    {"the arrows steer", {"--arrow-keys"}, true, false, 0, "", true},
    {"both options", {"--arrow-keys", "--integer-scale"}, true, true, 0, "", true},
    {"the later of on and off wins", {"--arrow-keys", "--no-arrow-keys"}, true, false, 0, ""},
    {"off then on", {"--no-integer-scale", "--integer-scale"}, true, true, 0, ""},
    {"a --no- form given a value",
     {"--no-arrow-keys=1"},
     false,
     false,
     2,
     std::string("quorvel: unknown option '--no-arrow-keys=1'\n") + USAGE},
    {"the version", {"--version"}, false, false, 0, "quorvel 2.0\n"},
    {"the version after an option",
     {"--integer-scale", "--version"},
     false,
     false,
     0,
     "quorvel 2.0\n"},
    {"an unknown option",
     {"--bogus"},
     false,
     false,
     2,
     std::string("quorvel: unknown option '--bogus'\n") + USAGE},
    {"a single-dash option",
     {"-x"},
     false,
     false,
     2,
     std::string("quorvel: unknown option '-x'\n") + USAGE},
    {"a stray argument",
     {"level2"},
     false,
     false,
     2,
     std::string("quorvel: unexpected argument 'level2'\n") + USAGE},
    {"a lone dash",
     {"-"},
     false,
     false,
     2,
     std::string("quorvel: unexpected argument '-'\n") + USAGE},
    {"an option's name with a value",
     {"--integer-scale=1"},
     false,
     false,
     2,
     std::string("quorvel: unknown option '--integer-scale=1'\n") + USAGE},
    {"a recording's file to watch",
     {"--replay", "game.qrec"},
     true,
     false,
     0,
     "",
     false,
     "game.qrec"},
    {"the best game, with an option after it",
     {"--replay", "best", "--integer-scale"},
     true,
     true,
     0,
     "",
     false,
     "best"},
    {"a rank", {"--replay", "10"}, true, false, 0, "", false, "10"},
    {"a link",
     {"--replay", "https://x/#replay=QR"},
     true,
     false,
     0,
     "",
     false,
     "https://x/#replay=QR"},
    {"a file whose name starts with one dash",
     {"--replay", "-game"},
     true,
     false,
     0,
     "",
     false,
     "-game"},
    {"the last of two replays",
     {"--replay", "best", "--replay", "last"},
     true,
     false,
     0,
     "",
     false,
     "last"},
    {"a replay with no game", {"--replay"}, false, false, 2, MISSING_GAME},
    {"a replay whose game is the next option",
     {"--replay", "--arrow-keys"},
     false,
     false,
     2,
     MISSING_GAME},
    {"an empty game",
     {"--replay", ""},
     false,
     false,
     2,
     "quorvel: --replay: an empty name names no game\n"},
    {"rank 0", {"--replay", "0"}, false, false, 2, "quorvel: --replay: '0' " + NO_RANK},
    {"rank 11", {"--replay", "11"}, false, false, 2, "quorvel: --replay: '11' " + NO_RANK},
    {"a negative rank", {"--replay", "-2"}, false, false, 2, "quorvel: --replay: '-2' " + NO_RANK},
    {"a rank of many digits",
     {"--replay", "00000000000000000000001"},
     false,
     false,
     2,
     "quorvel: --replay: '00000000000000000000001' " + NO_RANK},
    {"the first fault is named",
     {"--integer-scale", "a", "--bogus"},
     false,
     false,
     2,
     std::string("quorvel: unexpected argument 'a'\n") + USAGE},
};

TEST(KitOptions, EachCommandLineRunsOrPrintsAndEndsWithItsStatus) {
    for (const Case& c : CASES) {
        // Names the row in a failure, since the loop goes on through the rest.
        SCOPED_TRACE(c.what);
        const kit::CommandLine got = read(c.args);
        EXPECT_EQ(got.run, c.run);
        if (c.run) {
            EXPECT_EQ(got.options.integerScale, c.integerScale);
            EXPECT_EQ(got.options.arrowKeys, c.arrowKeys);
            // A missing replay is compared as "(none)", so no row should use that text as its
            // game.
            EXPECT_STREQ(got.options.replay ? got.options.replay : "(none)",
                         c.replay ? c.replay : "(none)");
        }
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(std::string(got.text), c.text);
    }
}

// Each on/off option the command line names, either way, overrides the
// settings for this run; one it leaves out takes the settings' choice.
TEST(KitOptions, OnAndOffFormsSayWhichChoicesTheCommandLineMade) {
    // The Said flags tell that an option was named, not which way: --no-integer-scale sets
    // integerScaleSaid just as --integer-scale does.
    struct Said {
        std::vector<const char*> args;
        bool integerScaleSaid, arrowKeysSaid, noSettings;
    };
    const Said cases[] = {
        {{}, false, false, false},
        {{"--no-integer-scale"}, true, false, false},
        {{"--integer-scale"}, true, false, false},
        {{"--no-arrow-keys"}, false, true, false},
        {{"--arrow-keys", "--no-settings"}, false, true, true},
        {{"--no-settings"}, false, false, true},
    };
    for (const Said& c : cases) {
        const kit::CommandLine got = read(c.args);
        // The first argument labels the row; the empty row has none to index, so it needs a word
        // of its own.
        SCOPED_TRACE(c.args.empty() ? "nothing" : c.args[0]);
        EXPECT_TRUE(got.run);
        EXPECT_EQ(got.options.integerScaleSaid, c.integerScaleSaid);
        EXPECT_EQ(got.options.arrowKeysSaid, c.arrowKeysSaid);
        EXPECT_EQ(got.options.noSettings, c.noSettings);
    }
}

// --scores asks for the table instead of the window, and a fault after it
// still wins, as after any option.
TEST(KitOptions, ScoresAsksForTheTableAndOpensNoWindow) {
    const kit::CommandLine got = read({"--scores"});
    EXPECT_FALSE(got.run);
    // With status 0 and no text, this flag is what tells the caller that the table was asked for.
    EXPECT_TRUE(got.scores);
    EXPECT_EQ(got.status, 0);
    EXPECT_STREQ(got.text, "");
    // Reading goes on past --scores, so the unknown option behind it turns status 0 into 2.
    const kit::CommandLine bad = read({"--scores", "--bogus"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(std::string(bad.text), std::string("quorvel: unknown option '--bogus'\n") + USAGE);
    EXPECT_FALSE(read({"--arrow-keys"}).scores);
}

// Here --help ends the matter where it stands: the same --bogus that spoils --scores changes
// nothing after it.
TEST(KitOptions, HelpGivesTheUsageAndEveryOptionOnALineOfItsOwn) {
    const kit::CommandLine got = read({"--help"});
    EXPECT_FALSE(got.run);
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(std::string(got.text),
              std::string(USAGE) +
                  "Options:\n"
                  "  --integer-scale     show the picture at whole-number scales only\n"
                  "  --no-integer-scale  at fractions too, whatever the settings say\n"
                  "  --arrow-keys        steer with the arrow keys too\n"
                  "  --no-arrow-keys     the arrow keys do not steer, whatever the settings say\n"
                  "  --no-settings       start as if new: read and keep no settings\n"
                  "  --replay GAME       watch a game again: best, last, N (the N-th best game), "
                  "or a recording's file or link\n"
                  "  --scores            print the ten best games and exit\n"
                  "  --help              print this help and exit\n"
                  "  --version           print the version and exit\n");
    // Help wins over a fault that comes after it.
    EXPECT_STREQ(read({"--help", "--bogus"}).text, got.text);
}

TEST(KitOptions, AnOverlongArgumentIsCutInItsQuoteAndTheUsageFollowsWhole) {
    // Three times the kit's text size, so the argument could not be quoted whole within that size.
    const std::string huge(3 * kit::COMMAND_LINE_TEXT, 'a');
    const kit::CommandLine got = read({huge.c_str()});
    EXPECT_EQ(got.status, 2);
    // Only the argument is shortened, to its first FAULT_ARGUMENT characters; the closing quote,
    // the line's end and the full usage must still follow.
    EXPECT_EQ(std::string(got.text), "quorvel: unexpected argument '" +
                                         huge.substr(0, kit::FAULT_ARGUMENT) + "'\n" + USAGE);
}

}  // namespace
