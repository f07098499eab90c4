// Holding back what is written to stderr while the display libraries start:
// Xlib and the Wayland client print their complaints straight to file
// descriptor 2, and the program wants one line of its own on failure.
#pragma once

#include <string>

namespace kit {

// From here until releaseStderr, everything written to file descriptor 2
// (through stdio or not) goes into a temporary file. When no temporary file
// can be made, stderr stays as it is.
void holdStderr();

// Points file descriptor 2 back where it was and returns everything written
// to it since holdStderr ("" when nothing was held).
std::string releaseStderr();

// The first line of text that holds more than blanks and line ends, from its
// first other character to the end of that line; "" when there is none.
std::string firstLineOf(const std::string& text);

}  // namespace kit
