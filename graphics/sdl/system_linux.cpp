// The window backend's system part on Linux: CLOCK_MONOTONIC, absolute
// sleeps on it and polls that a timer on it ends, a timer slack of a
// nanosecond, the standard descriptors, the signals that end the program
// and the ceiling of the window's opening.
#include "graphics/sdl/system_linux.h"
#include "graphics/deadline.h"
#include "graphics/graphics.h"
#include "graphics/platform.h"
#include "graphics/sdl/held_stderr.h"
#include "graphics/sdl/storage_linux.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace kit {

namespace {

// How late this machine wakes the program from a sleep (deadline.h).
WakeLead lead;

timespec toTimespec(std::int64_t us) {
    return {static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000 * 1000)};
}

bool sleepTo(std::int64_t us) {
    const timespec until = toTimespec(us);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    return false;
}

// The descriptor systemWaitReadable waits on.
int waitedOn = -1;

// A timer on CLOCK_MONOTONIC that a wait arms at its wake time, or -1 where
// the system has none (then the poll is timed itself).
int wakeTimer() {
    static const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    return timer;
}

// Polls the descriptor and the timer armed at us: the timer, an hrtimer,
// ends the wait once and on time whatever its length, where a timed poll
// may end a thousandth of it late and the wait sleep again. Arming it
// again clears an expiry nobody read. Without it the poll is timed, asked
// that thousandth sooner.
bool pollTo(std::int64_t us) {
    const int timer = wakeTimer();
    const itimerspec at{{0, 0}, toTimespec(us)};
    if (timer >= 0 && timerfd_settime(timer, TFD_TIMER_ABSTIME, &at, nullptr) == 0) {
        pollfd both[2] = {{waitedOn, POLLIN, 0}, {timer, POLLIN, 0}};
        return ppoll(both, 2, nullptr, nullptr) > 0 && both[0].revents != 0;
    }
    const std::int64_t asked = (us - platformNowUs()) * 1000 / 1001;
    if (asked <= 0) return false;
    const timespec timeout = toTimespec(asked);
    pollfd readable{waitedOn, POLLIN, 0};
    return ppoll(&readable, 1, &timeout, nullptr) > 0;
}

// The default action again, then the signal once more: the program ends as
// the signal ends it.
void endBySignal(int sig) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool wasClosed[3] = {false, false, false};

// The ceiling's line, as systemCeilingLine copied it.
char ceilingLine[1536] = "";
volatile std::size_t ceilingLength = 0;

void writeAll(int fd, const char* text, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n <= 0) return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

// SIGALRM at the ceiling; only calls a signal handler may make.
void ceilingReached(int) {
    const int out = stderrReleasedFd();
    writeAll(out, ceilingLine, ceilingLength);
    const int held = heldTextFd();
    char text[4096];
    const ssize_t n = held >= 0 ? pread(held, text, sizeof text, 0) : 0;
    if (n > 0) writeAll(out, text, static_cast<std::size_t>(n));
    _exit(1);
}

// Before anything else runs, the program's own constructors included.
[[gnu::constructor(101)]] void atLoad() { openStandardDescriptors(); }

}  // namespace

void openStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        wasClosed[fd] = true;
        // The lowest free descriptor is fd itself, the ones below it being open.
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

bool standardDescriptorWasClosed(int fd) { return fd >= 0 && fd <= 2 && wasClosed[fd]; }

bool systemShortOfDescriptors(long* limit) {
    // The X connection takes two (SDL's and the one it sends its wake-up
    // messages on), the held stderr two more while a driver starts.
    constexpr int HANDFUL = 8;
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return false;
    *limit = static_cast<long>(files.rlim_cur);
    int free = 0;
    for (long fd = 0; fd < *limit && free < HANDFUL; ++fd)
        if (fcntl(static_cast<int>(fd), F_GETFD) == -1 && errno == EBADF) ++free;
    return free < HANDFUL;
}

void systemStartCeiling(unsigned seconds) {
    struct sigaction reached {};
    reached.sa_handler = ceilingReached;
    sigaction(SIGALRM, &reached, nullptr);
    alarm(seconds);
}

void systemCeilingLine(const char* line) {
    // Not while the handler could read it half written.
    ceilingLength = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::size_t length = std::strlen(line);
    if (length >= sizeof ceilingLine) length = sizeof ceilingLine - 1;
    std::memcpy(ceilingLine, line, length);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    ceilingLength = length;
}

void systemStopCeiling() {
    alarm(0);
    std::signal(SIGALRM, SIG_DFL);
}

void endBySignals() {
    std::signal(SIGTERM, endBySignal);
    std::signal(SIGINT, endBySignal);
}

// Sleeps end within microseconds of their deadline, not the kernel's
// default 50 us later, which keeps the turn's pace close to its delay.
void systemStart() { prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL); }

void systemSleepUntil(std::int64_t deadlineUs) {
    waitToDeadline(deadlineUs, platformNowUs, sleepTo, lead);
}

bool systemWaitReadable(int fd, std::int64_t deadlineUs) {
    waitedOn = fd;
    return waitToDeadline(deadlineUs, platformNowUs, pollTo, lead);
}

// CLOCK_MONOTONIC, the clock the last fraction of a wait sleeps on.
std::int64_t platformNowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The player's data in files under the XDG base directories.
const Storage& platformStorage() {
    static const Storage storage = linuxStorage(BGI_PROGRAM_NAME);
    return storage;
}

}  // namespace kit
