// stderr into a temporary file and back, with dup and dup2.
#include "graphics/held_stderr.h"

#include <cstdio>

#include <unistd.h>

namespace kit {

namespace {

// Swaps descriptor 2 for a temporary file and later restores it from a saved duplicate. Both calls
// share this one pair of variables, so a hold must be released before the next begins.
std::FILE* capture = nullptr;
int savedErr = -1;

}  // namespace

void holdStderr() {
    std::fflush(stderr);
    capture = std::tmpfile();
    savedErr = capture ? dup(STDERR_FILENO) : -1;
    if (savedErr >= 0) dup2(fileno(capture), STDERR_FILENO);
}

std::string releaseStderr() {
    std::string held;
    if (savedErr >= 0) {
        // Flushed while descriptor 2 still points at the file, or buffered text would reach the
        // real stderr.
        std::fflush(stderr);
        dup2(savedErr, STDERR_FILENO);
        close(savedErr);
        savedErr = -1;
        std::rewind(capture);
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, capture)) > 0) held.append(buf, n);
    }
    if (capture) std::fclose(capture);
    capture = nullptr;
    return held;
}

std::string firstLineOf(const std::string& text) {
    std::size_t start = text.find_first_not_of("\r\n \t");
    if (start == std::string::npos) return "";
    std::size_t end = text.find_first_of("\r\n", start);
    // "\n  a b\r\nc" has start 3 and end 6, giving "a b".
    return text.substr(start, end == std::string::npos ? end : end - start);
}

}  // namespace kit
