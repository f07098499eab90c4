// What the window backend asks of the operating system beside the display:
// the process's start, its clock (platformNowUs, platform.h) and fine sleeps.
// graphics/system_linux.cpp is the Linux one.
#pragma once

#include <cstdint>

namespace kit {

// Readies the process for the game's fine timing; called as the window opens.
void systemStart();

// Sleeps until platformNowUs() >= deadlineUs, in the steps of sleepInSteps
// (deadline.h), without handling any event.
void systemSleepUntil(std::int64_t deadlineUs);

}  // namespace kit
