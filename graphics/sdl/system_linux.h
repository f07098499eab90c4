// What the window backend asks of the operating system beside the display:
// the process's start, its clock (platformNowUs, platform.h) and fine sleeps.
// graphics/sdl/system_linux.cpp is the Linux one.
#pragma once

#include <cstdint>

namespace kit {

// Readies the process for the game's fine timing; called as the window opens.
void systemStart();

// Opens file descriptors 0, 1 and 2 on /dev/null where they are not open,
// so that no file the program opens (the display's connection) takes one of
// them. Runs by itself as the program is loaded, before main.
void openStandardDescriptors();

// Whether descriptor fd (0, 1 or 2) was not open as the program was loaded,
// so that what is written to it goes nowhere.
bool standardDescriptorWasClosed(int fd);

// Whether the process is so near its limit of open files (ulimit -n) that a
// display's connection may find no descriptor: fewer than a handful free
// below it. *limit gets the limit.
bool systemShortOfDescriptors(long* limit);

// A ceiling on a wait that may never end: `seconds` from systemStartCeiling
// on, unless systemStopCeiling came first, the program ends with status 1
// after writing the line last given to systemCeilingLine (copied then,
// since a signal handler can format nothing) and what stderr holds back
// (held_stderr.h) to where stderr goes when released.
void systemStartCeiling(unsigned seconds);
void systemCeilingLine(const char* line);
void systemStopCeiling();

// From here on SIGTERM and SIGINT end the program by the signal itself,
// whatever handler a library installed before: the parent sees the signal,
// not an exit status.
void endBySignals();

// Waits until platformNowUs() >= deadlineUs by the rule of waitToDeadline
// (deadline.h), without handling any event.
void systemSleepUntil(std::int64_t deadlineUs);

// The same, or until file descriptor fd has something to read before the
// wait's last stretch (true).
bool systemWaitReadable(int fd, std::int64_t deadlineUs);

}  // namespace kit
