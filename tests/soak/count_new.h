// How many times operator new has been called in this process: every form
// of it is replaced by a counting one in count_new.cpp.
#pragma once

#include <cstdint>

std::uint64_t allocationCount();
