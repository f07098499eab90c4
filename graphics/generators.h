// The rand() of the three C libraries the game runs on, each written from
// its library's documented algorithm, so that any platform can draw the
// numbers another one would: glibc's (Linux), the Microsoft C runtime's
// (Windows) and Emscripten's, which is musl's (the page). Each is a few
// words of state, seeded as srand seeds it and stepped as rand steps it; a
// fresh one starts as the library does before any srand, as if seeded
// with 1.
#pragma once

#include <cstdint>

namespace kit {

// glibc: rand() is random(), whose default state is the additive feedback
// generator of TYPE_3: 31 words, r[i] = r[i - 31] + r[i - 3] modulo 2^32,
// each result the new word shifted right by one. srand fills the words from
// the seed by r[i] = 16807 r[i - 1] mod (2^31 - 1) (Schrage's method, a
// seed of 0 taken as 1) and passes over the first 310 results.
class GlibcRand {
public:
    constexpr GlibcRand() { seed(1); }

    constexpr void seed(unsigned seed) {
        if (seed == 0) seed = 1;
        // The seed goes in as glibc's int32_t word: above 2^31 it is
        // negative, and the division below rounds towards zero as glibc's.
        std::int32_t word = static_cast<std::int32_t>(seed);
        words[0] = word;
        for (int i = 1; i < DEGREE; ++i) {
            std::int64_t hi = word / 127773;
            std::int64_t lo = word % 127773;
            word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
            if (word < 0) word += 2147483647;
            words[i] = word;
        }
        front = SEPARATION;
        rear = 0;
        for (int i = 0; i < 10 * DEGREE; ++i) next();
    }

    constexpr int next() {
        std::uint32_t sum =
            static_cast<std::uint32_t>(words[front]) + static_cast<std::uint32_t>(words[rear]);
        words[front] = static_cast<std::int32_t>(sum);
        front = front + 1 == DEGREE ? 0 : front + 1;
        rear = rear + 1 == DEGREE ? 0 : rear + 1;
        return static_cast<int>(sum >> 1);
    }

private:
    static constexpr int DEGREE = 31;
    static constexpr int SEPARATION = 3;
    std::int32_t words[DEGREE] = {};
    // The word written next and the one added to it, DEGREE - SEPARATION
    // apart around the ring.
    int front = 0;
    int rear = 0;
};

// The Microsoft C runtime (msvcrt.dll, which the Windows build links): a linear
// congruential generator modulo 2^32, state = 214013 state + 2531011, each
// result bits 16 to 30 of the new state (0 to 32767). srand sets the state.
class MsvcrtRand {
public:
    constexpr void seed(unsigned seed) { state = seed; }

    constexpr int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7fff);
    }

private:
    std::uint32_t state = 1;
};

// Emscripten's libc, musl's rand: a linear congruential generator modulo
// 2^64, state = 6364136223846793005 state + 1, each result the top 31 bits
// of the new state. srand(s) sets the state to s - 1 in unsigned int, so a
// seed of 0 starts from 2^32 - 1.
class EmscriptenRand {
public:
    constexpr void seed(unsigned seed) { state = seed - 1u; }

    constexpr int next() {
        state = 6364136223846793005ull * state + 1u;
        return static_cast<int>(state >> 33);
    }

private:
    std::uint64_t state = 0;
};

}  // namespace kit
