// The window program's options, read before main runs: glibc calls each
// function in .init_array with the program's argc, argv and envp, so the
// game keeps its plain int main(). Linked into the programs that take the
// options (the game and the window probe), not into those that read their
// own arguments (the benchmarks).
#include "graphics/options.h"
#include "graphics/graphics.h"
#include "graphics/player_data.h"
#include "graphics/sdl/system_linux.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The table of the best games on stdout, as the classic games print
// theirs; status 1 when it cannot be written (stdout closed or full).
[[noreturn]] void printScores() {
    static char table[4096];
    const bool fits = kit::scoresText(kit::platformStorage(), table, sizeof table);
    const bool closed = kit::standardDescriptorWasClosed(1);
    errno = 0;
    const bool written =
        fits && !closed && std::fputs(table, stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written) {
        std::fprintf(stderr, "%s: cannot write the table of the best games: %s\n", BGI_PROGRAM_NAME,
                     closed  ? "standard output is closed"
                     : !fits ? "it is too long"
                             : std::strerror(errno ? errno : EIO));
        std::exit(1);
    }
    std::exit(0);
}

void takeOptions(int argc, char** argv, char**) {
    const kit::CommandLine line =
        kit::readCommandLine(argc, argv, BGI_PROGRAM_NAME, QUORVEL_VERSION);
    if (line.run) {
        kit::startOptions = line.options;
        return;
    }
    if (line.scores) printScores();
    std::FILE* out = line.status == 0 ? stdout : stderr;
    std::fputs(line.text, out);
    // Help or version that did not reach the output is a failure of its
    // own; a fault that did not reach stderr keeps its status.
    if ((std::fflush(out) != 0 || std::ferror(out)) && out == stdout) {
        char failed[256];
        kit::writeErrorLine(failed, sizeof failed, BGI_PROGRAM_NAME, std::strerror(errno));
        std::fputs(failed, stderr);
        std::exit(kit::WRITE_ERROR_STATUS);
    }
    std::exit(line.status);
}

[[gnu::section(".init_array"), gnu::used]] void (*const readOptionsFirst)(int, char**,
                                                                          char**) = takeOptions;

}  // namespace
