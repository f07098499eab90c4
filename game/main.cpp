// QUORVEL: seed the random generator once from the clock, then run on the
// one record of the running game, which lives as long as the program.
#include "game/game_state.h"
#include "graphics/graphics.h"

#include <cstdlib>
#include <ctime>

// The program's names, which the window backend shows and prints.
const char* const BGI_WINDOW_CAPTION = "QUORVEL";
const char* const BGI_PROGRAM_NAME = "quorvel";

int main() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    static GameState state;
    runProgram(state);
    return 0;
}
