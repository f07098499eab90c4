// The wrapper of the game's rand and srand (random.h). The linker hands the
// game's calls to __wrap_rand and __wrap_srand and the C library's own
// functions to the names __real_rand and __real_srand, so this file is
// linked only where the game's library brings its --wrap options: a program
// without them has no __real_rand.
#include "graphics/random.h"

#include "graphics/generators.h"

extern "C" {
int __real_rand();
void __real_srand(unsigned seed);
int __wrap_rand();
void __wrap_srand(unsigned seed);
}

namespace {

// Where a generator's sequence stands: the seed it was started at and the
// draws taken since.
struct Position {
    unsigned seed = 1;
    std::uint64_t draws = 0;
};

constinit Position own;
constinit Position replay;
constinit bool replaying = false;
constinit kit::RandGenerator chosen = kit::ownRandGenerator();
constinit unsigned chosenSeed = 1;
constinit std::uint64_t chosenSkip = 0;

constinit kit::GlibcRand glibc;
constinit kit::MsvcrtRand msvcrt;
constinit kit::EmscriptenRand emscripten;

int emulatedDraw() {
    switch (chosen) {
    case kit::RandGenerator::RAND_GLIBC: return glibc.next();
    case kit::RandGenerator::RAND_MSVCRT: return msvcrt.next();
    case kit::RandGenerator::RAND_EMSCRIPTEN: return emscripten.next();
    }
    return 0;
}

void startReplay() {
    switch (chosen) {
    case kit::RandGenerator::RAND_GLIBC: glibc.seed(chosenSeed); break;
    case kit::RandGenerator::RAND_MSVCRT: msvcrt.seed(chosenSeed); break;
    case kit::RandGenerator::RAND_EMSCRIPTEN: emscripten.seed(chosenSeed); break;
    }
    for (std::uint64_t i = 0; i < chosenSkip; ++i) emulatedDraw();
    replay = Position{chosenSeed, chosenSkip};
}

}  // namespace

extern "C" int __wrap_rand() {
    if (replaying) {
        ++replay.draws;
        return emulatedDraw();
    }
    ++own.draws;
    return __real_rand();
}

extern "C" void __wrap_srand(unsigned seed) {
    if (replaying) {
        startReplay();
        return;
    }
    __real_srand(seed);
    own = Position{seed, 0};
}

namespace kit {

void randReplay(RandGenerator generator, unsigned seed, std::uint64_t skip) {
    chosen = generator;
    chosenSeed = seed;
    chosenSkip = skip;
    replaying = true;
    startReplay();
}

void randOwn() { replaying = false; }

bool randReplaying() { return replaying; }

RandGenerator randGenerator() { return replaying ? chosen : ownRandGenerator(); }

unsigned randSeed() { return replaying ? replay.seed : own.seed; }

std::uint64_t randDraws() { return replaying ? replay.draws : own.draws; }

}  // namespace kit
