// The tests' record of the recordings a game makes, linked into a test-only
// build of the game (quorvel_logged, on Linux and on Windows), never into
// the shipped one: under QUORVEL_RECORDING_LOG=FOLDER each recording the
// recorder makes (as a game's "Play again?" prompt opens) is written to
// FOLDER/game-N.qrec, N from 1, so that a test knows when a game has ended
// and what it recorded. It sets the kit's recording observer at start-up,
// before main; unset, it records nothing.
#include "graphics/kit_testing.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string folder;
int written = 0;

void write(const std::uint8_t* bytes, std::size_t size) {
    const std::string name = folder + "/game-" + std::to_string(++written) + ".qrec";
    // Written under another name and renamed, so that a test that sees the
    // file sees it whole.
    const std::string part = name + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f || std::fwrite(bytes, 1, size, f) != size || std::fclose(f) != 0 ||
        std::rename(part.c_str(), name.c_str()) != 0) {
        std::fprintf(stderr, "recording log: cannot write %s\n", name.c_str());
        std::exit(1);
    }
}

[[maybe_unused]] const bool installed = [] {
    const char* named = std::getenv("QUORVEL_RECORDING_LOG");
    if (!named || !*named) return false;
    folder = named;
    kit::observeRecordings(write);
    return true;
}();

}  // namespace
