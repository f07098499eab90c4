// libFuzzer target: the whole program on the headless kit, run on a key
// script read from the input (support/program_script.h says how), with the
// game's rules checked after every turn. A broken rule aborts, so the
// fuzzer keeps the input that broke it.
#include "support/program_script.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The record is too big for the stack; one serves every input, reset by
    // runScript with the kit, the grid and the score.
    static GameState* state = new GameState;
    static ScriptPlayer player;
    ScriptRun run;
    player.load(data, size);
    runScript(*state, player, run, FUZZ_CAP, true);
    return 0;
}
