// The fuzz target's inputs in the ordinary suite: a hand-written script plays
// as written, and every seed of the corpus replays with every rule kept and
// does what its name says. An input the fuzzer finds a fault with belongs
// here too, as a fixture with a test of its own.
#include "data_checks.h"
#include "support/cells.h"
#include "support/program_script.h"

#include "graphics/data_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Replayed {
    std::unique_ptr<ScriptRun> run = std::make_unique<ScriptRun>();
};

Replayed replay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    static GameState* state = new GameState;
    ScriptPlayer player;
    player.load(bytes.data(), bytes.size());
    Replayed out;
    out.run->watch.detail = true;
    runScript(*state, player, *out.run, FUZZ_CAP, false);
    return out;
}

ScriptRun& replayBytes(const std::vector<std::uint8_t>& bytes, ScriptRun& run) {
    static GameState* state = new GameState;
    ScriptPlayer player;
    player.load(bytes.data(), bytes.size());
    run.watch.detail = true;
    runScript(*state, player, run, FUZZ_CAP, false);
    return run;
}

// Keys waited for take their turn after the timed keys ahead of them, and
// timed keys count from the moment the key before them was taken.
TEST(KeyScript, PlaysAsWritten) {
    auto run = std::make_unique<ScriptRun>();
    // Title and start key, a 'q' one slowest turn after the start, the
    // game-over prompt, the closing screen.
    replayBytes({7, 0, 0, 0, 0, 'x', 0, 's', 33, 'q', 0, 'n', 0, 'g'}, *run);
    EXPECT_EQ(run->end, RunEnd::PROGRAM_ENDED);
    EXPECT_EQ(run->watch.stats.games, 1);
    // The 'q' arrives as the first turn's delay ends: the second turn reads it.
    EXPECT_EQ(run->watch.stats.turns, 2);
    EXPECT_EQ(run->watch.stats.gamesQuit, 1);
    EXPECT_EQ(kit::headlessNowMs(), 2 * SLOWEST_DELAY);

    // Without its closing key the run ends where the script does; a
    // trailing odd byte is ignored.
    run = std::make_unique<ScriptRun>();
    replayBytes({7, 0, 0, 0, 0, 'x', 0, 's', 33, 'q', 0, 'n', 0}, *run);
    EXPECT_EQ(run->end, RunEnd::SCRIPT_ENDED);
    EXPECT_EQ(run->watch.stats.closingShown, 0);
}

const fs::path CORPUS = fs::path(QUORVEL_FUZZ_DIR) / "corpus";

struct Seed {
    const char* name;
    bool (*does)(const RunStats& s);
    const char* what;
};

const Seed SEEDS[] = {
    {"several_games",
     [](const RunStats& s) {
         return s.games >= 3 && s.gamesQuit >= 1 && s.gamesLost >= 1 && s.closingShown == 1 &&
                s.fullestQueue == 255 && s.eaten[CELL_CRASH] >= 1;
     },
     "three games, one quit, one lost, a flood that fills the queue, the 'b' mark crossed, the "
     "closing screen"},
    {"crash_and_continue",
     [](const RunStats& s) {
         return s.games == 2 && s.restarts >= 3 && s.gamesQuit == 1 && s.gamesLost == 1;
     },
     "crashes answered by going on and by quitting, a game lost"},
    {"every_cookie_kind",
     [](const RunStats& s) {
         for (std::int32_t code : COOKIE_KINDS) {
             if (s.eaten[code] == 0) return false;
         }
         return true;
     },
     "every cookie kind eaten"},
    {"long_life",
     [](const RunStats& s) { return s.longestLife >= 1000 && s.longestSerpent >= 200; },
     "a life of 1,000 turns and more, a serpent of 200 slots and more"},
    {"trail_wraps",
     [](const RunStats& s) { return s.trailWraps >= 1 && s.longestLife > TRAIL_SIZE; },
     "one life longer than the Trail, whose head index wraps past its last slot"},
    {"fill_spawn_region",
     [](const RunStats& s) { return s.spawnRegionFull >= 1 && s.eatenInFullRegion >= 1; },
     "the spawn region full at the end of a turn, and a cookie eaten while it is full"},
};

// Names the seed in test listings, in place of the bytes of the record.
void PrintTo(const Seed& seed, std::ostream* out) { *out << seed.name; }

class CorpusSeed : public ::testing::TestWithParam<Seed> {};

TEST_P(CorpusSeed, ReplaysWithEveryRuleKeptAndDoesWhatItsNameSays) {
    const Seed& seed = GetParam();
    const Replayed r = replay(CORPUS / seed.name);
    EXPECT_NE(r.run->end, RunEnd::RULE_BROKEN) << r.run->watch.rules.broken;
    EXPECT_NE(r.run->end, RunEnd::CAPPED);
    EXPECT_TRUE(seed.does(r.run->watch.stats)) << seed.name << " should replay: " << seed.what;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusSeed, ::testing::ValuesIn(SEEDS),
                         [](const auto& info) { return std::string(info.param.name); });

// The data readers' seeds (data_fuzz.cpp): each keeps every rule of
// data_checks.h and is the kind of file its name says.
const fs::path DATA_CORPUS = fs::path(QUORVEL_FUZZ_DIR) / "data_corpus";

struct DataSeed {
    const char* name;
    kit::Verdict verdict;
};

void PrintTo(const DataSeed& seed, std::ostream* out) { *out << seed.name; }

const DataSeed DATA_SEEDS[] = {
    {"settings_whole", kit::Verdict::GOOD},    {"settings_by_hand", kit::Verdict::GOOD},
    {"settings_bad_lines", kit::Verdict::BAD}, {"settings_newer", kit::Verdict::NEWER},
    {"games_full_table", kit::Verdict::GOOD},  {"games_bounds", kit::Verdict::GOOD},
    {"games_bad_lines", kit::Verdict::BAD},    {"games_binary", kit::Verdict::BAD},
};

class DataCorpusSeed : public ::testing::TestWithParam<DataSeed> {};

TEST_P(DataCorpusSeed, KeepsEveryRuleAndIsTheFileItsNameSays) {
    const DataSeed& seed = GetParam();
    std::ifstream in(DATA_CORPUS / seed.name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << seed.name;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(fuzzing::checkDataInput(data, bytes.size()), "");
    const bool games = bytes[0] == 'g';
    EXPECT_EQ(games, std::string(seed.name).rfind("games", 0) == 0);
    kit::ReadReport r;
    if (games) {
        kit::GamesTable t;
        r = kit::readGames(bytes.data() + 1, bytes.size() - 1, t);
    } else {
        kit::Settings s;
        r = kit::readSettings(bytes.data() + 1, bytes.size() - 1, s);
    }
    EXPECT_EQ(r.verdict, seed.verdict) << r.why;
}

INSTANTIATE_TEST_SUITE_P(Corpus, DataCorpusSeed, ::testing::ValuesIn(DATA_SEEDS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
