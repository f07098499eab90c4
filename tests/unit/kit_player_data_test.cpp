// The player's data as the kit keeps it, on the headless kit's storage in
// memory: a game that ends is written when the program next waits for the
// player, never while a game runs; the settings are read when the window
// opens and written with a game's end only when they changed; bad pieces
// are kept aside with one line and what could be read of them is kept; and
// with nowhere to keep anything the program plays as it always did.
#include "support/headless_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using kit::Piece;

// Counts each game's turns and quits it after a few with 'q', so every
// game ends quickly with score 0 and Length 30.
struct QuitAfterTurns {
    int turns = 5;
    int seen = 0;
    // The store's writes at each wait for a key, and at each delay with the
    // number of waits for a key before it.
    std::vector<int> writesAtKeys;
    std::vector<std::pair<int, int>> writesAtDelays;
};

void quitAfterTurns(kit::HeadlessWait wait, void* context) {
    auto& q = *static_cast<QuitAfterTurns*>(context);
    if (wait == kit::HeadlessWait::KEY) {
        q.seen = 0;
        q.writesAtKeys.push_back(kit::headlessStoreWrites());
    } else if (wait == kit::HeadlessWait::DEADLINE) {
        q.writesAtDelays.emplace_back(static_cast<int>(q.writesAtKeys.size()),
                                      kit::headlessStoreWrites());
        if (++q.seen == q.turns) kit::keysPush('q');
    }
}

// The games piece as read back.
kit::GamesTable storedGames() {
    const std::string text = kit::headlessStoreGet(Piece::GAMES);
    kit::GamesTable t;
    const kit::ReadReport r = kit::readGames(text.data(), text.size(), t);
    EXPECT_EQ(r.verdict, kit::Verdict::GOOD) << text << r.why;
    return t;
}

std::string gamesFile(const std::vector<int>& scores) {
    std::string text = "quorvel games 1\n";
    for (int s : scores) text += "best " + std::to_string(s) + " 40 2026-12-30T10:00:00Z linux -\n";
    return text;
}

int countContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(part) != std::string::npos;
    }));
}

class PlayerData : public HeadlessTest {
protected:
    // Plays `games` games, each quit after a few turns, 'y' between them,
    // then 'n' and the closing screen's key: the whole program to its end.
    void play(int games) {
        std::string keys = "xs";
        for (int g = 1; g < games; ++g) keys += "y ";
        keys += "n ";
        keysOnWait(keys);
        kit::headlessOnWait(quitAfterTurns, &quit);
        EXPECT_FALSE(runUntilKeysRunOut()) << "the program stopped at a wait";
        kit::headlessOnWait(nullptr, nullptr);
    }

    QuitAfterTurns quit;
};

TEST_F(PlayerData, AnEndedGameIsWrittenAtTheNextWaitForAKeyAndNeverDuringPlay) {
    play(2);
    ASSERT_FALSE(quit.writesAtDelays.empty());
    // Title, start, prompt, start, prompt, closing screen: the game, its
    // recording and then the table, is written as the game-over prompt
    // waits, after its picture is shown.
    EXPECT_EQ(quit.writesAtKeys, (std::vector<int>{0, 0, 2, 2, 4, 4}));
    // Not a write in any turn: the first game's turns (after the title and
    // the start) saw none, the second's (after its start) the first game's.
    for (const auto& [keyWaits, writes] : quit.writesAtDelays)
        EXPECT_EQ(writes, keyWaits <= 2 ? 0 : 2) << "after " << keyWaits << " waits for a key";
    const kit::GamesTable t = storedGames();
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.best[0].score, 0);
    EXPECT_EQ(t.best[0].length, 30);
    EXPECT_STREQ(t.best[0].platform, "headless");
    EXPECT_TRUE(t.hasLast);
    EXPECT_GE(t.last.when, t.best[0].when);
    // No settings changed, so none are written.
    EXPECT_FALSE(kit::headlessStoreHas(Piece::SETTINGS));
    EXPECT_EQ(kit::dataPendingGames(), 0);
}

// The hash of every picture presented, for the run below.
std::vector<std::uint64_t> hashes;

// What the game relies on: recordgame returns at once, draws nothing and
// reads nothing; the kit's data touches neither the picture nor the pace.
TEST_F(PlayerData, TheGamePlaysTheSameWithDataKeptOrNowhereToKeepIt) {
    const auto run = [this](bool nowhere) {
        SetUp();
        kit::headlessStoreNowhere(nowhere);
        hashes.clear();
        kit::observePresents([](const kit::Rect*, int) { hashes.push_back(kit::canvasHash()); });
        play(2);
        kit::observePresents(nullptr);
        hashes.push_back(static_cast<std::uint64_t>(kit::headlessNowMs()));
        return std::vector<std::uint64_t>(hashes);
    };
    const std::vector<std::uint64_t> kept = run(false);
    const std::vector<std::uint64_t> nowhere = run(true);
    EXPECT_GT(kept.size(), 10u);
    EXPECT_EQ(kept, nowhere);
    // Said once, for the two games and the end together.
    const std::vector<std::string> lines = kit::headlessDataLines();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(countContaining(lines, "cannot keep the player's data: there is nowhere to keep it"),
              1);
    EXPECT_FALSE(kit::headlessStoreHas(Piece::GAMES));
}

void recordGames(const std::vector<int>& scores) {
    for (int s : scores) recordgame(s, s / 10 + 30);
}

TEST_F(PlayerData, TheTableKeepsTheTenBestAcrossRunsAndTellsWhatEntered) {
    kit::headlessStoreSet(Piece::GAMES, gamesFile({900, 500, 100}));
    kit::dataOpen(kit::platformStorage());
    recordGames({700, 50});
    kit::dataWriteDue();
    kit::GamesTable t = storedGames();
    ASSERT_EQ(t.count, 5);
    const int want[] = {900, 700, 500, 100, 50};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.best[i].score, want[i]) << i;
    EXPECT_EQ(t.last.score, 50);
    kit::dataClose();
    EXPECT_EQ(kit::headlessDataLines(),
              (std::vector<std::string>{"2 of your games entered your ten best, the best of them "
                                        "700 points at number 2"}));

    // The next run, on a full table: one game, which enters at the top.
    kit::headlessReset();
    kit::headlessStoreSet(Piece::GAMES, gamesFile({900, 700, 500, 100, 50, 40, 30, 20, 10, 5}));
    kit::dataOpen(kit::platformStorage());
    recordGames({1000});
    kit::dataClose();
    t = storedGames();
    EXPECT_EQ(t.count, 10);
    EXPECT_EQ(t.best[0].score, 1000);
    EXPECT_EQ(t.best[9].score, 10);
    EXPECT_EQ(kit::headlessDataLines(),
              (std::vector<std::string>{"your game of 1000 points is number 1 of your ten best"}));

    // One that enters nowhere is the last game, and nothing is told.
    kit::headlessReset();
    kit::headlessStoreSet(Piece::GAMES, gamesFile({900, 700, 500, 100, 50, 40, 30, 20, 10, 5}));
    kit::dataOpen(kit::platformStorage());
    recordGames({5});
    kit::dataClose();
    t = storedGames();
    EXPECT_EQ(t.best[9].score, 5);
    EXPECT_EQ(t.best[9].length, 40);  // the old 5, which came first
    EXPECT_EQ(t.last.length, 30);
    EXPECT_TRUE(kit::headlessDataLines().empty());
}

// A full disk: told once however often it fails; the games wait in memory
// and are written once a write works again.
TEST_F(PlayerData, GamesWaitInMemoryWhileWritesFailAndAreWrittenWhenOneWorks) {
    kit::dataOpen(kit::platformStorage());
    kit::headlessStoreFailWrites(true);
    recordGames({30});
    kit::dataWriteDue();
    recordGames({60});
    kit::dataWriteDue();
    EXPECT_EQ(kit::dataPendingGames(), 2);
    EXPECT_EQ(countContaining(kit::headlessDataLines(),
                              "cannot keep the player's data: the disk is full"),
              1);
    EXPECT_EQ(kit::headlessDataLines().size(), 1u);
    kit::headlessStoreFailWrites(false);
    kit::dataClose();
    EXPECT_EQ(kit::dataPendingGames(), 0);
    const kit::GamesTable t = storedGames();
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.best[0].score, 60);
    EXPECT_EQ(t.last.score, 60);
}

// A window that moves: its settings are written with a game's end and at
// the program's end, only when they changed, and never with --no-settings.
kit::Settings movedTo;
void windowMovedTo(kit::Settings& s) {
    s.placeKept = movedTo.placeKept;
    s.left = movedTo.left;
    s.top = movedTo.top;
    s.width = movedTo.width;
    s.height = movedTo.height;
    s.fullscreen = movedTo.fullscreen;
    // A backend never changes these; the kit keeps the settings' own.
    s.arrowKeys = !s.arrowKeys;
}

TEST_F(PlayerData, SettingsAreWrittenWithAGamesEndOrTheProgramsEndWhenTheyChanged) {
    kit::headlessStoreSet(Piece::SETTINGS, "quorvel settings 1\narrow-keys yes\n");
    kit::dataOpen(kit::platformStorage());
    EXPECT_TRUE(kit::startOptions.arrowKeys);
    movedTo = kit::dataStartSettings();
    kit::dataWatchWindow(windowMovedTo);
    kit::dataWriteDue();  // no game ended: nothing written, though due
    EXPECT_EQ(kit::headlessStoreWrites(), 0);
    recordGames({10});
    kit::dataWriteDue();  // the game; the settings had not changed
    EXPECT_EQ(kit::headlessStoreWrites(), 1);
    movedTo.placeKept = true;
    movedTo.left = 300;
    movedTo.top = 200;
    movedTo.width = 800;
    movedTo.height = 600;
    movedTo.fullscreen = true;
    kit::dataClose();
    EXPECT_EQ(kit::headlessStoreGet(Piece::SETTINGS),
              "quorvel settings 1\nwindow 300 200 800 600\nmaximised no\nfullscreen yes\n"
              "integer-scale no\narrow-keys yes\n");
    EXPECT_EQ(kit::headlessStoreWrites(), 2);
    kit::dataClose();  // once only
    EXPECT_EQ(kit::headlessStoreWrites(), 2);

    // --no-settings: the defaults, and nothing written, though the window moved.
    kit::headlessReset();
    kit::headlessStoreSet(Piece::SETTINGS, "quorvel settings 1\narrow-keys yes\nfullscreen yes\n");
    kit::startOptions.noSettings = true;
    kit::dataOpen(kit::platformStorage());
    EXPECT_FALSE(kit::startOptions.arrowKeys);
    EXPECT_FALSE(kit::dataStartSettings().fullscreen);
    kit::dataWatchWindow(windowMovedTo);
    recordGames({10});
    kit::dataClose();
    EXPECT_EQ(kit::headlessStoreGet(Piece::SETTINGS),
              "quorvel settings 1\narrow-keys yes\nfullscreen yes\n");
    EXPECT_TRUE(kit::headlessStoreHas(Piece::GAMES));
}

// The command line's on and off forms win over the settings for the run;
// what it leaves out comes from them.
TEST_F(PlayerData, TheCommandLineWinsOverTheSettingsItNames) {
    struct Case {
        const char* settings;
        bool said, saidValue;
        bool arrowKeys;
    };
    const Case cases[] = {
        {"arrow-keys yes", false, false, true},
        {"arrow-keys yes", true, false, false},
        {"arrow-keys no", true, true, true},
        {"arrow-keys no", false, true, false},
    };
    for (const Case& c : cases) {
        kit::headlessReset();
        kit::headlessStoreSet(
            Piece::SETTINGS,
            std::string("quorvel settings 1\ninteger-scale yes\n") + c.settings + "\n");
        kit::startOptions.arrowKeysSaid = c.said;
        kit::startOptions.arrowKeys = c.saidValue;
        kit::dataOpen(kit::platformStorage());
        EXPECT_EQ(kit::startOptions.arrowKeys, c.arrowKeys) << c.settings << " said " << c.said;
        EXPECT_TRUE(kit::startOptions.integerScale);
    }
}

// One table of pieces that are not what the kit wrote, as the program
// meets them: one line each, the piece kept aside under a name that says
// why, what could be read of it kept (and written back), the game going on.
struct BadPiece {
    const char* what;
    Piece piece;
    std::string text;
    const char* aside;  // nullptr: not moved
    const char* line;   // part of the one line told
    int gamesKept;      // the best games in the table after the run's one game; for
                        // settings 1 when arrow-keys yes was read and written back
};

void PrintTo(const BadPiece& c, std::ostream* out) { *out << c.what; }

class BadPieces : public PlayerData, public ::testing::WithParamInterface<BadPiece> {};

TEST_P(BadPieces, AreKeptAsideWithOneLineAndTheGameGoesOn) {
    const BadPiece& c = GetParam();
    kit::headlessStoreSet(c.piece, c.text);
    play(1);
    const std::vector<std::string> lines = kit::headlessDataLines();
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
    EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(kit::pieceName(c.piece)), std::string::npos) << lines[0];
    const std::vector<std::string> aside = kit::headlessStoreAside();
    if (c.aside) {
        EXPECT_EQ(aside, std::vector<std::string>{c.aside});
        EXPECT_NE(lines[0].find(std::string("kept it as ") + c.aside), std::string::npos)
            << lines[0];
    } else {
        EXPECT_TRUE(aside.empty());
    }
    if (c.piece == Piece::GAMES && c.aside) {
        EXPECT_EQ(storedGames().count, c.gamesKept);
    }
    if (c.piece == Piece::SETTINGS) {
        // What could be read is written back as the title waits; when
        // nothing could be, nothing is written.
        ASSERT_EQ(kit::headlessStoreHas(Piece::SETTINGS), c.gamesKept == 1);
        const std::string now = kit::headlessStoreGet(Piece::SETTINGS);
        kit::Settings s;
        if (c.gamesKept == 1) {
            EXPECT_EQ(kit::readSettings(now.data(), now.size(), s).verdict, kit::Verdict::GOOD)
                << now;
            EXPECT_TRUE(s.arrowKeys) << now;
        }
    }
}

std::vector<BadPiece> badPieces() {
    return {
        {"games cut short", Piece::GAMES, gamesFile({800, 400}) + "best 9", "games.bad",
         "ends in the middle of a line", 3},
        {"games with a score out of range", Piece::GAMES,
         gamesFile({800}) + "best 99999999999 3 2026-12-30T10:00:00Z linux -\n", "games.bad",
         "line 3:", 2},
        {"games of a newer version", Piece::GAMES, "quorvel games 7\nbest 5 5 x y z\n",
         "games.newer", "newer than this game's 1", 1},
        {"binary garbage for games", Piece::GAMES, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
         "games.bad", "not plain text", 1},
        {"another program's file", Piece::GAMES, "<?xml version=\"1.0\"?>\n<scores/>\n",
         "games.bad", "not a QUORVEL games file", 1},
        {"games too large", Piece::GAMES, std::string(kit::GAMES_MAX_BYTES + 1, '#'), "games.bad",
         "larger than this game ever writes", 1},
        {"settings with an unknown line", Piece::SETTINGS,
         "quorvel settings 1\narrow-keys yes\nvolume 11\n", "settings.bad",
         "line 3: the line names no setting", 1},
        {"settings of a newer version", Piece::SETTINGS, "quorvel settings 2\narrow-keys yes\n",
         "settings.newer", "went on with the defaults", 0},
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, BadPieces, ::testing::ValuesIn(badPieces()), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

// A piece that cannot be read is there: it is neither kept aside nor
// written over, and the games wait in memory.
TEST_F(PlayerData, APieceThatCannotBeReadIsLeftAsItIs) {
    kit::headlessStoreSet(Piece::GAMES, gamesFile({800}));
    kit::headlessStoreUnreadable(Piece::GAMES, true);
    play(1);
    EXPECT_EQ(kit::headlessStoreGet(Piece::GAMES), gamesFile({800}));
    EXPECT_TRUE(kit::headlessStoreAside().empty());
    EXPECT_EQ(countContaining(kit::headlessDataLines(),
                              "cannot keep the player's data: games cannot be read"),
              1);
    EXPECT_EQ(kit::dataPendingGames(), 1);
}

TEST(PlayerDataScores, TheTableListsTheTenBestAndTheLastGame) {
    kit::headlessReset();
    char out[2048];
    ASSERT_TRUE(kit::scoresText(kit::platformStorage(), out, sizeof out));
    EXPECT_EQ(std::string(out), "No games of QUORVEL are kept yet (games).\n");

    kit::headlessStoreSet(Piece::GAMES,
                          gamesFile({1520, 7}) + "last 7 40 2026-12-30T10:00:00Z windows -\n");
    ASSERT_TRUE(kit::scoresText(kit::platformStorage(), out, sizeof out));
    const std::string text = out;
    EXPECT_EQ(
        text.rfind("The ten best games of QUORVEL, kept in games:\nRank       Score   Length  "
                   "Date        Time   Platform\n",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find("\n   1        1520       40  2026-12-30  "), std::string::npos) << text;
    EXPECT_NE(text.find("\n   2           7       40  2026-12-30  "), std::string::npos) << text;
    EXPECT_NE(text.find("\nThe last game: 7 points, length 40, on 2026-12-30 at "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(", windows.\n"), std::string::npos) << text;
    EXPECT_TRUE(kit::headlessDataLines().empty());
    // What does not fit is refused, not cut.
    EXPECT_FALSE(kit::scoresText(kit::platformStorage(), out, 100));

    // A bad table is shown as far as it can be read, with its one line.
    kit::headlessStoreSet(Piece::GAMES, gamesFile({300}) + "best x\n");
    ASSERT_TRUE(kit::scoresText(kit::platformStorage(), out, sizeof out));
    EXPECT_NE(std::string(out).find("\n   1         300"), std::string::npos) << out;
    EXPECT_EQ(countContaining(kit::headlessDataLines(), "games, line 3: "), 1);
    EXPECT_TRUE(kit::headlessStoreAside().empty());
}

}  // namespace
