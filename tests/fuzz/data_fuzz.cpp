// libFuzzer target for the player's data readers: any bytes as a settings
// file or a games table (data_checks.h); a broken rule prints itself and
// aborts, so that libFuzzer keeps the input.
#include "data_checks.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string why = fuzzing::checkDataInput(data, size);
    if (!why.empty()) {
        std::fprintf(stderr, "player data: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
