// The game's rand and srand as the kit sees them. The game's library links
// with --wrap=rand,--wrap=srand, so every call of either in a program that
// links it comes to the kit's wrapper (random.cpp), which passes it on to
// the C library's own and counts it.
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
// game draws from.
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

// The seed of the generator the game draws from: the argument of the last
// srand; 1 before any srand, as C starts.
unsigned randSeed();

// The draws from that generator since that seed: the position in the
// generator's sequence.
std::uint64_t randDraws();

}  // namespace kit
