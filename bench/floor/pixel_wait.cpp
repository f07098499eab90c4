// Starts a program and times it to its first picture: looks at one pixel of
// the X screen (one 1 x 1 XGetImage of the root, a fraction of a
// millisecond) until it shows the colour given, then prints the
// microseconds from just before the start and the program's pid, and
// leaves the program running for the caller to measure and end.
// Usage: bench_pixel_wait X Y RRGGBB TIMEOUT_S PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern char** environ;

namespace {

long long nowUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_nsec / 1000;
}

// The pixel as 0xRRGGBB, for the 24-bit TrueColor screens Xvfb gives.
unsigned long pixelAt(Display* dpy, int x, int y) {
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0UL;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFFUL;
    XDestroyImage(image);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: bench_pixel_wait X Y RRGGBB TIMEOUT_S PROGRAM [ARGS...]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const unsigned long want = std::strtoul(argv[3], nullptr, 16);
    const long long timeoutUs = std::atoll(argv[4]) * 1000000LL;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "bench_pixel_wait: no X display\n");
        return 1;
    }
    const long long start = nowUs();
    // The program's output goes nowhere, so that a caller reading ours is
    // not held until the program ends.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[5], &files, nullptr, argv + 5, environ) != 0) {
        std::fprintf(stderr, "bench_pixel_wait: cannot start %s\n", argv[5]);
        return 1;
    }
    while (pixelAt(dpy, x, y) != want) {
        if (nowUs() - start > timeoutUs) {
            std::printf("timeout %d\n", static_cast<int>(pid));
            return 1;
        }
    }
    std::printf("%lld %d\n", nowUs() - start, static_cast<int>(pid));
    return 0;
}
