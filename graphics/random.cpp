// The wrapper of the game's rand and srand (random.h). The linker hands the
// game's calls to __wrap_rand and __wrap_srand and the C library's own
// functions to the names __real_rand and __real_srand, so this file is
// linked only where the game's library brings its --wrap options: a program
// without them has no __real_rand.
#include "graphics/random.h"

extern "C" {
int __real_rand();
void __real_srand(unsigned seed);
int __wrap_rand();
void __wrap_srand(unsigned seed);
}

namespace {

constinit unsigned seenSeed = 1;
constinit std::uint64_t draws = 0;

}  // namespace

extern "C" int __wrap_rand() {
    ++draws;
    return __real_rand();
}

extern "C" void __wrap_srand(unsigned seed) {
    __real_srand(seed);
    seenSeed = seed;
    draws = 0;
}

namespace kit {

unsigned randSeed() { return seenSeed; }

std::uint64_t randDraws() { return draws; }

}  // namespace kit
