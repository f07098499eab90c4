// The game's rand and srand as the kit sees them. The game's library links
// with --wrap=rand,--wrap=srand, so every call of either in a program that
// links it comes to the kit's wrapper (random.cpp): outside a replay the
// wrapper passes it on to the C library's own and counts it; in a replay
// it answers from the emulation of a chosen library (generators.h).
#pragma once

#include <cstdint>
#include <cstdlib>

namespace kit {

// A C library's rand, by the number it keeps in a recording: the numbers
// never change.
enum class RandGenerator : std::uint8_t {
    RAND_GLIBC = 1,       // Linux
    RAND_MSVCRT = 2,      // Windows
    RAND_EMSCRIPTEN = 3,  // the page
};

// The generator of the C library this program was built with: what the
// game draws from outside a replay.
constexpr RandGenerator ownRandGenerator() {
#if defined(_WIN32)
    return RandGenerator::RAND_MSVCRT;
#elif defined(__EMSCRIPTEN__)
    return RandGenerator::RAND_EMSCRIPTEN;
#elif defined(__GLIBC__)
    return RandGenerator::RAND_GLIBC;
#else
#error "no emulation of this C library's rand"
#endif
}

// From now until randOwn, the game's rand draws from the emulation of
// generator, started at seed with skip draws passed over; every srand,
// whatever its argument, starts it so again. skip costs one step a draw.
void randReplay(RandGenerator generator, unsigned seed, std::uint64_t skip);

// Back to the C library's own rand and srand, whose state, seed and count
// are as the replay found them.
void randOwn();

// Whether a replay's emulation answers the game's rand.
bool randReplaying();

// The generator the game's rand draws from now.
RandGenerator randGenerator();

// The seed of the generator the game draws from: the argument of the last
// srand, in a replay the chosen seed; 1 before any srand, as C starts.
unsigned randSeed();

// The draws from that generator since that seed, in a replay those passed
// over included: the position in the generator's sequence.
std::uint64_t randDraws();

}  // namespace kit
