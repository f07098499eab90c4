// The window program's options, read before main runs: glibc calls each
// function in .init_array with the program's argc, argv and envp, so the
// game keeps its plain int main(). Linked into the programs that take the
// options (the game and the window probe), not into those that read their
// own arguments (the benchmarks).
#include "graphics/options.h"
#include "graphics/graphics.h"

#include <cstdio>
#include <cstdlib>

namespace {

void takeOptions(int argc, char** argv, char**) {
    const kit::CommandLine line =
        kit::readCommandLine(argc, argv, BGI_PROGRAM_NAME, QUORVEL_VERSION);
    if (line.run) {
        kit::startOptions = line.options;
        return;
    }
    std::FILE* out = line.status == 0 ? stdout : stderr;
    std::fputs(line.text, out);
    std::fflush(out);
    std::exit(line.status);
}

[[gnu::section(".init_array"), gnu::used]] void (*const readOptionsFirst)(int, char**,
                                                                          char**) = takeOptions;

}  // namespace
