// Renders the README's picture of a game in play on the headless kit: a
// fixed level, a key script that steers the serpent over a plain cookie, a
// Bust cookie and a speed cookie, and the canvas saved as a PNG in the
// window's colours. Every cookie kind, both meters and the status lines
// show in it.
#include "display/screens.h"
#include "game/game_state.h"
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// The level srand(125) lays: all six cookie kinds on the field.
constexpr unsigned SEED = 125;

struct ScriptKey {
    int turn;  // typed before this turn, so the turn ends by applying it
    char key;
};

constexpr ScriptKey KEY_SCRIPT[] = {
    {0, '2'}, {6, '6'}, {13, '8'}, {18, '6'}, {35, '2'}, {39, '6'},
};

constexpr int TURNS = 55;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    kit::headlessReset();
    std::srand(SEED);
    // The start of the program as the game runs it: the title, its key,
    // then a game's setup with its start key.
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    static GameState state;
    showTitle();
    kit::headlessKeysOnWait("  ");
    getch();
    cleardevice();
    setupGame(state);

    const ScriptKey* next = KEY_SCRIPT;
    for (int turn = 0; turn < TURNS; ++turn) {
        if (next != std::end(KEY_SCRIPT) && next->turn == turn) {
            kit::headlessKeyAt(kit::headlessNowMs(), next->key);
            ++next;
        }
        runTurn(state);
        if (!state.roundActive || state.lives != 3) {
            std::fprintf(stderr, "%s: the scripted game crashed at turn %d\n", argv[0], turn);
            return 1;
        }
    }
    if (!kit::headlessSavePng(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
