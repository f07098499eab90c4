// The game's rand and srand taken by the kit at link time: this program
// links the game's library and so its --wrap options (without them it
// would not link, for want of __real_rand, or would fail the wrap's tests
// here). The C library answers and the wrapper keeps the seed and the
// count; and the emulation of this platform's own library draws its
// numbers exactly.
#include "support/headless_fixture.h"
#include "support/rand_checks.h"

#include "graphics/kit_testing.h"
#include "playfield/playfield.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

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

TEST(RandWrap, PassesCallsOnAndKeepsTheSeedAndTheCount) {
    for (unsigned seed : {7u, 0u, 4294967295u}) {
        std::srand(seed);
        EXPECT_EQ(kit::randSeed(), seed);
        EXPECT_EQ(kit::randDraws(), 0u);
        int drawn[3] = {std::rand(), std::rand(), std::rand()};
        EXPECT_EQ(kit::randDraws(), 3u);
        __real_srand(seed);
        for (int number : drawn) EXPECT_EQ(number, __real_rand()) << "after srand(" << seed << ")";
    }
}

TEST(RandWrap, TakesTheGameLibrarysCalls) {
    grid::clearField();
    std::srand(5);
    placeObstacles();  // four draws a segment, in the game's library
    EXPECT_EQ(kit::randDraws(), 200u);
    EXPECT_EQ(kit::randSeed(), 5u);
}

}  // namespace
