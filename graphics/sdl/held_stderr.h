// Holding back what is written to stderr while the display libraries start:
// Xlib and the Wayland client print their complaints straight to file
// descriptor 2, and the program wants one line of its own on failure.
#pragma once

#include <cstddef>

namespace kit {

// From here until releaseStderr, everything written to file descriptor 2
// (through stdio or not) goes into a temporary file. When no temporary file
// can be made, stderr stays as it is.
void holdStderr();

// Points file descriptor 2 back where it was and puts what was written to
// it since holdStderr into held[0, size), terminated ("" when nothing was
// held), cut where it does not fit; with size 0 it is dropped. Returns the
// length put.
std::size_t releaseStderr(char* held, std::size_t size);

// For a signal handler, which may call neither of the above: the
// descriptor stderr goes back to when released (the one it was held from,
// or 2 when nothing is held), and the descriptor of the text held so far,
// written from its start (-1 when nothing is held).
int stderrReleasedFd();
int heldTextFd();

// The first line of text that holds more than blanks and line ends, from its
// first other character to the end of that line, into line[0, size) and cut
// where it does not fit; "" when there is none.
void firstLineOf(const char* text, char* line, std::size_t size);

}  // namespace kit
