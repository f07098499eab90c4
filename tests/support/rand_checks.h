// The kit's rand emulations held against the C library a test program is
// built with, which the game's --wrap options leave reachable as
// __real_rand and __real_srand: the unit tests check glibc's on Linux and
// the Microsoft C runtime's under Wine, the browser build's check program
// Emscripten's under Node.js.
#pragma once

#include "graphics/kit_testing.h"

#include <optional>

extern "C" {
int __real_rand();
void __real_srand(unsigned seed);
}

namespace randcheck {

// Seeds through every path of the seeding: 0 (glibc takes it as 1, musl
// starts from 2^32 - 1), 1 (where C starts), small ones, clocks of the
// years the game is played in, both sides of 2^31, and the largest.
inline constexpr unsigned SEEDS[] = {0u,          1u,          2u,          12345u,
                                     1000000000u, 1797638400u, 1797638401u, 1900000000u,
                                     2147483647u, 2147483648u, 3000000000u, 4294967295u};

// Draws compared after each seed: far past glibc's 34 words of seeding and
// around the ring many times.
inline constexpr int DRAWS = 10000;

// The emulation of one library, started at a seed.
class Emulation {
public:
    Emulation(kit::RandGenerator generator, unsigned seed) : generator(generator) {
        glibc.seed(seed);
        msvcrt.seed(seed);
        emscripten.seed(seed);
    }

    int next() {
        switch (generator) {
        case kit::RandGenerator::RAND_GLIBC: return glibc.next();
        case kit::RandGenerator::RAND_MSVCRT: return msvcrt.next();
        case kit::RandGenerator::RAND_EMSCRIPTEN: return emscripten.next();
        }
        return -1;
    }

private:
    kit::RandGenerator generator;
    kit::GlibcRand glibc;
    kit::MsvcrtRand msvcrt;
    kit::EmscriptenRand emscripten;
};

struct Difference {
    int draw;  // counted from 0 after the seed
    int library;
    int emulation;
};

// The first draw at which the emulation of this program's own C library
// gives another number than the library itself after the same seed.
inline std::optional<Difference> firstDifference(unsigned seed, int draws) {
    __real_srand(seed);
    Emulation emulation(kit::ownRandGenerator(), seed);
    for (int i = 0; i < draws; ++i) {
        int library = __real_rand();
        int emulated = emulation.next();
        if (library != emulated) return Difference{i, library, emulated};
    }
    return std::nullopt;
}

}  // namespace randcheck
