// The Linux tests' record of the game's presents, linked into a test-only
// build of the game (quorvel_logged), never into the shipped one: under
// QUORVEL_PRESENT_LOG=FOLDER each present adds a line to
// FOLDER/presents.txt, the canvas's hash (canvasHash) and the time on the
// backend's clock in microseconds, for the replay tests to compare with the
// headless reference's and the replay's pace benchmark to time. It sets the
// kit's present observer at start-up, before main; unset, it records
// nothing.
#include "graphics/kit_testing.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::FILE* log = nullptr;

void record(const kit::Rect*, int) {
    std::fprintf(log, "%08x %lld\n", static_cast<unsigned>(kit::canvasHash()),
                 static_cast<long long>(kit::platformNowUs()));
    std::fflush(log);
}

[[maybe_unused]] const bool installed = [] {
    const char* named = std::getenv("QUORVEL_PRESENT_LOG");
    if (!named || !*named) return false;
    log = std::fopen((std::string(named) + "/presents.txt").c_str(), "w");
    if (!log) {
        std::fprintf(stderr, "present log: cannot write %s/presents.txt\n", named);
        std::exit(1);
    }
    kit::observePresents(record);
    return true;
}();

}  // namespace
