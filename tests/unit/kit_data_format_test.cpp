// The settings and games files as text: what the writers write reads back
// the same, the table keeps the ten best in their order, and a file that is
// not what the game wrote is told apart line by line, keeping what can be
// read of it.
#include "graphics/data_format.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

using kit::GameRecord;
using kit::GamesTable;
using kit::ReadReport;
using kit::Settings;
using kit::Verdict;

// Passes the string's own size along with its bytes, so a NUL inside the text reaches the reader
// instead of ending the text early. The case with a NUL after "arrow-keys yes" depends on this.
ReadReport readSettingsText(const std::string& text, Settings& out) {
    return kit::readSettings(text.data(), text.size(), out);
}

// The same for the games file. The size also lets a test hand over text that stops in the middle
// of a line, exactly as a file cut short would.
ReadReport readGamesText(const std::string& text, GamesTable& out) {
    return kit::readGames(text.data(), text.size(), out);
}

// Builds the string from the byte count the writer returns, not from a terminator, so the
// comparisons see every byte it reports and nothing left over in the buffer.
std::string written(const Settings& s) {
    char out[kit::SETTINGS_MAX_BYTES];
    const std::size_t n = kit::writeSettings(s, out, sizeof out);
    return std::string(out, n);
}

std::string written(const GamesTable& t) {
    char out[kit::GAMES_MAX_BYTES];
    const std::size_t n = kit::writeGames(t, out, sizeof out);
    return std::string(out, n);
}

// A text that does not parse fails the test but does not stop it, because a fatal ASSERT can be
// used only in a function that returns void.
std::int64_t at(const char* when) {
    std::int64_t t = -1;
    EXPECT_TRUE(kit::parseWhen(when, std::strlen(when), t)) << when;
    return t;
}

// Makes a record from readable values. The two texts are copied with snprintf, which cuts them to
// the size of their arrays and terminates them, so a name that is too long would be shortened
// silently here and then fail to match in a later comparison.
GameRecord game(std::int32_t score, std::int32_t length, const char* when,
                const char* platform = "linux", const char* recording = "") {
    GameRecord g;
    g.score = score;
    g.length = length;
    g.when = at(when);
    std::snprintf(g.platform, sizeof g.platform, "%s", platform);
    std::snprintf(g.recording, sizeof g.recording, "%s", recording);
    return g;
}

// Compares the two texts with strcmp, so bytes after a terminator do not count. A memcmp of whole
// records would also compare those bytes and any padding.
bool same(const GameRecord& a, const GameRecord& b) {
    return a.score == b.score && a.length == b.length && a.when == b.when &&
           std::strcmp(a.platform, b.platform) == 0 && std::strcmp(a.recording, b.recording) == 0;
}

TEST(KitDataFormat, SettingsReadBackAsWritten) {
    Settings placed;
    placed.placeKept = true;
    // Negative on purpose: a window's place may lie left of or above the origin, and the minus
    // sign must survive the text.
    placed.left = -1600;
    placed.top = 37;
    placed.width = 1280;
    placed.height = 960;
    Settings states;
    states.maximised = states.fullscreen = states.integerScale = states.arrowKeys = true;
    // The outermost values that must still be accepted: both ends of the place range, the smallest
    // width of 1 and the largest height. The values just outside, such as a width of 0, are among
    // the bad files below.
    Settings farOff = placed;
    farOff.left = kit::PLACE_LIMIT;
    farOff.top = -kit::PLACE_LIMIT;
    farOff.width = 1;
    farOff.height = kit::SIZE_LIMIT;
    for (const Settings& s : {Settings{}, placed, states, farOff}) {
        const std::string text = written(s);
        // Starts from the defaults, so a value that the writer left out or the reader skipped
        // shows up as a difference wherever the written settings were not the default.
        Settings back;
        const ReadReport r = readSettingsText(text, back);
        EXPECT_EQ(r.verdict, Verdict::GOOD) << text << r.why;
        EXPECT_TRUE(back == s) << text;
    }
    // Fixes the exact text, which a round trip alone cannot do, since writer and reader could
    // change together. The defaults still write all four yes-or-no lines, but no window line,
    // because no place is kept.
    EXPECT_EQ(written(Settings{}),
              "quorvel settings 1\nmaximised no\nfullscreen no\ninteger-scale no\narrow-keys no\n");
}

// What a person may write by hand: comments, blank lines, lines left out,
// Windows line ends, tabs.
TEST(KitDataFormat, SettingsAPersonWroteAreRead) {
    // What each text should give. Where there is no window line the width stays at its default of
    // 640; the window line with tabs gives 800, its third number, which also shows that a run of
    // tabs and spaces separates fields just as one space does.
    struct Case {
        const char* what;
        std::string text;
        bool arrowKeys, integerScale, placeKept;
        int width;
    };
    const Case cases[] = {
        {"one line", "quorvel settings 1\narrow-keys yes\n", true, false, false, 640},
        {"comments and blanks", "# mine\n\nquorvel settings 1\n# the arrows\narrow-keys yes\n\n",
         true, false, false, 640},
        {"Windows line ends", "quorvel settings 1\r\ninteger-scale yes\r\n", false, true, false,
         640},
        {"tabs and spaces", "quorvel\tsettings  1\nwindow\t10 20\t800  600 \n", false, false, true,
         800},
        {"a comment beyond ASCII", "quorvel settings 1\n# f\xc3\xbcr mich\n", false, false, false,
         640},
        {"only the version", "quorvel settings 1\n", false, false, false, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so that a setting read from one text cannot pass for one read from
        // the next.
        Settings s;
        const ReadReport r = readSettingsText(c.text, s);
        EXPECT_EQ(r.verdict, Verdict::GOOD) << r.why;
        EXPECT_EQ(s.arrowKeys, c.arrowKeys);
        EXPECT_EQ(s.integerScale, c.integerScale);
        EXPECT_EQ(s.placeKept, c.placeKept);
        EXPECT_EQ(s.width, c.width);
    }
}

// One table of files that are not what the game wrote, for both readers:
// each is told apart (bad, or newer and not read at all) at the right
// line, and what can be read of it is still read.
struct BadFile {
    // Also becomes the name of the test once all but letters and digits are dropped, so two cases
    // must still differ after that.
    const char* what;
    bool games;  // else settings
    // A std::string and not a char pointer, because some cases hold NUL bytes.
    std::string text;
    Verdict verdict;
    int line;         // the first bad line; 0 for the file as a whole
    int kept;         // settings: 1 if arrow-keys yes was still read; games: the best kept
    const char* why;  // part of the reason
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of BadFile.
// It prints the short description instead of a dump of the struct's bytes.
void PrintTo(const BadFile& c, std::ostream* out) { *out << c.what; }

const std::string GAMES_1 = "quorvel games 1\n";
const std::string A_GAME = "best 120 35 2026-12-30T10:00:00Z linux -\n";
const std::string SETTINGS_1 = "quorvel settings 1\n";

std::vector<BadFile> badFiles() {
    std::vector<BadFile> v = {
        {"an empty file", false, "", Verdict::BAD, 0, 0, "no version line"},
        {"only comments", true, "# nothing\n", Verdict::BAD, 0, 0, "no version line"},
        {"cut short in a line", true, GAMES_1 + A_GAME + "best 99 3", Verdict::BAD, 3, 1,
         "ends in the middle"},
        {"cut short in the version line", false, "quorvel sett", Verdict::BAD, 1, 0,
         "ends in the middle"},
        {"binary garbage", true,
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10) +
             "\n",
         Verdict::BAD, 1, 0, "not plain text"},
        {"a NUL in a line", false, SETTINGS_1 + std::string("arrow-keys yes\0\n", 16), Verdict::BAD,
         2, 0, "not plain text"},
        {"garbage after good lines", true, GAMES_1 + A_GAME + "\x01\x02\x03\n" + A_GAME,
         Verdict::BAD, 3, 2, "not plain text"},
        {"a line 1 MB long", true, GAMES_1 + std::string(1 << 20, 'x') + "\n" + A_GAME,
         Verdict::BAD, 2, 1, "longer than 256"},
        {"a newer version", true, "quorvel games 2\n" + A_GAME, Verdict::NEWER, 1, 0,
         "version 2, newer"},
        {"a far newer version", false, "quorvel settings 999999\narrow-keys yes\n", Verdict::NEWER,
         1, 0, "newer"},
        {"version 0", true, "quorvel games 0\n" + A_GAME, Verdict::BAD, 1, 0, "version"},
        {"a version that is no number", false, "quorvel settings one\n", Verdict::BAD, 1, 0,
         "version"},
        {"another program's file", false, "[Desktop Entry]\nName=QUORVEL\n", Verdict::BAD, 0, 0,
         "not a QUORVEL settings file"},
        {"the games where the settings belong", false, GAMES_1 + A_GAME, Verdict::BAD, 0, 0,
         "not a QUORVEL settings file"},
        {"an unknown setting", false, SETTINGS_1 + "colour red\narrow-keys yes\n", Verdict::BAD, 2,
         1, "no setting"},
        {"a setting twice", false, SETTINGS_1 + "arrow-keys yes\narrow-keys no\n", Verdict::BAD, 3,
         1, "twice"},
        {"neither yes nor no", false, SETTINGS_1 + "fullscreen maybe\narrow-keys yes\n",
         Verdict::BAD, 2, 1, "neither yes nor no"},
        {"a window of size 0", false, SETTINGS_1 + "window 0 0 0 480\narrow-keys yes\n",
         Verdict::BAD, 2, 1, "window line"},
        {"a window far off", false, SETTINGS_1 + "window 100001 0 640 480\n", Verdict::BAD, 2, 0,
         "window line"},
        {"a window short of a number", false, SETTINGS_1 + "window 0 0 640\n", Verdict::BAD, 2, 0,
         "window line"},
        {"a negative score", true, GAMES_1 + "best -5 30 2026-12-30T10:00:00Z linux -\n" + A_GAME,
         Verdict::BAD, 2, 1, "within bounds"},
        {"a score past 32 bits", true,
         GAMES_1 + "best 2147483648 30 2026-12-30T10:00:00Z linux -\n", Verdict::BAD, 2, 0,
         "within bounds"},
        {"a score of eleven digits", true,
         GAMES_1 + "best 99999999999 30 2026-12-30T10:00:00Z linux -\n", Verdict::BAD, 2, 0,
         "within bounds"},
        {"a day that does not exist", true, GAMES_1 + "best 5 30 2023-02-29T10:00:00Z linux -\n",
         Verdict::BAD, 2, 0, "within bounds"},
        {"a time without its zone", true, GAMES_1 + "best 5 30 2026-12-30T10:00:00 linux -\n",
         Verdict::BAD, 2, 0, "within bounds"},
        {"a platform in capitals", true, GAMES_1 + "best 5 30 2026-12-30T10:00:00Z Linux -\n",
         Verdict::BAD, 2, 0, "within bounds"},
        {"a recording named like a hidden file", true,
         GAMES_1 + "best 5 30 2026-12-30T10:00:00Z linux .rec\n", Verdict::BAD, 2, 0,
         "within bounds"},
        {"a game short of a field", true, GAMES_1 + "best 5 30 2026-12-30T10:00:00Z linux\n",
         Verdict::BAD, 2, 0, "within bounds"},
        {"a line of another kind", true, GAMES_1 + "worst 5 30 2026-12-30T10:00:00Z linux -\n",
         Verdict::BAD, 2, 0, "neither a best"},
        {"two last games", true,
         GAMES_1 +
             "last 5 30 2026-12-30T10:00:00Z linux -\nlast 6 30 2026-12-30T11:00:00Z linux -\n",
         Verdict::BAD, 3, 0, "second last"},
        {"too many fields", true, GAMES_1 + "best 1 2 3 4 5 6 7 8 9\n", Verdict::BAD, 2, 0,
         "too many fields"},
    };
    std::string eleven = GAMES_1;
    for (int i = 0; i < 11; ++i)
        eleven += "best " + std::to_string(100 + i) + " 30 2026-12-30T10:00:00Z linux -\n";
    v.push_back({"eleven best games", true, eleven, Verdict::BAD, 12, 10, "more than ten"});
    return v;
}

// Holds nothing itself; TEST_P needs a class derived from TestWithParam to reach its case through
// GetParam.
class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, AreToldApartAndWhatCanBeReadIsKept) {
    const BadFile& c = GetParam();
    ReadReport r;
    // One number for both kinds of file, so that the checks at the end are shared: the count of
    // best games, or 1 if the arrow keys were switched on. They are off by default, so a 1 proves
    // that their line was read.
    int kept = 0;
    if (c.games) {
        GamesTable t;
        r = readGamesText(c.text, t);
        kept = t.count;
        // Whatever was kept is in order, as the file writer would write it.
        for (int i = 1; i < t.count; ++i) EXPECT_GE(t.best[i - 1].score, t.best[i].score);
    } else {
        Settings s;
        r = readSettingsText(c.text, s);
        kept = s.arrowKeys ? 1 : 0;
    }
    EXPECT_EQ(r.verdict, c.verdict) << r.why;
    EXPECT_EQ(r.line, c.line) << r.why;
    // Looks only for a part of the reason, so the rest of the message can be reworded without
    // touching the table.
    EXPECT_NE(std::string(r.why).find(c.why), std::string::npos) << r.why;
    EXPECT_EQ(kept, c.kept);
}

// GoogleTest accepts only letters, digits and underscores in these names, so spaces and
// apostrophes are dropped: "version 0" becomes "version0". The cast is needed because isalnum is
// undefined for a negative char.
INSTANTIATE_TEST_SUITE_P(Cases, BadFiles, ::testing::ValuesIn(badFiles()), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

TEST(KitDataFormat, GamesReadBackAsWritten) {
    GamesTable t;
    t.count = 3;
    // The highest score, length and moment here, and zero for all three in the third game, so both
    // ends of the ranges pass through the text. The games are put in falling order by hand because
    // the reader sorts, and the comparison below goes by position.
    t.best[0] = game(kit::NUMBER_LIMIT, kit::NUMBER_LIMIT, "9999-12-31T23:59:59Z", "windows");
    t.best[1] = game(1520, 64, "2027-01-03T04:05:06Z", "web", "2027-01-03-0405.rec");
    t.best[2] = game(0, 0, "1970-01-01T00:00:00Z");
    t.hasLast = true;
    t.last = t.best[2];
    const std::string text = written(t);
    GamesTable back;
    const ReadReport r = readGamesText(text, back);
    // Fatal, like the count below it, because comparing the games one by one means little if the
    // file was not read whole.
    ASSERT_EQ(r.verdict, Verdict::GOOD) << text << r.why;
    ASSERT_EQ(back.count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(same(back.best[i], t.best[i])) << i << "\n" << text;
    EXPECT_TRUE(back.hasLast);
    EXPECT_TRUE(same(back.last, t.last));
    EXPECT_NE(text.find("best 1520 64 2027-01-03T04:05:06Z web 2027-01-03-0405.rec\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("last 0 0 1970-01-01T00:00:00Z linux -\n"), std::string::npos) << text;
}

// The best first; of equal scores the earlier game, so a later game that
// only equals the tenth does not enter; the last game is always the new one.
TEST(KitDataFormat, AGameEntersWhereItRanksAmongTheTenBest) {
    GamesTable t;
    // The result is the rank counted from 1, or 0 for a game that stays out. The second 50 comes
    // third, behind the 80 and the earlier 50.
    EXPECT_EQ(kit::enterGame(t, game(50, 30, "2027-01-01T10:00:00Z")), 1);
    EXPECT_EQ(kit::enterGame(t, game(80, 31, "2027-01-01T10:01:00Z")), 1);
    EXPECT_EQ(kit::enterGame(t, game(50, 32, "2027-01-01T10:02:00Z")), 3);
    EXPECT_EQ(kit::enterGame(t, game(0, 30, "2027-01-01T10:03:00Z")), 4);
    ASSERT_EQ(t.count, 4);
    // Equal scores cannot be told apart by score, so each game has its own length to show which
    // one stands where.
    EXPECT_EQ(t.best[1].length, 30);  // the earlier of the two 50s
    EXPECT_EQ(t.best[2].length, 32);
    // Adds the scores 1, 11, 21, 31, 41 and 51, which fills the table exactly: 80, 51, 50, 50, 41,
    // 31, 21, 11, 1, 0.
    for (int i = 0; i < 6; ++i) kit::enterGame(t, game(10 * i + 1, 40, "2027-01-02T00:00:00Z"));
    ASSERT_EQ(t.count, 10);
    const std::int32_t tenth = t.best[9].score;
    EXPECT_EQ(tenth, 0);
    // Equal to the tenth: kept out; better: in, and the tenth goes.
    EXPECT_EQ(kit::enterGame(t, game(tenth, 99, "2027-01-03T00:00:00Z")), 0);
    // The last game is replaced even when the game does not enter the table.
    EXPECT_EQ(t.last.length, 99);
    EXPECT_EQ(t.best[9].score, tenth);
    EXPECT_EQ(kit::enterGame(t, game(1000, 98, "2027-01-03T00:01:00Z")), 1);
    EXPECT_EQ(t.count, 10);
    // The 1000 pushed the 0 out, so the 1 that was ninth is now tenth.
    EXPECT_EQ(t.best[9].score, 1);
    EXPECT_EQ(t.last.score, 1000);
    for (int i = 1; i < 10; ++i) EXPECT_GE(t.best[i - 1].score, t.best[i].score);
}

// A file a person sorted some other way is read into the table's order.
TEST(KitDataFormat, BestGamesOutOfOrderAreSorted) {
    GamesTable t;
    // The order of the lines is not a fault, so the verdict stays good. Equal scores go by their
    // moment and not by their place in the file: the 5 from 2026 comes last in the text but ends
    // up ahead of the 5 from 2027.
    const ReadReport r = readGamesText(GAMES_1 +
                                           "best 5 30 2027-01-01T10:00:00Z linux -\n"
                                           "best 900 31 2027-01-01T10:00:00Z linux -\n"
                                           "best 5 32 2026-01-01T10:00:00Z linux -\n",
                                       t);
    ASSERT_EQ(r.verdict, Verdict::GOOD);
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.best[0].score, 900);
    EXPECT_EQ(t.best[1].length, 32);  // the earlier of the two 5s
    EXPECT_EQ(t.best[2].length, 30);
}

TEST(KitDataFormat, MomentsReadBackAndImpossibleOnesAreRefused) {
    struct Moment {
        const char* text;
        std::int64_t seconds;
    };
    // Seconds since the start of 1970 in UTC. For the leap day in 2000 that is 10957 days up to
    // the new year and 59 more, so 11016 * 86400 + 43200 = 951825600.
    const Moment moments[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2000-02-29T12:00:00Z", 951825600},
        {"2024-12-31T23:59:59Z", 1735689599},
        {"2027-01-03T04:05:06Z", 1798949106},
        {"9999-12-31T23:59:59Z", 253402300799},
    };
    for (const Moment& m : moments) {
        EXPECT_EQ(at(m.text), m.seconds) << m.text;
        char text[kit::WHEN_TEXT];
        kit::whenText(m.seconds, text);
        EXPECT_STREQ(text, m.text);
    }
    // Each text breaks one rule: a moment before 1970, a day, month, hour, minute or second out of
    // range, a space for the T, a month of one digit, a sign where a digit belongs, or no text at
    // all. The second 60 is refused too, so leap seconds cannot be written.
    for (const char* bad : {"1969-12-31T23:59:59Z", "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z",
                            "2024-04-31T00:00:00Z", "2024-01-01T24:00:00Z", "2024-01-01T00:60:00Z",
                            "2024-01-01T00:00:60Z", "2024-01-01 00:00:00Z", "2024-1-01T00:00:00Z",
                            "+024-01-01T00:00:00Z", ""}) {
        std::int64_t t = 0;
        EXPECT_FALSE(kit::parseWhen(bad, std::strlen(bad), t)) << bad;
    }
}

}  // namespace
