// stderr into a temporary file and back, with dup and dup2.
#include "graphics/sdl/held_stderr.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace kit {

namespace {

std::FILE* capture = nullptr;
int captureFd = -1;
// Zero or above only while stderr is held; the release and both descriptor queries go by this.
int savedErr = -1;

}  // namespace

void holdStderr() {
    // Text still buffered from before the hold goes to the old stderr.
    std::fflush(stderr);
    capture = std::tmpfile();
    savedErr = capture ? dup(STDERR_FILENO) : -1;
    if (savedErr >= 0) {
        captureFd = fileno(capture);
        dup2(captureFd, STDERR_FILENO);
    }
}

int stderrReleasedFd() { return savedErr >= 0 ? savedErr : STDERR_FILENO; }

int heldTextFd() { return savedErr >= 0 ? captureFd : -1; }

std::size_t releaseStderr(char* held, std::size_t size) {
    std::size_t n = 0;
    if (savedErr >= 0) {
        std::fflush(stderr);
        dup2(savedErr, STDERR_FILENO);
        const int was = savedErr;
        // Cleared once descriptor 2 points back but before the copy is closed, so a signal handler
        // in between gets 2, not a closed descriptor.
        savedErr = -1;
        captureFd = -1;
        close(was);
        // Descriptor 2 shared this file's offset, which its writes moved on.
        std::rewind(capture);
        if (size > 1) n = std::fread(held, 1, size - 1, capture);
    }
    if (size) held[n] = '\0';
    // Also closes a file whose dup failed, when nothing was held.
    if (capture) std::fclose(capture);
    capture = nullptr;
    return n;
}

void firstLineOf(const char* text, char* line, std::size_t size) {
    if (size == 0) return;
    const char* start = text + std::strspn(text, "\r\n \t");
    std::size_t length = std::strcspn(start, "\r\n");
    // With size 4, "abcdef" has length 6, cut to 3: "abc" and the terminator.
    if (length >= size) length = size - 1;
    std::memcpy(line, start, length);
    line[length] = '\0';
}

}  // namespace kit
