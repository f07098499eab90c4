// Recordings made and replayed by the whole program on the headless kit:
// the fuzz corpus's scripted games (every cookie kind, crashes and the
// continue prompt, a second and third game after "y", a flood of keys)
// each recorded as it plays, then each game replayed as a run's first
// showing the original's pictures at every present, at its pace; the
// games of a run replayed one after another; a game of another platform's
// generator; the player's keys kept from the game, ESC ending it, F
// watching faster; and a recording that does not fit its game stopping.
#include "support/recorded_run.h"

#include "display/status.h"
#include "game/game_state.h"
#include "graphics/kit_testing.h"
#include "graphics/replay.h"
#include "playfield/playfield.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using recorded::expectedOf;
using recorded::firstDifference;
using recorded::Played;
using recorded::Present;
using recorded::record;
using recorded::replay;
using recorded::TypedKey;

const fs::path CORPUS = fs::path(QUORVEL_FUZZ_DIR) / "corpus";

std::vector<std::uint8_t> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const SCRIPTS[] = {"every_cookie_kind", "crash_and_continue", "several_games",
                               "long_life",         "trail_wraps",        "fill_spawn_region"};

class ReplayScript : public ::testing::TestWithParam<const char*> {};

TEST_P(ReplayScript, EachGameReplaysAsARunsFirstAtEveryPresentAndAtItsPace) {
    const std::unique_ptr<Played> original = record(readFile(CORPUS / GetParam()));
    ASSERT_FALSE(original->recordings.empty());
    for (std::size_t k = 0; k < original->recordings.size(); ++k) {
        SCOPED_TRACE("game " + std::to_string(k + 1) + " of " +
                     std::to_string(original->recordings.size()));
        ASSERT_FALSE(original->recordings[k].empty()) << "not recorded";
        const std::unique_ptr<Played> watched = replay(original->recordings[k]);
        EXPECT_TRUE(watched->ended);
        EXPECT_EQ(watched->status, 0) << watched->line;
        const std::vector<Present> want = expectedOf(*original, k);
        const std::ptrdiff_t d = firstDifference(watched->presents, want);
        EXPECT_EQ(d, -1) << "present " << d << " of " << want.size() << " differs ("
                         << watched->presents.size() << " made)";
        // A replay is never recorded.
        EXPECT_EQ(kit::recorderGamesEnded(), 1);
        EXPECT_EQ(kit::recorderRecordingsMade(), 0);
        std::size_t size = 1;
        kit::recorderLastGame(&size);
        EXPECT_EQ(size, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, ReplayScript, ::testing::ValuesIn(SCRIPTS),
                         [](const auto& info) { return std::string(info.param); });

// The games of a run, joined into one recording, play one after another:
// each "Play again?" is answered as it was, and each game draws from where
// the recording says it started.
TEST(Replay, TheGamesOfARunReplayOneAfterAnother) {
    const std::unique_ptr<Played> original = record(readFile(CORPUS / "several_games"));
    ASSERT_GE(original->recordings.size(), 3u);
    kit::Recording joined;
    std::vector<kit::Recording> each(original->recordings.size());
    for (std::size_t k = 0; k < original->recordings.size(); ++k) {
        ASSERT_TRUE(kit::readRecording(original->recordings[k].data(),
                                       original->recordings[k].size(), each[k])
                        .ok);
        joined.game[joined.games++] = each[k].game[0];
        joined.generator = each[k].generator;
        joined.seed = each[k].seed;
    }
    std::vector<std::uint8_t> bytes(kit::RECORDING_MAX_BYTES);
    bytes.resize(kit::writeRecording(joined, bytes.data(), bytes.size()));
    ASSERT_FALSE(bytes.empty());
    const std::unique_ptr<Played> watched = replay(bytes);
    EXPECT_EQ(watched->status, 0) << watched->line;
    const std::vector<Present> want(
        original->presents.begin(),
        original->presents.begin() + static_cast<std::ptrdiff_t>(original->presentsAtEnd.back()) +
            1);
    const std::ptrdiff_t d = firstDifference(watched->presents, want, false);
    EXPECT_EQ(d, -1) << "present " << d << " of " << want.size() << " differs";
}

// A game played with another C library's rand, as under Windows or on the
// page, replays here from the recorded generator.
TEST(Replay, AGameOfEachGeneratorReplaysFromItsGenerator) {
    for (kit::RandGenerator g : {kit::RandGenerator::RAND_GLIBC, kit::RandGenerator::RAND_MSVCRT,
                                 kit::RandGenerator::RAND_EMSCRIPTEN}) {
        SCOPED_TRACE(static_cast<int>(g));
        const std::unique_ptr<Played> original = record(readFile(CORPUS / "crash_and_continue"), g);
        ASSERT_FALSE(original->recordings.empty());
        kit::Recording r;
        ASSERT_TRUE(
            kit::readRecording(original->recordings[0].data(), original->recordings[0].size(), r)
                .ok);
        EXPECT_EQ(r.generator, g);
        const std::unique_ptr<Played> watched = replay(original->recordings[0]);
        EXPECT_EQ(watched->status, 0) << watched->line;
        EXPECT_EQ(firstDifference(watched->presents, expectedOf(*original, 0)), -1);
    }
}

class Watching : public ::testing::Test {
protected:
    void SetUp() override {
        original = record(readFile(CORPUS / "crash_and_continue"));
        ASSERT_FALSE(original->recordings.empty());
        want = expectedOf(*original, 0);
    }
    std::unique_ptr<Played> original;
    std::vector<Present> want;
};

// Keys typed while watching, the game's own among them (a turn, a quit,
// the continue prompt's space, "y"), change nothing it shows.
TEST_F(Watching, ThePlayersKeysDoNotReachTheGame) {
    std::vector<TypedKey> typed;
    const char keys[] = "8q 4y6.,n";
    for (int i = 0; i < 40; ++i) typed.push_back({150 + 437 * i, keys[i % 9]});
    const std::unique_ptr<Played> watched = replay(original->recordings[0], typed);
    EXPECT_EQ(watched->status, 0) << watched->line;
    EXPECT_EQ(firstDifference(watched->presents, want), -1);
}

TEST_F(Watching, EscEndsTheReplayAtOnce) {
    const std::int64_t atMs = (want[want.size() / 2].us) / 1000;
    const std::unique_ptr<Played> watched = replay(original->recordings[0], {{atMs, 27}});
    EXPECT_TRUE(watched->ended);
    EXPECT_EQ(watched->status, 0);
    ASSERT_LT(watched->presents.size(), want.size());
    // It ended at the first wait after the key came, with what it showed
    // so far the original's.
    EXPECT_LE(kit::headlessNowUs(), atMs * 1000 + SLOWEST_DELAY * 1000);
    const std::vector<Present> shown(
        want.begin(), want.begin() + static_cast<std::ptrdiff_t>(watched->presents.size()));
    EXPECT_EQ(firstDifference(watched->presents, shown), -1);
}

// F doubles the pace, a second F doubles it again, a third goes back: the
// same pictures, each gap between two presents a half, a quarter, whole.
TEST_F(Watching, FasterPlaysTheSamePicturesAtTwiceAndFourTimesThePace) {
    const std::int64_t endUs = want.back().us;
    const std::int64_t at[3] = {endUs / 5 / 1000, endUs / 2 / 1000, endUs * 3 / 4 / 1000};
    const std::unique_ptr<Played> watched =
        replay(original->recordings[0], {{at[0], 'f'}, {at[1], 'F'}, {at[2], 'f'}});
    EXPECT_EQ(watched->status, 0) << watched->line;
    ASSERT_EQ(watched->presents.size(), want.size());
    EXPECT_EQ(firstDifference(watched->presents, want, false), -1);
    int counted[3] = {0, 0, 0};
    for (std::size_t i = 2; i < want.size(); ++i) {
        const std::int64_t t = watched->presents[i - 1].us;
        const std::int64_t gap = watched->presents[i].us - t;
        const std::int64_t wantGap = want[i].us - want[i - 1].us;
        // Gaps wholly within one pace.
        const int pace = t > at[2] * 1000 ? 1 : t > at[1] * 1000 ? 4 : t > at[0] * 1000 ? 2 : 1;
        if (t <= at[0] * 1000 + 200000 && t > at[0] * 1000 - 200000) continue;
        if (t <= at[1] * 1000 + 200000 && t > at[1] * 1000 - 200000) continue;
        if (t <= at[2] * 1000 + 200000 && t > at[2] * 1000 - 200000) continue;
        if (t <= at[0] * 1000 || t > at[2] * 1000) continue;
        EXPECT_NEAR(static_cast<double>(gap), static_cast<double>(wantGap) / pace, 1.0)
            << "present " << i << " at pace " << pace;
        ++counted[pace == 2 ? 0 : 1];
    }
    EXPECT_GT(counted[0], 20);
    EXPECT_GT(counted[1], 20);
}

// A recording that plays otherwise than its game stops with one line.
TEST_F(Watching, ARecordingThatDoesNotFitItsGameStopsWithOneLine) {
    // A game with kbhits after its last entry: each game's key drain ends
    // on one answering 0.
    std::size_t lost = original->recordings.size();
    std::vector<kit::Recording> games(original->recordings.size());
    for (std::size_t k = 0; k < games.size(); ++k) {
        const std::vector<std::uint8_t>& bytes = original->recordings[k];
        ASSERT_TRUE(kit::readRecording(bytes.data(), bytes.size(), games[k]).ok);
        if (games[k].game[0].trailing > 0) lost = k;
    }
    ASSERT_LT(lost, games.size());
    struct Case {
        const char* what;
        void (*change)(kit::RecordedGame& g);
        const char* line;
    } cases[] = {
        {"another score", [](kit::RecordedGame& g) { g.score += 10; }, "score differs"},
        {"a game drawn from further on", [](kit::RecordedGame& g) { g.drawsBefore += 1; }, ""},
        {"its end a call later", [](kit::RecordedGame& g) { g.endedAfter += 1; },
         "ended before its recorded end"},
        {"its end a call sooner", [](kit::RecordedGame& g) { g.endedAfter -= 1; },
         "went on past its recorded end"},
        {"a kbhit fewer in the key drain", [](kit::RecordedGame& g) { g.trailing -= 1; },
         "a kbhit after the recorded key drain"},
        {"more kbhits in the key drain", [](kit::RecordedGame& g) { g.trailing += 3; },
         "a getch where kbhit was recorded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kit::Recording changed = games[lost];
        c.change(changed.game[0]);
        std::vector<std::uint8_t> bytes(kit::RECORDING_MAX_BYTES);
        bytes.resize(kit::writeRecording(changed, bytes.data(), bytes.size()));
        const std::unique_ptr<Played> watched = replay(bytes);
        EXPECT_TRUE(watched->ended);
        EXPECT_EQ(watched->status, 1);
        EXPECT_NE(watched->line.find("went astray"), std::string::npos) << watched->line;
        EXPECT_NE(watched->line.find(c.line), std::string::npos) << watched->line;
        EXPECT_EQ(watched->line.find('\n'), std::string::npos);
    }
}

// The player's data after a run, as the headless store keeps it.
struct Kept {
    std::string settings, games;
    std::map<std::string, std::string> recordings;
    bool operator==(const Kept&) const = default;
};

Kept keptNow() {
    return {kit::headlessStoreGet(kit::Piece::SETTINGS), kit::headlessStoreGet(kit::Piece::GAMES),
            kit::headlessStoreRecordings()};
}

void keep(const Kept& kept) {
    if (!kept.settings.empty()) kit::headlessStoreSet(kit::Piece::SETTINGS, kept.settings);
    kit::headlessStoreSet(kit::Piece::GAMES, kept.games);
    for (const auto& [name, text] : kept.recordings) kit::headlessStoreSetRecording(name, text);
}

kit::GamesTable tableOf(const Kept& kept) {
    kit::GamesTable t;
    kit::readGames(kept.games.data(), kept.games.size(), t);
    return t;
}

// A run of `games` quick games (each quit at its first turns, 'y' at each
// prompt but the last), each scoring 0, so the earlier ranks higher.
std::vector<std::uint8_t> quickGames(int games) {
    std::vector<std::uint8_t> script = {1, 0, 0, 0, 0, ' '};
    for (int g = 0; g < games; ++g) {
        const std::uint8_t more[] = {
            0, ' ', 40, 'q', 0, static_cast<std::uint8_t>(g + 1 < games ? 'y' : 'n')};
        script.insert(script.end(), std::begin(more), std::end(more));
    }
    script.push_back(0);
    script.push_back(' ');
    return script;
}

// A replay as --replay runs it, with the player's data `kept` in the store:
// what it showed, how it ended, and the data after it.
struct Watched {
    std::unique_ptr<Played> played;
    Kept after;
    int writes = 0;
};

Watched watchKept(const char* which, const Kept& kept) {
    static GameState state;
    Watched w;
    w.played = std::make_unique<Played>();
    kit::headlessReset();
    std::memset(playfield, 0, sizeof playfield);
    score = 0;
    state = GameState{};
    keep(kept);
    const int writesBefore = kit::headlessStoreWrites();
    static Played* shown = nullptr;
    shown = w.played.get();
    kit::observePresents([](const kit::Rect*, int) {
        shown->presents.push_back({kit::canvasHash(), kit::headlessNowUs()});
    });
    kit::headlessCapRun(FUZZ_CAP.maxMs, FUZZ_CAP.maxDelays);
    kit::startOptions.replay = which;
    try {
        runProgram(state);
    } catch (const kit::ProgramEnded& e) {
        w.played->ended = true;
        w.played->status = e.status;
        w.played->line = e.what();
    } catch (const kit::KeyScriptEmpty&) {
    }
    kit::startOptions.replay = nullptr;
    w.after = keptNow();
    w.writes = kit::headlessStoreWrites() - writesBefore;
    return w;
}

// The last game and the ten best keep their recordings, and no other game
// does: twelve games of equal scores rank as they came, so the eleventh
// is neither among the best nor the last once the twelfth has ended.
TEST(KeptRecordings, TheLastGameAndTheTenBestKeepTheirRecordingsAndNoOthers) {
    const std::unique_ptr<Played> original = record(quickGames(12));
    ASSERT_EQ(original->recordings.size(), 12u);
    const Kept kept = keptNow();
    const kit::GamesTable t = tableOf(kept);
    ASSERT_EQ(t.count, kit::BEST_GAMES);
    ASSERT_TRUE(t.hasLast);
    std::set<std::string> named = {t.last.recording};
    for (int i = 0; i < t.count; ++i) {
        ASSERT_STRNE(t.best[i].recording, "") << "game " << i + 1;
        named.insert(t.best[i].recording);
    }
    EXPECT_EQ(named.size(), 11u);
    std::set<std::string> keptNames;
    for (const auto& [name, text] : kept.recordings) keptNames.insert(name);
    EXPECT_EQ(keptNames, named);
    // Each is the recording the game made, as its text.
    const auto textOf = [](const std::vector<std::uint8_t>& bytes) {
        std::vector<char> text(kit::RECORDING_TEXT_MAX + 1);
        return std::string(
            text.data(), kit::recordingText(bytes.data(), bytes.size(), text.data(), text.size()));
    };
    EXPECT_EQ(kept.recordings.at(t.best[0].recording), textOf(original->recordings[0]));
    EXPECT_EQ(kept.recordings.at(t.last.recording), textOf(original->recordings[11]));
}

// --replay best, last and a rank play those games from the player's data,
// as they were played, and change nothing kept.
TEST(KeptRecordings, BestLastAndARankReplayTheirGamesAndChangeNothingKept) {
    const std::unique_ptr<Played> original = record(readFile(CORPUS / "several_games"));
    ASSERT_GE(original->recordings.size(), 3u);
    const Kept kept = keptNow();
    const kit::GamesTable t = tableOf(kept);
    for (const char* which : {"best", "last", "2", "3"}) {
        SCOPED_TRACE(which);
        // The game it names: by its recording, among the run's.
        const char* name = std::string(which) == "last"   ? t.last.recording
                           : std::string(which) == "best" ? t.best[0].recording
                                                          : t.best[std::atoi(which) - 1].recording;
        std::size_t k = 0;
        std::vector<char> text(kit::RECORDING_TEXT_MAX + 1);
        while (k < original->recordings.size() &&
               std::string(text.data(), kit::recordingText(original->recordings[k].data(),
                                                           original->recordings[k].size(),
                                                           text.data(), text.size())) !=
                   kept.recordings.at(name))
            ++k;
        ASSERT_LT(k, original->recordings.size());
        const Watched w = watchKept(which, kept);
        EXPECT_EQ(w.played->status, 0) << w.played->line;
        EXPECT_EQ(firstDifference(w.played->presents, expectedOf(*original, k)), -1);
        EXPECT_EQ(w.writes, 0);
        EXPECT_TRUE(w.after == kept) << "the player's data changed";
    }
}

// What cannot be watched is one line, and nothing else happens: no
// present, nothing written.
TEST(KeptRecordings, AGameNotKeptOrKeptWithoutItsRecordingIsOneLine) {
    const std::unique_ptr<Played> original = record(quickGames(3));
    const Kept kept = keptNow();
    const kit::GamesTable t = tableOf(kept);
    Kept lost = kept;
    lost.recordings.erase(t.best[1].recording);
    Kept without = kept;
    std::string games = kept.games;
    games.replace(games.rfind(t.last.recording), std::strlen(t.last.recording), "-");
    without.games = games;
    const struct {
        const char* which;
        Kept data;
        const char* line;
    } cases[] = {
        {"best", Kept{}, "cannot replay the best game: no game is kept"},
        {"7", kept, "cannot replay game 7 of the ten best: 3 are kept"},
        {"2", lost, "cannot replay game 2 of the ten best: its recording is gone"},
        {"last", without, "cannot replay the last game: it was kept without its recording"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.which);
        const Watched w = watchKept(c.which, c.data);
        EXPECT_EQ(w.played->status, 1);
        EXPECT_EQ(w.played->line, c.line);
        EXPECT_TRUE(w.played->presents.empty());
        EXPECT_EQ(w.writes, 0);
    }
}

// A game too long to record is kept without one, and the player is told
// once a run, however many such games there are.
TEST(KeptRecordings, AGameTooLongToRecordIsKeptWithoutOneAndToldOnce) {
    kit::headlessReset();
    int driver = DETECT, mode = 0;
    kit::headlessKeyOnWait(' ');
    initgraph(&driver, &mode, "");
    for (int game = 0; game < 2; ++game) {
        kit::dataGameEnded(100 * game, 30);
        kit::dataGameRecorded(nullptr, 0);
        kit::dataWriteDue();
    }
    const kit::GamesTable t = tableOf(keptNow());
    ASSERT_EQ(t.count, 2);
    EXPECT_STREQ(t.best[0].recording, "");
    EXPECT_TRUE(kit::headlessStoreRecordings().empty());
    std::vector<std::string> told;
    for (const std::string& line : kit::headlessDataLines())
        if (line.find("too long to record") != std::string::npos) told.push_back(line);
    EXPECT_EQ(told.size(), 1u);
}

std::vector<std::string> tableNames() {
    std::ifstream in(fs::path(QUORVEL_REPLAY_DIR) / "table.txt");
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

// Every recording of the table (made in the headless kit, the window, under
// Wine and in the browsers) replays here present for present as it showed
// where it was recorded: presents/ keeps each one's presents as the
// recording's own platform showed them and its tests checked, which the
// references of the Windows and browser builds are held to as well.
class ReplayTable : public ::testing::TestWithParam<std::string> {};

TEST_P(ReplayTable, ShowsWhatItsPlatformShowed) {
    const fs::path dir = QUORVEL_REPLAY_DIR;
    const std::unique_ptr<Played> watched = replay(readFile(dir / "recordings" / GetParam()));
    EXPECT_EQ(watched->refused, "");
    EXPECT_EQ(watched->status, 0) << watched->line;
    std::ifstream in(dir / "presents" / (fs::path(GetParam()).stem().string() + ".txt"));
    std::vector<std::uint32_t> want;
    for (std::string line; std::getline(in, line);)
        want.push_back(static_cast<std::uint32_t>(std::stoul(line, nullptr, 16)));
    ASSERT_FALSE(want.empty());
    std::vector<std::uint32_t> got;
    for (const Present& p : watched->presents) got.push_back(p.hash);
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(i, want.size()) << "present " << i << " differs";
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayTable, ::testing::ValuesIn(tableNames()),
                         [](const auto& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
