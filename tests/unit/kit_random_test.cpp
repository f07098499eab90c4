// The game's rand and srand taken by the kit at link time: this program
// links the game's library and so its --wrap options (without them it
// would not link, for want of __real_rand, or would fail the wrap's tests
// here). Outside a replay the C library answers and the wrapper keeps the
// seed and the count; a replay answers every rand from the chosen
// emulation; and the emulation of this platform's own library draws its
// numbers exactly.
#include "support/headless_fixture.h"
#include "support/rand_checks.h"

#include "graphics/kit_testing.h"
#include "playfield/playfield.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr kit::RandGenerator GENERATORS[] = {kit::RandGenerator::RAND_GLIBC,
                                             kit::RandGenerator::RAND_MSVCRT,
                                             kit::RandGenerator::RAND_EMSCRIPTEN};

const char* nameOf(kit::RandGenerator generator) {
    switch (generator) {
    case kit::RandGenerator::RAND_GLIBC: return "glibc";
    case kit::RandGenerator::RAND_MSVCRT: return "msvcrt";
    case kit::RandGenerator::RAND_EMSCRIPTEN: return "emscripten";
    }
    return "?";
}

TEST(OwnRand, EmulationDrawsTheCLibrarysNumbers) {
    for (unsigned seed : randcheck::SEEDS) {
        std::optional<randcheck::Difference> d = randcheck::firstDifference(seed, randcheck::DRAWS);
        if (d) {
            ADD_FAILURE() << nameOf(kit::ownRandGenerator()) << " after srand(" << seed
                          << "): draw " << d->draw << " is " << d->library << ", emulated "
                          << d->emulation;
        }
    }
}

class RandWrap : public ::testing::Test {
protected:
    void TearDown() override { kit::randOwn(); }
};

TEST_F(RandWrap, PassesCallsOnAndKeepsTheSeedAndTheCount) {
    for (unsigned seed : {7u, 0u, 4294967295u}) {
        std::srand(seed);
        EXPECT_EQ(kit::randSeed(), seed);
        EXPECT_EQ(kit::randDraws(), 0u);
        int drawn[3] = {std::rand(), std::rand(), std::rand()};
        EXPECT_EQ(kit::randDraws(), 3u);
        EXPECT_EQ(kit::randGenerator(), kit::ownRandGenerator());
        __real_srand(seed);
        for (int number : drawn) EXPECT_EQ(number, __real_rand()) << "after srand(" << seed << ")";
    }
}

TEST_F(RandWrap, TakesTheGameLibrarysCalls) {
    grid::clearField();
    std::srand(5);
    placeObstacles();  // four draws a segment, in the game's library
    EXPECT_EQ(kit::randDraws(), 200u);
    EXPECT_EQ(kit::randSeed(), 5u);
}

TEST_F(RandWrap, AReplayDrawsFromTheChosenEmulation) {
    struct Start {
        unsigned seed;
        std::uint64_t skip;
    };
    const Start starts[] = {{0, 0}, {1797638400, 0}, {1797638400, 1234}, {4294967295u, 1}};
    for (kit::RandGenerator generator : GENERATORS) {
        for (Start start : starts) {
            SCOPED_TRACE(::testing::Message()
                         << nameOf(generator) << " seed " << start.seed << " skip " << start.skip);
            kit::randReplay(generator, start.seed, start.skip);
            EXPECT_TRUE(kit::randReplaying());
            EXPECT_EQ(kit::randGenerator(), generator);
            // Every srand in a replay, whatever its argument, starts the
            // chosen sequence again.
            for (unsigned ignored : {start.seed + 1, 99u}) {
                std::srand(ignored);
                EXPECT_EQ(kit::randSeed(), start.seed);
                EXPECT_EQ(kit::randDraws(), start.skip);
                randcheck::Emulation expected(generator, start.seed);
                for (std::uint64_t i = 0; i < start.skip; ++i) expected.next();
                for (int i = 0; i < 1000; ++i) {
                    int number = std::rand();
                    if (number != expected.next()) {
                        ADD_FAILURE() << "draw " << start.skip + i << " is " << number;
                        break;
                    }
                }
                EXPECT_EQ(kit::randDraws(), start.skip + 1000);
            }
        }
    }
}

TEST_F(RandWrap, GivesTheLibraryBackAsTheReplayFoundIt) {
    __real_srand(9);
    __real_rand();
    int second = __real_rand();
    std::srand(9);
    std::rand();
    for (kit::RandGenerator generator : GENERATORS) {
        kit::randReplay(generator, 3, 10);
        std::srand(11);
        for (int i = 0; i < 50; ++i) std::rand();
        kit::randOwn();
        EXPECT_FALSE(kit::randReplaying());
        EXPECT_EQ(kit::randSeed(), 9u) << nameOf(generator);
        EXPECT_EQ(kit::randDraws(), 1u) << nameOf(generator);
    }
    EXPECT_EQ(std::rand(), second);
}

TEST_F(RandWrap, AReplayOfTheOwnGeneratorLaysTheLevelOfItsSeed) {
    for (unsigned seed : {1797638400u, 20261218u}) {
        grid::buildLevel(seed);
        grid::Grid played = grid::copyField();
        kit::randReplay(kit::ownRandGenerator(), seed, 0);
        grid::buildLevel(seed + 1);  // the argument goes unheeded
        grid::Grid replayed = grid::copyField();
        EXPECT_EQ(std::memcmp(played.at, replayed.at, sizeof played.at), 0) << "seed " << seed;
        kit::randOwn();
    }
}

}  // namespace
