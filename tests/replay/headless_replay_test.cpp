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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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
