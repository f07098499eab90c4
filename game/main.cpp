// QUORVEL: seed the random generator once from the clock, then run.
#include "game/game_state.h"

#include <cstdlib>
#include <ctime>

int main() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    runProgram();
    return 0;
}
