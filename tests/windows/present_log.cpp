// The Windows tests' record of the game's presents, linked into a test-only
// build of the game (quorvel_logged), never into the shipped one: under
// QUORVEL_PRESENT_LOG=FOLDER each present leaves the canvas's colour
// numbers in FOLDER/present-N.raw (N from 0) and then its hash
// (canvasHash) as a line of FOLDER/presents.txt, for the whole-game test to
// compare with the headless reference's. It sets the kit's present observer
// at start-up, before main; unset, it records nothing.
#include "graphics/kit_testing.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string folder;
std::FILE* hashes = nullptr;
int logged = 0;

void record(const kit::Rect*, int) {
    const std::string name = folder + "/present-" + std::to_string(logged++) + ".raw";
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
        std::fwrite(kit::canvas.pixels, sizeof kit::canvas.pixels, 1, f);
        std::fclose(f);
    }
    std::fprintf(hashes, "%08x\n", static_cast<unsigned>(kit::canvasHash()));
    std::fflush(hashes);
}

[[maybe_unused]] const bool installed = [] {
    const char* named = std::getenv("QUORVEL_PRESENT_LOG");
    if (!named || !*named) return false;
    folder = named;
    hashes = std::fopen((folder + "/presents.txt").c_str(), "wb");
    if (!hashes) {
        std::fprintf(stderr, "present log: cannot write %s/presents.txt\n", named);
        std::exit(1);
    }
    kit::observePresents(record);
    return true;
}();

}  // namespace
