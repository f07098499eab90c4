// The paced window floor: the least an SDL program does to play turns, to
// set the game's processor time a turn beside. It opens a 640 x 480 window
// at the top-left through the window's own surface, as the kit does, and
// plays COUNT turns of DELAY_MS each: it takes the turn's deadline, moves a
// 10 x 10 cell one step along the top row and presents the two cells it
// changed with one update, handles the events SDL holds, and sleeps to the
// deadline with one clock_nanosleep on CLOCK_MONOTONIC, with the kit's
// timer slack of 1 ns. Prints the processor time a turn (the process's,
// every thread) and the wake-up's lateness past the deadline, its median
// and 99th percentile, in microseconds.
// Usage: bench_floor_paced DELAY_MS COUNT
#include <SDL.h>
#include <sys/prctl.h>

#include "bench/percentile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

long long nowNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    const long long delayMs = argc > 1 ? std::atoll(argv[1]) : 10;
    const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (delayMs < 0 || count < 1) return 2;
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("QUORVEL PACED FLOOR", 0, 0, 640, 480,
                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const Uint32 green = SDL_MapRGB(surface->format, 0, 170, 0);
    std::vector<double> lateUs;
    lateUs.reserve(static_cast<std::size_t>(count));
    const long long cpu0 = nowNs(CLOCK_PROCESS_CPUTIME_ID);
    for (int turn = 0; turn < count; ++turn) {
        const long long deadline = nowNs(CLOCK_MONOTONIC) + delayMs * 1000000LL;
        const int col = turn % 63;
        SDL_Rect cells[2] = {{col * 10, 10, 10, 10}, {(col + 62) % 63 * 10, 10, 10, 10}};
        SDL_FillRect(surface, &cells[0], green);
        SDL_FillRect(surface, &cells[1], black);
        SDL_UpdateWindowSurfaceRects(window, cells, 2);
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        const timespec until{static_cast<time_t>(deadline / 1000000000LL),
                             static_cast<long>(deadline % 1000000000LL)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
        lateUs.push_back(static_cast<double>(nowNs(CLOCK_MONOTONIC) - deadline) / 1000.0);
    }
    const double cpuUs = static_cast<double>(nowNs(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / 1000.0;
    std::printf("cpu_us_a_turn %.1f late_median_us %.1f late_p99_us %.1f\n", cpuUs / count,
                bench::percentile(lateUs, 0.5), bench::percentile(lateUs, 0.99));
    return 0;
}
