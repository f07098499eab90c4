// The page's C library held against the kit's emulation of it, and the wrap
// of wasm-ld, in the browser build: linked like the page's program (with
// the game's library and so its --wrap options) and run by Node.js:
//
//   node quorvel_rand_check.js
//
// Prints one line for each fault and exits 1 after any, 0 when the wrapper
// sees the seed and the draws, passes the library's own numbers on, answers
// a replay from its emulation, and the emulation of Emscripten's rand gives
// the library's numbers after every seed of the table.
#include "support/rand_checks.h"

#include <cstdio>
#include <cstdlib>

namespace {

int faults = 0;

void fault(const char* what, unsigned seed) {
    std::printf("rand_check: %s (seed %u)\n", what, seed);
    ++faults;
}

void checkWrap(unsigned seed) {
    std::srand(seed);
    if (kit::randSeed() != seed || kit::randDraws() != 0)
        fault("srand did not reach the kit", seed);
    int first = std::rand();
    int second = std::rand();
    if (kit::randDraws() != 2) fault("rand did not reach the kit", seed);
    __real_srand(seed);
    if (first != __real_rand() || second != __real_rand())
        fault("the wrapper changed the library's numbers", seed);
}

void checkReplay(kit::RandGenerator generator, unsigned seed) {
    kit::randReplay(generator, seed, 100);
    std::srand(seed + 1);
    randcheck::Emulation expected(generator, seed);
    for (int i = 0; i < 100; ++i) expected.next();
    for (int i = 0; i < 1000; ++i) {
        if (std::rand() != expected.next()) {
            fault("a replay's rand is not its emulation's", seed);
            break;
        }
    }
    kit::randOwn();
}

}  // namespace

int main() {
    if (kit::ownRandGenerator() != kit::RandGenerator::RAND_EMSCRIPTEN)
        fault("the build does not name Emscripten's generator its own", 0);
    for (unsigned seed : {7u, 0u, 4294967295u}) checkWrap(seed);
    for (kit::RandGenerator generator :
         {kit::RandGenerator::RAND_GLIBC, kit::RandGenerator::RAND_MSVCRT,
          kit::RandGenerator::RAND_EMSCRIPTEN})
        checkReplay(generator, 1797638400);
    for (unsigned seed : randcheck::SEEDS) {
        std::optional<randcheck::Difference> d = randcheck::firstDifference(seed, randcheck::DRAWS);
        if (d) {
            std::printf("rand_check: after srand(%u) draw %d is %d, emulated %d\n", seed, d->draw,
                        d->library, d->emulation);
            ++faults;
        }
    }
    if (faults == 0) {
        std::printf("rand_check: Emscripten's rand matched over %zu seeds of %d draws\n",
                    sizeof randcheck::SEEDS / sizeof randcheck::SEEDS[0], randcheck::DRAWS);
    }
    return faults == 0 ? 0 : 1;
}
